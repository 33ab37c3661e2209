import { describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { loadAfreshOnLostPageCode } from './lost_page_code'

const blank = { render: () => null }
const failing = (error: Error) => () => Promise.reject(error)

function appRouter() {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/', component: blank },
      { path: '/legal/terms', component: failing(new TypeError('Failed to fetch dynamically imported module: http://x/assets/TermsPage-3f1a.js')) },
      { path: '/styled', component: failing(new Error('Unable to preload CSS for /assets/Styled-9c2e.css')) },
      { path: '/faulty', component: failing(new Error('setup failed')) },
    ],
  })
  const load = vi.fn()
  loadAfreshOnLostPageCode(router, load)
  return { router, load }
}

describe('a page whose code cannot be fetched', () => {
  it.each([
    ['/legal/terms#copyright-disputes', '/legal/terms#copyright-disputes'],
    ['/styled?x=1', '/styled?x=1'],
  ])('is loaded afresh when a link inside the app leads to it: %s', async (target, loaded) => {
    const { router, load } = appRouter()
    await router.push('/')
    await router.push(target).catch(() => {})
    expect(load).toHaveBeenCalledExactlyOnceWith(loaded)
  })

  it('is not loaded again when it is where the app started, so a broken page cannot reload for ever', async () => {
    const { router, load } = appRouter()
    await router.push('/legal/terms').catch(() => {})
    expect(load).not.toHaveBeenCalled()
  })

  it('leaves other failures of a page alone', async () => {
    const { router, load } = appRouter()
    await router.push('/')
    await router.push('/faulty').catch(() => {})
    expect(load).not.toHaveBeenCalled()
  })
})
