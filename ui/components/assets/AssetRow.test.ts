import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { mount, type VueWrapper } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { Sample } from '@/stores/catalog_types'
import { sampleRecord } from '@/stores/catalog_records'
import { useDockPlayerStore } from '@/stores/dock_player'
import { useSessionStore } from '@/stores/session'
import AssetCard from './AssetCard.vue'
import AssetRow from './AssetRow.vue'
import { assetGrid } from './asset_columns'
import { SHOW_ALL } from './asset_show'

const sample = sampleRecord({
  id: 's1',
  title: 'Dark_pad_loop',
  bpm: 128,
  key: 'F#m',
  duration_seconds: 75,
  stream_url: 'http://x/s1.mp3',
  waveform_peaks: [1, 3, 2],
  sample_pack: { id: 'p1', title: 'Night pack', cover_url: null },
  tags: [1, 2, 3, 4, 5].map((id) => ({ id, name: `tag${id}`, category: 'genre' })),
})

let wrapper: VueWrapper
let play: ReturnType<typeof vi.fn<(sample: Sample) => void>>

async function mountRow(component: typeof AssetRow | typeof AssetCard, props: Record<string, unknown> = {}) {
  const pinia = createPinia()
  setActivePinia(pinia)
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/auth', name: 'Auth', component: { template: '<div />' } }, { path: '/:any(.*)*', component: { template: '<div />' } }] })
  await router.push('/search')
  const dock = useDockPlayerStore()
  play = vi.fn<(sample: Sample) => void>()
  dock.switchToSample = play
  dock.togglePlay = vi.fn()
  wrapper = mount(component, { props: { asset: sample, onSelect: vi.fn(), onTagClick: vi.fn(), ...props }, global: { plugins: [pinia, router] }, attachTo: document.body })
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  wrapper.unmount()
  vi.useRealTimers()
})

describe('sample row clicks', () => {
  // Every layout listens once on the row; a click on a control, link or passive cell must not play.
  const cases: { what: string; selector: string; plays: boolean }[] = [
    { what: 'the title cell outside the links', selector: '[data-asset-item] > div:nth-child(3)', plays: true },
    { what: 'the cover', selector: '[data-testid="row-cover"]', plays: true },
    { what: 'the title link', selector: '[data-testid="asset-title"]', plays: false },
    { what: 'the pack link', selector: 'a[href$="/sample-pack/p1"]', plays: false },
    { what: 'a tag pill', selector: '[data-testid="asset-tag"]', plays: false },
    { what: 'the waveform', selector: '[data-testid="waveform"]', plays: false },
    { what: 'the favourite button', selector: '[data-testid="favorite-button"]', plays: false },
    { what: 'the selection checkbox', selector: 'input[type="checkbox"]', plays: false },
  ]
  for (const layout of [AssetRow, AssetCard]) {
    for (const c of cases) {
      if (layout === AssetCard && c.selector.includes('nth-child')) continue
      it(`${layout === AssetRow ? 'table row' : 'card'}: ${c.what} ${c.plays ? 'plays' : 'does not play'}`, async () => {
        await mountRow(layout)
        const target = wrapper.find(c.selector)
        expect(target.exists()).toBe(true)
        await target.trigger('click')
        expect(play).toHaveBeenCalledTimes(c.plays ? 1 : 0)
      })
    }
  }

  it('a click on the row itself plays, once per throttle interval', async () => {
    await mountRow(AssetCard)
    await wrapper.trigger('click')
    await wrapper.trigger('click')
    expect(play).toHaveBeenCalledTimes(1)
  })
})

