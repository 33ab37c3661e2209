import { beforeEach, describe, expect, it, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { QUEUE_KEY } from '@/stores/download_storage'
import DownloadsPage from './DownloadsPage.vue'

vi.mock('@/shell/desktop', () => ({ isDesktop: true }))
vi.mock('@/api/client', () => ({ apiClient: { GET: vi.fn() } }))

function stored(sampleId: string, status: string) {
  return { id: `p1-${sampleId}`, sampleId, packId: 'p1', packTitle: 'Drums', title: sampleId, filename: `${sampleId}.wav`, status, progress: 0, addedAt: 1 }
}

beforeEach(() => {
  localStorage.clear()
  setActivePinia(createPinia())
})

describe('DownloadsPage', () => {
  it('tells an empty queue from an empty tab', async () => {
    const page = mount(DownloadsPage)
    expect(page.text()).toContain('Загрузок пока нет')
    expect(page.text()).toContain('Не выбрана')
    expect(page.text()).not.toContain('Очистить историю')
    await page.findAll('[role=tab]')[3].trigger('click')
    expect(page.text()).toContain('Ничего не найдено')
  })

  it('counts each tab and offers to clear the history', () => {
    localStorage.setItem(QUEUE_KEY, JSON.stringify([stored('a', 'done'), stored('b', 'done'), stored('c', 'error')]))
    const page = mount(DownloadsPage)
    expect(page.findAll('[role=tab]').map((tab) => tab.text())).toEqual(['Все 3', 'Активные', 'Загружено 2', 'Ошибки 1'])
    expect(page.text()).toContain('Очистить историю')
  })
})
