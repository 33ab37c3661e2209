import path from 'node:path'
import type { Page } from 'playwright-core'
import { artifactsDir } from './paths'

/** A 1600 × 1200 PNG drawn by the page's own canvas. */
export async function bigCoverPng(page: Page): Promise<Buffer> {
  const dataUrl = await page.evaluate(() => {
    const canvas = document.createElement('canvas')
    canvas.width = 1600
    canvas.height = 1200
    const ctx = canvas.getContext('2d')!
    const gradient = ctx.createLinearGradient(0, 0, 1600, 1200)
    gradient.addColorStop(0, '#f59e0b')
    gradient.addColorStop(1, '#7c3aed')
    ctx.fillStyle = gradient
    ctx.fillRect(0, 0, 1600, 1200)
    return canvas.toDataURL('image/png')
  })
  return Buffer.from(dataUrl.split(',')[1], 'base64')
}

/** Screenshots of the page as it stands, at 1280 and at 600 px wide. */
export async function shootBothWidths(page: Page, name: string): Promise<void> {
  const height = page.viewportSize()?.height ?? 800
  for (const width of [1280, 600]) {
    await page.setViewportSize({ width, height })
    await page.screenshot({ path: path.join(artifactsDir, `${name}-${width}.png`), fullPage: true })
  }
  await page.setViewportSize({ width: 1280, height })
}

/** Picks a whole folder through the wizard's folder button, as the web view hands it over. */
export async function uploadFolder(page: Page, folder: string): Promise<void> {
  await page.getByTestId('folder-input').setInputFiles(folder)
}
