import { describe, expect, it } from 'vitest'
import { nextTick, ref } from 'vue'
import { useKeyPicker } from './useKeyPicker'

describe('useKeyPicker', () => {
  it('builds the key from a note and a mode, and clears both', async () => {
    const key = ref<string | null>(null)
    const picker = useKeyPicker(key)
    picker.pickNote('F#')
    expect(key.value).toBe('F#')
    picker.pickMode('minor')
    expect(key.value).toBe('F#m')
    await nextTick()
    picker.clear()
    expect([key.value, picker.note.value, picker.mode.value]).toEqual([null, null, null])
  })

  it('a mode without a note gives no key, and the note then keeps that mode', () => {
    const key = ref<string | null>(null)
    const picker = useKeyPicker(key)
    picker.pickMode('minor')
    expect(key.value).toBeNull()
    picker.pickNote('A')
    expect(key.value).toBe('Am')
  })

  it('splits a restored key into note and mode', () => {
    const picker = useKeyPicker(ref<string | null>('C#m'))
    expect([picker.note.value, picker.mode.value]).toEqual(['C#', 'minor'])
  })
})
