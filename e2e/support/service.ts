import path from 'node:path'
import { binDir, webRoot } from './paths'
import { freePort, start, tempDir, waitFor, WaitFutile, type Started } from './process'

export interface Service extends Started {
  origin: string
  dataDir: string
}

export interface ServiceOptions {
  args?: string[]
  env?: NodeJS.ProcessEnv
}

// A reference service on a free loopback port with a fresh data folder.
export async function startService(options: ServiceOptions = {}): Promise<Service> {
  const port = await freePort()
  const dataDir = tempDir('data')
  const proc = start(
    path.join(binDir, 'vantix-service'),
    [
      '--host',
      '127.0.0.1',
      '--port',
      String(port),
      '--data',
      dataDir,
      '--web-root',
      webRoot,
      // The tests sign in through Telegram on the service's stand-in page.
      '--telegram-simulation',
      ...(options.args ?? []),
    ],
    { ...process.env, ...options.env },
  )
  const origin = `http://127.0.0.1:${port}`
  try {
    await waitFor(
      'the reference service',
      async () => {
        if (proc.child.exitCode !== null) throw new WaitFutile(`vantix-service exited early:\n${proc.output()}`)
        return (await fetch(`${origin}/`)).ok ? true : undefined
      },
      60_000,
      () => `the service said:\n${proc.output().slice(-3000)}`,
    )
  } catch (error) {
    // Nobody else holds the process yet: a failed start must not leave it running.
    await proc.stop()
    throw error
  }
  return { ...proc, origin, dataDir }
}
