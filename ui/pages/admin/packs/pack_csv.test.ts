import { describe, expect, it } from 'vitest'
import { csvField, packsCsv, utcDate } from './pack_csv'

describe('csvField', () => {
  it.each([
    ['plain', 'plain'],
    ['a, b', '"a, b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
    ['cr\rhere', '"cr\rhere"'],
    ['Тёмный пак; без запятых', 'Тёмный пак; без запятых'],
    ['', ''],
    [null, ''],
    [undefined, ''],
  ])('writes %j as %j', (value, field) => {
    expect(csvField(value)).toBe(field)
  })
})

describe('packsCsv', () => {
  it('writes the exact bytes: BOM, header, CR LF between lines and none at the end, UTF-8 Cyrillic', () => {
    const csv = packsCsv([
      { id: 'p1', title: 'Тьма', description: 'басы, пэды', created_at: '2026-01-02T03:04:05Z', creator: { username: 'автор' } },
      { id: 'p2', title: 'Say "yo"', description: null, created_at: '2026-02-01T00:00:00Z', created_by: 'u-7' },
      { id: 'p3' },
    ])
    const expected = Buffer.concat([
      Buffer.from([0xef, 0xbb, 0xbf]),
      Buffer.from(
        'id,title,description,created_at,creator\r\n' +
          'p1,Тьма,"басы, пэды",2026-01-02T03:04:05Z,автор\r\n' +
          'p2,"Say ""yo""",,2026-02-01T00:00:00Z,u-7\r\n' +
          'p3,,,,',
        'utf8',
      ),
    ])
    expect(Buffer.from(new TextEncoder().encode(csv))).toEqual(expected)
  })

  it('writes only the header for no packs', () => {
    expect(packsCsv([])).toBe('\uFEFFid,title,description,created_at,creator')
  })
})

describe('utcDate', () => {
  it('takes the UTC day, not the local one', () => {
    expect(utcDate(new Date('2026-12-31T23:30:00-05:00'))).toBe('2027-01-01')
  })
})
