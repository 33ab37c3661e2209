import { invoke } from './bridge'

/** An update as the shell's updater reports it. */
export interface Update {
  available: boolean
  currentVersion: string
  version: string
  date: string
  body?: string | null
}

/** The newer version on offer, or null when the running one is the newest. */
export async function checkForUpdate(): Promise<Update | null> {
  return (await invoke<Update | null>('updater|check')) ?? null
}

/** Downloads the update, verifies its signature and installs it in one step. */
export async function downloadAndInstall(update: Update): Promise<void> {
  await invoke('updater|download_and_install', { version: update.version })
}
