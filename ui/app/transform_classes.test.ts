import { describe, expect, it } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'

// Tailwind's translate-*, scale-* and rotate-* set the separate `translate`, `scale` and
// `rotate` properties, which the desktop window's Chromium 102 ignores: there the element
// simply does not move. Transforms are written as [transform:...] instead.
const uiRoot = path.resolve(__dirname, '..')
const ignoredUtility = /(?:^|[\s"':])-?(?:translate|scale|rotate)-[\w/[\].%-]+/

function sources(dir: string): string[] {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name)
    if (entry.isDirectory()) return entry.name === 'node_modules' || entry.name === 'dist' ? [] : sources(full)
    return /\.(vue|ts)$/.test(entry.name) && !entry.name.endsWith('.test.ts') ? [full] : []
  })
}

describe('transform utilities', () => {
  it('uses none that the desktop window ignores', () => {
    const offenders = sources(uiRoot).flatMap((file) =>
      fs
        .readFileSync(file, 'utf8')
        .split('\n')
        .flatMap((line, i) => (ignoredUtility.test(line) ? [`${path.relative(uiRoot, file)}:${i + 1}: ${line.trim()}`] : [])),
    )
    expect(offenders).toEqual([])
  })
})
