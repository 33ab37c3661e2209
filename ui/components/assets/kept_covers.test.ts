import { afterEach, describe, expect, it, vi } from 'vitest'

// Each test starts with nothing kept: the module holds its covers for the page's lifetime.
async function freshKeeper() {
  vi.resetModules()
  const loads: string[] = []
  const Real = window.Image
  vi.stubGlobal(
    'Image',
    class extends Real {
      set src(url: string) {
        loads.push(url)
      }
    },
  )
  const { keptCover } = await import('./kept_covers')
  return { keptCover, loads }
}

afterEach(() => vi.unstubAllGlobals())

describe('keptCover', () => {
  it('loads a cover once however often pages show it, and gives its address back', async () => {
    const { keptCover, loads } = await freshKeeper()
    expect(keptCover('http://s/a.png')).toBe('http://s/a.png')
    keptCover('http://s/b.png')
    keptCover('http://s/a.png')
    keptCover('http://s/b.png')
    expect(loads).toEqual(['http://s/a.png', 'http://s/b.png'])
  })

  it('lets go of the cover shown longest ago beyond 64, keeping one shown again meanwhile', async () => {
    const { keptCover, loads } = await freshKeeper()
    const url = (n: number) => `http://s/${n}.png`
    for (let n = 0; n < 64; n++) keptCover(url(n))
    keptCover(url(0))
    keptCover(url(64))
    loads.length = 0
    keptCover(url(0))
    keptCover(url(2))
    expect(loads).toEqual([])
    keptCover(url(1))
    expect(loads).toEqual([url(1)])
  })
})
