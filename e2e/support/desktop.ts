import fs from 'node:fs'
import path from 'node:path'
import { chromium, type Browser, type Page } from 'playwright-core'
import { binDir } from './paths'
import { freePort, start, tempDir, waitFor, WaitFutile, type Started } from './process'

export interface Desktop extends Started {
  browser: Browser
  page: Page
  home: string
  env: NodeJS.ProcessEnv
  /** The DevTools address of the window. */
  endpoint: string
}

export interface DesktopOptions {
  env?: NodeJS.ProcessEnv
  // Reuse the folders of an earlier run (a restart of the same user).
  home?: string
  // Another copy of the app (the updater replaces the executable it runs from).
  executable?: string
}

export function desktopFolders(home: string): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_RUNTIME_DIR: path.join(home, 'runtime'),
    TMPDIR: path.join(home, 'tmp'),
  }
  for (const dir of Object.values(env)) fs.mkdirSync(dir!, { recursive: true, mode: 0o700 })
  return env
}

// Attaches over the DevTools protocol to the window page served at `endpoint`, once it
// is there (also after the app has restarted itself); `alive` throws WaitFutile when waiting
// is futile, and `output` tells what the app said when the window never came.
export async function attachWindow(
  endpoint: string,
  alive: () => void = () => {},
  output: () => string = () => '',
): Promise<{ browser: Browser; page: Page }> {
  let targets = 'no answer from the DevTools port'
  await waitFor(
    'the desktop window',
    async () => {
      alive()
      const list = (await (await fetch(`${endpoint}/json/list`)).json()) as { type: string; url: string }[]
      targets = `DevTools targets: ${JSON.stringify(list.map((t) => `${t.type} ${t.url}`))}`
      return list.some((t) => t.type === 'page') ? true : undefined
    },
    60_000,
    () => `${targets}; the app said:\n${output().slice(-3000)}`,
  )
  const browser = await chromium.connectOverCDP(endpoint, { noDefaults: true } as never)
  const page = await waitFor('the window page', async () => browser.contexts()[0]?.pages()[0])
  return { browser, page }
}

// Starts the desktop app in a real window (under the test session's X display)
// with fresh user folders, and attaches to its page over the DevTools protocol.
export async function startDesktop(options: DesktopOptions = {}): Promise<Desktop> {
  if (!process.env.DISPLAY) throw new Error('the desktop tests need an X display (run them through scripts/test.sh)')
  const port = await freePort()
  const home = options.home ?? tempDir('home')
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    ...desktopFolders(home),
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    ...options.env,
  }
  const proc = start(options.executable ?? path.join(binDir, 'vantix'), [], env)
  const endpoint = `http://127.0.0.1:${port}`
  const { browser, page } = await attachWindow(
    endpoint,
    () => {
      if (proc.child.exitCode !== null) throw new WaitFutile(`vantix exited early:\n${proc.output()}`)
    },
    proc.output,
  ).catch(async (error) => {
    // Nobody else holds the process yet: a failed start must not leave it running.
    await proc.stop()
    throw error
  })
  return {
    ...proc,
    browser,
    page,
    home,
    env,
    endpoint,
    stop: async () => {
      await browser.close().catch(() => undefined)
      await proc.stop()
    },
  }
}
