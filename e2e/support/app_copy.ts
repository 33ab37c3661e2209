import fs from 'node:fs'
import path from 'node:path'
import { binDir } from './paths'

const RUNNING_VERSION = '0.1.0'

// A copy of the app in its own folder, so that an update may replace it.
export function copyApp(dir: string): string {
  const executable = path.join(dir, 'vantix')
  fs.copyFileSync(path.join(binDir, 'vantix'), executable)
  fs.chmodSync(executable, 0o755)
  return executable
}

// The bytes of the app as the same build under another version: the version is one
// NUL-terminated text in the executable, so a text of the same length takes its place.
export function appAsVersion(version: string): Buffer {
  if (version.length !== RUNNING_VERSION.length) throw new Error(`version ${version} must have ${RUNNING_VERSION.length} characters`)
  const bytes = fs.readFileSync(path.join(binDir, 'vantix'))
  const from = Buffer.from(`\0${RUNNING_VERSION}\0`)
  const to = Buffer.from(`\0${version}\0`)
  let replaced = 0
  for (let at = bytes.indexOf(from); at !== -1; at = bytes.indexOf(from, at + from.length)) {
    to.copy(bytes, at)
    replaced += 1
  }
  if (replaced === 0) throw new Error(`the version text ${RUNNING_VERSION} was not found in the executable`)
  return bytes
}

// Processes started from `executable` (the app restarts itself outside our process group).
export function processesOf(executable: string): number[] {
  const pids: number[] = []
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      if (fs.readlinkSync(`/proc/${entry}/exe`) === executable) pids.push(Number(entry))
    } catch {
      // Gone or not ours to read.
    }
  }
  return pids
}

// Ends every process started from `executable` together with its helpers (each restart
// runs in a session and process group of its own), and waits until they are gone.
export async function stopCopies(executable: string): Promise<void> {
  const groups = processesOf(executable).map((pid) => Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[2]))
  const signal = (name: NodeJS.Signals) => {
    for (const group of groups) {
      try {
        process.kill(-group, name)
      } catch {
        // Already gone.
      }
    }
  }
  signal('SIGTERM')
  const gone = async () => {
    for (let tries = 0; tries < 50 && processesOf(executable).length > 0; tries += 1) await new Promise((r) => setTimeout(r, 100))
  }
  await gone()
  signal('SIGKILL')
  await gone()
}
