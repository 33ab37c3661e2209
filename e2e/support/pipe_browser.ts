import { spawn, type ChildProcess } from 'node:child_process'
import fs from 'node:fs'
import type { Readable, Writable } from 'node:stream'
import { chromiumArgs, chromiumPath } from './browser'
import { tempDir, waitFor } from './process'

type Message = { id?: number; method?: string; params?: Record<string, unknown>; result?: unknown; error?: { message: string }; sessionId?: string }
type Listener = (params: Record<string, unknown>) => void

/**
 * Chromium with one page, driven over its DevTools pipe, with nothing attached to its workers.
 * Playwright attaches to every service worker and holds it for its debugger, and Chromium
 * neither stops a redundant worker nor always lets the next one take over while a debugger
 * is attached: a test of service workers must see them as a plain browser runs them.
 */
export class PipeBrowser {
  private next = 1
  private readonly pending = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>()
  private readonly listeners = new Map<string, Listener[]>()
  private session = ''

  private constructor(
    private readonly process: ChildProcess,
    private readonly profile: string,
  ) {
    const input = process.stdio[4] as Readable
    let buffered = ''
    input.on('data', (chunk: Buffer) => {
      const parts = (buffered + chunk.toString('utf8')).split('\0')
      buffered = parts.pop()!
      for (const part of parts) this.dispatch(JSON.parse(part) as Message)
    })
    process.once('exit', () => {
      for (const { reject } of this.pending.values()) reject(new Error('the browser has ended'))
      this.pending.clear()
    })
  }

  static async launch(): Promise<PipeBrowser> {
    const profile = tempDir('pipe-browser')
    const child = spawn(chromiumPath, [...chromiumArgs, '--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'],
    })
    const browser = new PipeBrowser(child, profile)
    try {
      await browser.send('Target.setDiscoverTargets', { discover: true })
      const page = await waitFor('the first page', async () => {
        const { targetInfos } = (await browser.send('Target.getTargets')) as { targetInfos: { targetId: string; type: string }[] }
        return targetInfos.find((target) => target.type === 'page')
      })
      const { sessionId } = (await browser.send('Target.attachToTarget', { targetId: page.targetId, flatten: true })) as { sessionId: string }
      browser.session = sessionId
      await browser.send('Page.enable', {}, sessionId)
      await browser.send('Runtime.enable', {}, sessionId)
    } catch (error) {
      await browser.close()
      throw error
    }
    return browser
  }

  /** Calls a DevTools method, on the page when `sessionId` is the page's. */
  send(method: string, params: Record<string, unknown> = {}, sessionId?: string): Promise<unknown> {
    const id = this.next++
    const message: Message = sessionId ? { id, method, params, sessionId } : { id, method, params }
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject })
      ;(this.process.stdio[3] as Writable).write(`${JSON.stringify(message)}\0`)
    })
  }

  /** Calls a DevTools method on the page. */
  command(method: string, params: Record<string, unknown> = {}): Promise<unknown> {
    return this.send(method, params, this.session)
  }

  /** Listens to a DevTools event of the browser or of the page. */
  on(method: string, listener: Listener): void {
    this.listeners.set(method, [...(this.listeners.get(method) ?? []), listener])
  }

  /** Runs `fn(arg)` in the page and gives back its (awaited, JSON) result. */
  async evaluate<T, A = undefined>(fn: (arg: A) => T | Promise<T>, arg?: A): Promise<T> {
    const answer = (await this.command('Runtime.evaluate', {
      expression: `(${fn.toString()})(${JSON.stringify(arg ?? null)})`,
      awaitPromise: true,
      returnByValue: true,
    })) as { result: { value: T }; exceptionDetails?: { text: string; exception?: { description?: string } } }
    if (answer.exceptionDetails) throw new Error(answer.exceptionDetails.exception?.description ?? answer.exceptionDetails.text)
    return answer.result.value
  }

  /** Runs `fn` in every document the page loads from now on, before the document's own scripts. */
  async addInitScript(fn: () => void): Promise<void> {
    await this.command('Page.addScriptToEvaluateOnNewDocument', { source: `(${fn.toString()})()` })
  }

  /** Opens `url` in the page and waits until that document has loaded. */
  async goto(url: string): Promise<void> {
    await this.command('Page.navigate', { url })
    await waitFor(`${url} to load`, () =>
      this.evaluate((want) => (location.href === want && document.readyState === 'complete') || undefined, url).catch(() => undefined),
    )
  }

  /** Closes the browser as a user would, so that it ends its helper processes, and waits for it to end. */
  async close(): Promise<void> {
    if (this.process.exitCode === null && this.process.signalCode === null) {
      const exited = new Promise((resolve) => this.process.once('exit', resolve))
      await this.send('Browser.close').catch(() => this.process.kill())
      await exited
    }
    // A helper process still writing as the browser ends leaves the profile to the system's temporary folder.
    await fs.promises.rm(this.profile, { recursive: true, force: true }).catch(() => undefined)
  }

  private dispatch(message: Message): void {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id)
      this.pending.delete(message.id)
      if (message.error) waiting?.reject(new Error(message.error.message))
      else waiting?.resolve(message.result)
      return
    }
    for (const listener of this.listeners.get(message.method ?? '') ?? []) listener(message.params ?? {})
  }
}
