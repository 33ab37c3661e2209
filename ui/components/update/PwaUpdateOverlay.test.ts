import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import PwaUpdateOverlay from './PwaUpdateOverlay.vue'

function registrationWith(workers: { installing?: object; waiting?: object; active?: object }) {
  return { installing: null, waiting: null, active: null, ...workers, unregister: vi.fn(async () => true) }
}

function mountWith(registration: ReturnType<typeof registrationWith>) {
  const register = vi.fn(async () => registration)
  vi.stubGlobal('navigator', { ...navigator, serviceWorker: { register } })
  const wrapper = mount(PwaUpdateOverlay)
  return { register, wrapper }
}

afterEach(() => vi.unstubAllGlobals())

describe('PwaUpdateOverlay', () => {
  it('registers /sw.js for the whole site and shows nothing', async () => {
    const { register, wrapper } = mountWith(registrationWith({ installing: {} }))
    await flushPromises()
    expect(register).toHaveBeenCalledWith('/sw.js', { scope: '/', type: 'classic' })
    expect(wrapper.text()).toBe('')
  })

  it.each([
    ['a fresh install', { installing: {} }, false],
    ['an install over an older active worker', { installing: {}, active: {} }, false],
    ['an update waiting over an older active worker', { waiting: {}, active: {} }, false],
    ['a registration brought back already active', { active: {} }, true],
  ])('%s: removes the registration itself = %s', async (_case, workers, removed) => {
    const registration = registrationWith(workers)
    mountWith(registration)
    await flushPromises()
    expect(registration.unregister).toHaveBeenCalledTimes(removed ? 1 : 0)
  })
})
