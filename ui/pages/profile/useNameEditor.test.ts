import { describe, expect, it, vi } from 'vitest'
import { useNameEditor } from './useNameEditor'

function editor(save: (name: string) => Promise<unknown> = vi.fn().mockResolvedValue(true)) {
  return { save, ...useNameEditor(() => 'Старое имя', save) }
}

describe('useNameEditor', () => {
  it('opens with the current name and cancels without saving', () => {
    const e = editor()
    e.open()
    expect(e.editing.value).toBe(true)
    expect(e.draft.value).toBe('Старое имя')
    e.draft.value = 'Другое'
    e.cancel()
    expect(e.editing.value).toBe(false)
    expect(e.save).not.toHaveBeenCalled()
  })

  it.each(['', '   ', '\t \n'])('keeps the editor open and saves nothing for %j', async (blank) => {
    const e = editor()
    e.open()
    e.draft.value = blank
    await e.commit()
    expect(e.editing.value).toBe(true)
    expect(e.save).not.toHaveBeenCalled()
  })

  it.each([
    ['a saved name', () => Promise.resolve(true)],
    ['a refused name', () => Promise.resolve(false)],
    ['an unreachable server', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('saves the trimmed name, marks saving meanwhile and closes after %s', async (_, answer) => {
    const save = vi.fn(answer)
    const e = editor(save)
    e.open()
    e.draft.value = '  Новое имя  '
    const pending = e.commit()
    expect(e.saving.value).toBe(true)
    await pending
    expect(save).toHaveBeenCalledWith('Новое имя')
    expect(e.saving.value).toBe(false)
    expect(e.editing.value).toBe(false)
  })

  it('ignores a second save while one is running', async () => {
    let answer: (value: boolean) => void = () => {}
    const save = vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve)))
    const e = editor(save)
    e.open()
    e.draft.value = 'Новое'
    const first = e.commit()
    await e.commit()
    answer(true)
    await first
    expect(save).toHaveBeenCalledTimes(1)
  })
})
