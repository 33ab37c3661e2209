import { spawn, type ChildProcess } from 'node:child_process'
import net from 'node:net'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = net.createServer()
    server.once('error', reject)
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as net.AddressInfo
      server.close(() => resolve(port))
    })
  })
}

export function tempDir(prefix: string): string {
  return fs.mkdtempSync(path.join(os.tmpdir(), `vantix-e2e-${prefix}-`))
}

export interface Started {
  child: ChildProcess
  output: () => string
  stop: () => Promise<void>
}

// Starts a process in its own group so that stop() ends everything it spawned.
export function start(command: string, args: string[], env: NodeJS.ProcessEnv): Started {
  const child = spawn(command, args, { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] })
  let output = ''
  child.stdout?.on('data', (chunk) => (output += chunk))
  child.stderr?.on('data', (chunk) => (output += chunk))
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()))
  return {
    child,
    output: () => output,
    stop: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return
      try {
        process.kill(-child.pid!, 'SIGTERM')
      } catch {
        return
      }
      const timer = setTimeout(() => {
        console.warn(`${command} did not end within 5 s of SIGTERM; killing it`)
        try {
          process.kill(-child.pid!, 'SIGKILL')
        } catch {
          /* already gone */
        }
      }, 5000)
      await exited
      clearTimeout(timer)
    },
  }
}

/** Thrown by a probe when waiting longer cannot help (the process it waits on has ended). */
export class WaitFutile extends Error {}

// Playwright's word for a page, context or browser that is gone for good (the app crashed or ended).
const gone = /Target page, context or browser has been closed/

/**
 * Polls `probe` until it answers; running out, or finding the page gone, it names `what` it
 * waited for, the last error the probe threw and, from `seen`, the state it saw last.
 */
export async function waitFor<T>(
  what: string,
  probe: () => Promise<T | undefined>,
  timeoutMs = 30_000,
  seen?: () => string | Promise<string>,
): Promise<T> {
  const deadline = Date.now() + timeoutMs
  const state = async () => (seen ? `; ${await Promise.resolve().then(seen).catch((e: Error) => `state unreadable: ${e.message}`)}` : '')
  let failure = ''
  for (;;) {
    try {
      const value = await probe()
      if (value !== undefined) return value
      failure = ''
    } catch (error) {
      if (error instanceof WaitFutile) throw error
      const message = error instanceof Error ? error.message : String(error)
      failure = `; the last check failed: ${message}`
      if (gone.test(message)) throw new Error(`gave up waiting for ${what}${failure}${await state()}`)
    }
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${failure}${await state()}`)
    await new Promise((r) => setTimeout(r, 200))
  }
}
