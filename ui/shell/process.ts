import { invoke } from './bridge'

/** Ends the application and starts it again, from the executable now on disk. */
export async function relaunch(): Promise<void> {
  await invoke('process|restart')
}
