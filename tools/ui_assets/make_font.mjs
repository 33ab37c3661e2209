// Builds the display typeface "onder" (ui/public/fonts/onder.TTF): wide block
// capitals on a 5×7 grid, drawn here so that no font is fetched or borrowed.
// Run once when a glyph changes: node tools/ui_assets/make_font.mjs
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import opentype from 'opentype.js'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(here, '../../ui/public/fonts/onder.TTF')

const glyphs = {
  A: ['01110', '10001', '10001', '11111', '10001', '10001', '10001'],
  B: ['11110', '10001', '10001', '11110', '10001', '10001', '11110'],
  C: ['01111', '10000', '10000', '10000', '10000', '10000', '01111'],
  D: ['11110', '10001', '10001', '10001', '10001', '10001', '11110'],
  E: ['11111', '10000', '10000', '11110', '10000', '10000', '11111'],
  F: ['11111', '10000', '10000', '11110', '10000', '10000', '10000'],
  G: ['01111', '10000', '10000', '10011', '10001', '10001', '01111'],
  H: ['10001', '10001', '10001', '11111', '10001', '10001', '10001'],
  I: ['11111', '00100', '00100', '00100', '00100', '00100', '11111'],
  J: ['00111', '00001', '00001', '00001', '00001', '10001', '01110'],
  K: ['10001', '10010', '10100', '11000', '10100', '10010', '10001'],
  L: ['10000', '10000', '10000', '10000', '10000', '10000', '11111'],
  M: ['10001', '11011', '10101', '10101', '10001', '10001', '10001'],
  N: ['10001', '11001', '10101', '10011', '10001', '10001', '10001'],
  O: ['01110', '10001', '10001', '10001', '10001', '10001', '01110'],
  P: ['11110', '10001', '10001', '11110', '10000', '10000', '10000'],
  Q: ['01110', '10001', '10001', '10001', '10101', '10010', '01101'],
  R: ['11110', '10001', '10001', '11110', '10100', '10010', '10001'],
  S: ['01111', '10000', '10000', '01110', '00001', '00001', '11110'],
  T: ['11111', '00100', '00100', '00100', '00100', '00100', '00100'],
  U: ['10001', '10001', '10001', '10001', '10001', '10001', '01110'],
  V: ['10001', '10001', '10001', '10001', '01010', '01010', '00100'],
  W: ['10001', '10001', '10001', '10101', '10101', '11011', '10001'],
  X: ['10001', '10001', '01010', '00100', '01010', '10001', '10001'],
  Y: ['10001', '10001', '01010', '00100', '00100', '00100', '00100'],
  Z: ['11111', '00001', '00010', '00100', '01000', '10000', '11111'],
  0: ['01110', '10011', '10101', '10101', '10101', '11001', '01110'],
  1: ['00100', '01100', '00100', '00100', '00100', '00100', '01110'],
  2: ['01110', '10001', '00001', '00110', '01000', '10000', '11111'],
  3: ['11110', '00001', '00001', '01110', '00001', '00001', '11110'],
  4: ['00010', '00110', '01010', '10010', '11111', '00010', '00010'],
  5: ['11111', '10000', '11110', '00001', '00001', '10001', '01110'],
  6: ['01110', '10000', '10000', '11110', '10001', '10001', '01110'],
  7: ['11111', '00001', '00010', '00100', '01000', '01000', '01000'],
  8: ['01110', '10001', '10001', '01110', '10001', '10001', '01110'],
  9: ['01110', '10001', '10001', '01111', '00001', '00001', '01110'],
  '-': ['00000', '00000', '00000', '11111', '00000', '00000', '00000'],
  '.': ['00000', '00000', '00000', '00000', '00000', '00000', '00100'],
}

const unitsPerEm = 1000
const cellW = 130 // wide cells give the display look
const cellH = 100
const gap = 0 // cells touch: solid strokes
const advance = 5 * cellW + 120

function glyphPath(rows) {
  const p = new opentype.Path()
  rows.forEach((row, r) => {
    // Merge each row's runs of filled cells into one rectangle.
    const y1 = (6 - r) * cellH
    const y2 = y1 + cellH
    for (let c = 0; c < row.length; ) {
      if (row[c] !== '1') {
        c++
        continue
      }
      let end = c
      while (row[end + 1] === '1') end++
      const x1 = c * cellW + gap
      const x2 = (end + 1) * cellW - gap
      p.moveTo(x1, y1)
      p.lineTo(x1, y2)
      p.lineTo(x2, y2)
      p.lineTo(x2, y1)
      p.close()
      c = end + 1
    }
  })
  return p
}

const list = [
  new opentype.Glyph({ name: '.notdef', unicode: 0, advanceWidth: advance, path: new opentype.Path() }),
  new opentype.Glyph({ name: 'space', unicode: 32, advanceWidth: advance, path: new opentype.Path() }),
]
for (const [ch, rows] of Object.entries(glyphs)) {
  const path = glyphPath(rows)
  const code = ch.charCodeAt(0)
  list.push(new opentype.Glyph({ name: `u${code.toString(16)}`, unicode: code, advanceWidth: advance, path }))
  // Lower case shows the same capitals.
  if (/[A-Z]/.test(ch)) {
    const lower = ch.toLowerCase().charCodeAt(0)
    list.push(new opentype.Glyph({ name: `u${lower.toString(16)}`, unicode: lower, advanceWidth: advance, path }))
  }
}

const font = new opentype.Font({
  familyName: 'onder',
  styleName: 'Regular',
  unitsPerEm,
  ascender: 800,
  descender: -200,
  designer: 'VANTIX',
  glyphs: list,
})
fs.writeFileSync(out, Buffer.from(font.toArrayBuffer()))
console.log(`wrote ${out}`)
