import { defineConfig } from 'vitest/config'

export default defineConfig({
  test: {
    include: ['tests/**/*.test.ts'],
    testTimeout: 120_000,
    hookTimeout: 120_000,
    // A poll waits for state the page reaches after a request; a loaded machine needs longer than the default second.
    expect: { poll: { timeout: 15_000 } },
    // One Chromium or one desktop window at a time: the machine has two cores.
    fileParallelism: false,
  },
})