describe('sample row heading', () => {
  it('shows the title with spaces, the pack, the tempo beside it in the table row, and "+N" past each layout\'s limit', async () => {
    await mountRow(AssetRow)
    expect(wrapper.get('[data-testid="asset-title"]').text()).toBe('Dark pad loop')
    expect(wrapper.text()).toContain('Night pack')
    expect(wrapper.text()).toContain('128 BPM')
    expect(wrapper.findAll('[data-testid="asset-tag"]')).toHaveLength(5)
    wrapper.unmount()
    await mountRow(AssetCard)
    expect(wrapper.findAll('[data-testid="asset-tag"]')).toHaveLength(3)
    expect(wrapper.text()).toContain('+2')
  })

  it('shows the processing note instead of tags to a role other than "user", and the tags to "user"', async () => {
    for (const [role, note] of [['artist', 'Вычисляются теги...'], ['user', null]] as const) {
      await mountRow(AssetRow, { asset: { ...sample, processing_status: 'processing_tags' } })
      useSessionStore().user = { role } as never
      await wrapper.vm.$nextTick()
      const shown = wrapper.find('[data-testid="processing-note"]')
      expect(shown.exists() ? shown.text() : null).toBe(note)
      expect(wrapper.find('[data-testid="asset-tag"]').exists()).toBe(note === null)
      wrapper.unmount()
    }
    await mountRow(AssetRow)
  })
})

describe('assetGrid', () => {
  it('gives every shown cell a column, the tempo only on large screens, and room for the edit button', () => {
    const all = assetGrid(SHOW_ALL, { select: true, edit: false })
    expect(all.base.split(' minmax').length).toBe(3)
    expect(all.large).toBe(`${all.base.replace(/ \S+$/, '')} 3.5rem ${all.base.split(' ').pop()}`)
    const bare = assetGrid({ filename: true }, { select: false, edit: true })
    expect(bare).toEqual({ base: 'minmax(0, 34%) 13rem', large: 'minmax(0, 34%) 13rem' })
  })

  it('a table row has as many cells as its grid has columns, so that no cell slides into another column', async () => {
    for (const props of [{}, { onEdit: vi.fn(), show: { ...SHOW_ALL, cover: false, bpm: false } }, { onSelect: undefined, show: { filename: true, time: true } }]) {
      await mountRow(AssetRow, props)
      const row = wrapper.get('[data-asset-item]').element as HTMLElement
      const columns = (name: string) => row.style.getPropertyValue(name).match(/minmax\([^)]*\)|\S+/g)?.length
      expect(columns('--asset-grid-lg')).toBe(row.children.length)
      // The tempo cell is hidden below large screens, and its column with it.
      const hidden = row.querySelectorAll(':scope > .hidden').length
      expect(columns('--asset-grid')).toBe(row.children.length - hidden)
      wrapper.unmount()
    }
    await mountRow(AssetRow)
  })
})

describe('the row\'s "Ещё" menu', () => {
  const menuItems = () => [...document.querySelectorAll('[role="menuitem"]')].map((item) => item.textContent?.trim())
  async function openMenu() {
    await wrapper.get('button[aria-label="Ещё"]').trigger('click')
    await vi.runAllTimersAsync()
  }

  it('mounts open on the first press, with the actions the row is given, each acting on the row\'s sample', async () => {
    const onEdit = vi.fn()
    const onDelete = vi.fn()
    await mountRow(AssetRow, { onEdit, onDelete, additionalActions: [{ label: 'Одобрить', onClick: vi.fn() }] })
    expect(menuItems()).toEqual([])
    await openMenu()
    expect(menuItems()).toEqual(['Перейти к семплу', 'Скачать', 'Перейти к паку', 'Редактировать', 'Удалить', 'Одобрить'])
    ;(document.querySelectorAll('[role="menuitem"]')[4] as HTMLElement).click()
    await vi.runAllTimersAsync()
    expect(onDelete).toHaveBeenCalledWith(sample)
    expect(onEdit).not.toHaveBeenCalled()
  })

  it('offers no pack to a sample without one, and goes to the sample\'s page', async () => {
    await mountRow(AssetCard, { asset: { ...sample, sample_pack: null } })
    await openMenu()
    expect(menuItems()).toEqual(['Перейти к семплу', 'Скачать'])
    ;(document.querySelector('[role="menuitem"]') as HTMLElement).click()
    await vi.runAllTimersAsync()
    expect(wrapper.vm.$router.currentRoute.value.path).toBe('/sample/s1')
  })
})
