// Renders the packed images of the UI (icons, backgrounds, sharing preview) with
// Debian's Chromium; ImageMagick turns them into ICO and WebP. Run once when the
// artwork changes: node tools/ui_assets/render.mjs
import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { chromium } from 'playwright-core'

const here = path.dirname(fileURLToPath(import.meta.url))
const pub = path.resolve(here, '../../ui/public')
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vantix-assets-'))
const magick = fs.existsSync('/usr/bin/convert-im6.q16') ? '/usr/bin/convert-im6.q16' : 'convert'
const logo = fs.readFileSync(path.join(here, 'logo.svg'), 'utf8')
// Maskable icons fill the whole square; the mark stays inside the safe zone.
const maskable = logo.replace('rx="112"', 'rx="0"').replace('stroke-width="60"', 'stroke-width="48"')
  .replace('M136 156 L256 372 L376 156', 'M160 180 L256 352 L352 180')
const font = `file://${path.join(pub, 'fonts/onder.TTF')}`

const gradient = `<body style="margin:0;width:100vw;height:100vh;background:
  radial-gradient(60% 55% at 18% 22%, rgba(124,58,237,.45), transparent 70%),
  radial-gradient(50% 50% at 85% 80%, rgba(34,158,217,.28), transparent 70%),
  radial-gradient(40% 40% at 70% 15%, rgba(236,72,153,.18), transparent 70%), #09090b"></body>`

const preview = `<style>@font-face{font-family:onder;src:url('${font}')}</style>
<body style="margin:0;width:100vw;height:100vh;display:flex;flex-direction:column;justify-content:center;
  padding-left:220px;box-sizing:border-box;color:#fafafa;font-family:'DejaVu Sans',sans-serif;background:
  radial-gradient(55% 60% at 15% 25%, rgba(124,58,237,.5), transparent 70%),
  radial-gradient(45% 50% at 88% 82%, rgba(34,158,217,.3), transparent 70%), #09090b">
  <div style="display:flex;align-items:center;gap:80px">${logo.replace('<svg ', '<svg width="360" height="360" ')}
  <div style="font-family:onder;font-size:260px;letter-spacing:12px">VANTIX</div></div>
  <div style="margin-top:90px;font-size:104px;font-weight:600">библиотека сэмплов</div>
  <div style="margin-top:40px;font-size:60px;color:#a1a1aa;max-width:2300px;line-height:1.35">
  Находите и скачивайте сэмплы для ваших треков. Удобный поиск и фильтрация по жанру, тональности, BPM и инструментам.</div>
</body>`

async function shoot(page, html, width, height, out, transparent = false) {
  await page.setViewportSize({ width, height })
  await page.setContent(html, { waitUntil: 'load' })
  await page.evaluate(() => document.fonts.ready)
  await page.screenshot({ path: out, omitBackground: transparent })
}

const svgPage = (svg, size) =>
  `<body style="margin:0;background:transparent">${svg.replace('<svg ', `<svg width="${size}" height="${size}" `)}</body>`

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] })
try {
  const page = await browser.newPage()
  fs.writeFileSync(path.join(pub, 'favicon.svg'), logo)
  for (const size of [16, 32, 48, 96, 180]) {
    await shoot(page, svgPage(logo, size), size, size, path.join(tmp, `icon-${size}.png`), true)
  }
  for (const size of [192, 512]) {
    await shoot(page, svgPage(maskable, size), size, size, path.join(pub, `icons/icon-${size}-maskable.png`), true)
  }
  fs.copyFileSync(path.join(tmp, 'icon-96.png'), path.join(pub, 'favicon-96x96.png'))
  fs.copyFileSync(path.join(tmp, 'icon-180.png'), path.join(pub, 'apple-touch-icon.png'))
  execFileSync(magick, [16, 32, 48].map((s) => path.join(tmp, `icon-${s}.png`)).concat(path.join(pub, 'favicon.ico')))

  await shoot(page, gradient, 2880, 1800, path.join(tmp, 'gradient.png'))
  execFileSync(magick, [path.join(tmp, 'gradient.png'), '-quality', '82', path.join(pub, 'images/gradient_2x.webp')])
  await shoot(page, preview, 2876, 1601, path.join(tmp, 'preview.png'))
  execFileSync(magick, [path.join(tmp, 'preview.png'), '-quality', '85', path.join(pub, 'images/og-preview.webp')])
} finally {
  await browser.close()
}

// A faint film grain, tiled over the whole window.
execFileSync(magick, ['-size', '128x128', 'xc:gray50', '+noise', 'Random', '-colorspace', 'Gray', path.join(pub, 'images/noise.png')])
fs.rmSync(tmp, { recursive: true })
