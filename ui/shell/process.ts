import { invoke } from './bridge'

/** Ends the application and starts it again, from the executable now on disk. */
export async function relaunch(): Promise<void> {
  await invoke('process|restart')
}

/** Ends the application with `code`. */
export async function exit(code = 0): Promise<void> {
  await invoke('process|exit', { code })
}
