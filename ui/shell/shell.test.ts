import { afterEach, describe, expect, it, vi } from 'vitest'
import { invoke } from './bridge'
import { readFile, writeFile } from './fs'
import { pickFolder } from './dialog'

function installBridge(answer: (name: string, args: Record<string, unknown>) => unknown) {
  const calls: [string, Record<string, unknown>][] = []
  window.__VANTIX_SHELL__ = {
    invoke: vi.fn(async (name: string, args: Record<string, unknown>) => {
      calls.push([name, args])
      return answer(name, args)
    }),
  }
  return calls
}

afterEach(() => {
  delete window.__VANTIX_SHELL__
})

describe('invoke', () => {
  it('rejects naming the call outside the desktop shell', async () => {
    await expect(invoke('fs|exists', { path: '/x' })).rejects.toThrow('fs|exists: not running in the desktop shell')
  })

  it('passes the rejection text of the shell through unchanged', async () => {
    window.__VANTIX_SHELL__ = { invoke: () => Promise.reject('window|set_size: not allowed for the window "main"') }
    await expect(invoke('window|set_size')).rejects.toBe('window|set_size: not allowed for the window "main"')
  })
})

describe('fs', () => {
  it('carries bytes as base64 both ways, every byte value intact', async () => {
    const stored = new Map<string, string>()
    installBridge((name, args) => {
      if (name === 'fs|write_file') stored.set(args.path as string, args.data as string)
      if (name === 'fs|read_file') return stored.get(args.path as string)
      return null
    })
    const bytes = Uint8Array.from({ length: 70_000 }, (_, i) => i % 256)
    await writeFile('/cache/icon.png', bytes)
    expect(await readFile('/cache/icon.png')).toEqual(bytes)
  })
})

describe('pickFolder', () => {
  it('asks for one folder and gives null when cancelled', async () => {
    const calls = installBridge(() => null)
    expect(await pickFolder()).toBeNull()
    expect(calls).toEqual([['dialog|open', { directory: true, multiple: false }]])
  })
})
