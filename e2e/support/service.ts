import path from 'node:path'
import { binDir, webRoot } from './paths'
import { freePort, start, tempDir, waitFor, type Started } from './process'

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
    ['--host', '127.0.0.1', '--port', String(port), '--data', dataDir, '--web-root', webRoot, ...(options.args ?? [])],
    { ...process.env, ...options.env },
  )
  const origin = `http://127.0.0.1:${port}`
  await waitFor('the reference service', async () => ((await fetch(`${origin}/`)).ok ? true : undefined), 60_000)
  return { ...proc, origin, dataDir }
}
