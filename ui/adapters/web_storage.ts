// Web storage that never throws: private modes, blocked storage and a full quota refuse
// reads and writes, and every caller goes on with what it holds in memory.

/** The text under `key`, null when there is none; `whenRefused` when storage cannot be read. */
export function readStored(key: string, whenRefused: string | null = null): string | null {
  try {
    return localStorage.getItem(key)
  } catch {
    return whenRefused
  }
}

/** The parsed value under `key`; undefined when there is none, it is unreadable or it is not JSON. */
export function readStoredJson(key: string): unknown {
  const text = readStored(key)
  if (text === null) return undefined
  try {
    return JSON.parse(text) as unknown
  } catch {
    return undefined
  }
}

/** Stores `value` under `key` (null removes the key); false when storage refused it. */
export function writeStored(key: string, value: string | null): boolean {
  try {
    if (value === null) localStorage.removeItem(key)
    else localStorage.setItem(key, value)
    return true
  } catch {
    return false
  }
}

/** Stores `value` as JSON; false when it cannot be written as JSON or storage refused it. */
export function writeStoredJson(key: string, value: unknown): boolean {
  let text: string
  try {
    text = JSON.stringify(value)
  } catch {
    return false
  }
  return writeStored(key, text)
}
