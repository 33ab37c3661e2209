import { invoke } from './bridge'

/** Opens an http, https or mailto address with the system's default handler. */
export async function openWithSystem(url: string): Promise<void> {
  await invoke('opener|open', { path: url })
}
