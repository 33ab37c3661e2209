import { defineConfig } from 'vitest/config'

export default defineConfig({
  test: {
    root: __dirname,
    include: ['download_queue.ts'],
    testTimeout: 600_000,
    hookTimeout: 120_000,
  },
})
