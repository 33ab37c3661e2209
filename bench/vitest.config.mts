import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'

export default defineConfig({
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['download_queue.ts', 'desktop_soak.ts', 'preview_tuning.ts'],
    // The soak runs an hour at full size.
    testTimeout: 4_000_000,
    hookTimeout: 120_000,
  },
})
