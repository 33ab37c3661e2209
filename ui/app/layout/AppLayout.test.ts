import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useDownloadStore } from '@/stores/download'
import type { DownloadItem } from '@/stores/download_item'
import AppLayout from './AppLayout.vue'

vi.mock('@/shell/desktop', () => ({ isDesktop: true }))

const blank = { render: () => null }

function item(id: string, status: DownloadItem['status']): DownloadItem {
  return { id, sampleId: id, packId: 'p', packTitle: 'Pack', title: id, filename: `${id}.wav`, status, progress: 0, addedAt: 1 }
}

async function mountLayout() {
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/', component: blank }] })
  await router.push('/')
  const wrapper = mount(AppLayout, {
    global: { plugins: [router], stubs: { DockPlayer: true, ConsentBanner: true } },
  })
  await flushPromises()
  return wrapper
}

// The "Загрузки" item of the sidebar and its badge, if any.
function downloadsBadge(wrapper: Awaited<ReturnType<typeof mountLayout>>) {
  const entry = wrapper.findAll('[data-slot="sidebar-menu-button"]').find((b) => b.text().startsWith('Загрузки'))
  expect(entry, 'the downloads item is listed in the desktop build').toBeDefined()
  return entry!.find('[data-slot="sidebar-menu-badge"]')
}

describe('AppLayout', () => {
  beforeEach(() => {
    setActivePinia(createPinia())
    localStorage.clear()
  })

  it('counts the queued and running downloads on the "Загрузки" item, and drops the badge at none', async () => {
    const wrapper = await mountLayout()
    expect(downloadsBadge(wrapper).exists()).toBe(false)

    const downloads = useDownloadStore()
    downloads.queue = [item('a', 'downloading'), item('b', 'queued'), item('c', 'done'), item('d', 'error')]
    await flushPromises()
    expect(downloadsBadge(wrapper).text()).toBe('2')

    downloads.queue = downloads.queue.map((entry) => ({ ...entry, status: entry.status === 'error' ? 'error' : 'done' }))
    await flushPromises()
    expect(downloadsBadge(wrapper).exists()).toBe(false)
    wrapper.unmount()
  })
})
