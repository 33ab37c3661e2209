import { afterEach, describe, expect, it, vi } from 'vitest'
import { readStored, readStoredJson, writeStored, writeStoredJson } from './web_storage'

function refuseStorage() {
  const refused = () => {
    throw new DOMException('refused', 'SecurityError')
  }
  vi.stubGlobal('localStorage', { getItem: refused, setItem: refused, removeItem: refused })
}

afterEach(() => {
  vi.unstubAllGlobals()
  localStorage.clear()
})

describe('web storage', () => {
  it('writes, reads and removes; JSON that does not parse reads as nothing', () => {
    expect(writeStored('k', 'v')).toBe(true)
    expect(readStored('k')).toBe('v')
    expect(writeStoredJson('j', { a: [1] })).toBe(true)
    expect(readStoredJson('j')).toEqual({ a: [1] })
    localStorage.setItem('j', '{broken')
    expect(readStoredJson('j')).toBeUndefined()
    expect(writeStored('k', null)).toBe(true)
    expect([localStorage.getItem('k'), readStored('k', 'fallback'), readStoredJson('k')]).toEqual([null, null, undefined])
  })

  it('a refusing storage throws nothing: reads give the fallback, writes report false', () => {
    refuseStorage()
    expect([readStored('k'), readStored('k', 'true'), readStoredJson('k')]).toEqual([null, 'true', undefined])
    expect([writeStored('k', 'v'), writeStored('k', null), writeStoredJson('k', [1])]).toEqual([false, false, false])
  })

  it('a value that cannot be JSON is not written', () => {
    const circular: Record<string, unknown> = {}
    circular.self = circular
    expect(writeStoredJson('j', circular)).toBe(false)
    expect(localStorage.getItem('j')).toBeNull()
  })
})
