import { fileURLToPath, URL } from 'node:url'
import { defineConfig } from 'vitest/config'
import vue from '@vitejs/plugin-vue'
import tailwindcss from '@tailwindcss/vite'
import { analyticsCounter } from './vite-plugins/analytics_counter.ts'

export default defineConfig({
  plugins: [vue(), tailwindcss(), analyticsCounter()],
  resolve: {
    alias: { '@': fileURLToPath(new URL('./', import.meta.url)) },
  },
  server: { port: 5173, strictPort: true },
  // The desktop web view is Chromium 102: lower modern CSS (oklch, color-mix, nesting) for it.
  build: { outDir: 'dist', emptyOutDir: true, target: 'chrome102', cssTarget: 'chrome102' },
  test: {
    environment: 'happy-dom',
    environmentOptions: { happyDOM: { url: 'http://127.0.0.1:4173/' } },
    // The first test of a file compiles the lazily loaded pages it visits.
    testTimeout: 20_000,
    include: ['**/*.test.ts'],
    exclude: ['node_modules/**', 'dist/**'],
  },
})
