import { invoke } from './bridge'

export interface DialogFilter {
  name: string
  extensions: string[]
}

export interface OpenOptions {
  title?: string
  defaultPath?: string
  directory?: boolean
  multiple?: boolean
  filters?: DialogFilter[]
}

/**
 * The native picker: a path, several paths with `multiple`, or null when cancelled. A folder
 * picked here joins the file-system scope at once, and stays in it on later starts.
 */
export function open(options: OpenOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('dialog|open', { ...options })
}

/** The native folder picker, one folder only; null when cancelled. */
export async function pickFolder(title?: string): Promise<string | null> {
  const picked = await open({ directory: true, multiple: false, title })
  return typeof picked === 'string' ? picked : null
}

/** The native save dialog; the chosen path, or null when cancelled. */
export function save(options: { title?: string; defaultPath?: string; filters?: DialogFilter[] } = {}): Promise<string | null> {
  return invoke<string | null>('dialog|save', { ...options })
}

type MessageKind = 'info' | 'warning' | 'error'

/** A yes/no question; true for yes. */
export function ask(message: string, options: { title?: string; kind?: MessageKind } = {}): Promise<boolean> {
  return invoke<boolean>('dialog|ask', { message, ...options })
}

/** An OK/cancel confirmation; true for OK. */
export function confirm(message: string, options: { title?: string; kind?: MessageKind } = {}): Promise<boolean> {
  return invoke<boolean>('dialog|confirm', { message, ...options })
}

/** A message with one OK button. */
export async function message(text: string, options: { title?: string; kind?: MessageKind } = {}): Promise<void> {
  await invoke('dialog|message', { message: text, ...options })
}
