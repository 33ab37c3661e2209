import { describe, expect, it } from 'vitest'
import { browserFileName, cleanFileName, extensionOf, packFolderName } from './file_names'

describe('cleanFileName', () => {
  it.each([
    [' kick: 808? ', 'kick_ 808_'],
    ['a/b\\c*d"e<f>g|h', 'a_b_c_d_e_f_g_h'],
    ['\u00a0pad%.wav\u3000', 'pad%.wav'],
  ])('cleans %j to %j', (name, expected) => expect(cleanFileName(name)).toBe(expected))
})

describe('packFolderName', () => {
  it.each([
    ['   ', 'vantix-pack'],
    ['', 'vantix-pack'],
    [' :/ ', '__'],
    ['Lo-Fi: Vol 2', 'Lo-Fi_ Vol 2'],
  ])('names the folder of %j %j', (title, expected) => expect(packFolderName(title)).toBe(expected))
})

describe('extensionOf', () => {
  it.each([
    ['packs/p1/kick.final.flac', 'flac'],
    [undefined, 'wav'],
    ['', 'wav'],
  ])('takes the extension of %j as %j', (path, expected) => expect(extensionOf(path)).toBe(expected))
})

describe('browserFileName', () => {
  it.each([
    ['kick: 808? 100%', 'kick 808 100'],
    [' /:*?"<>|% ', 'sample-abcdef12'],
    [undefined, 'sample-abcdef12'],
  ])('names the download of %j %j', (suggested, expected) =>
    expect(browserFileName('abcdef1234567', suggested)).toBe(expected),
  )
})
