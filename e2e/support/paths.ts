import { fileURLToPath } from 'node:url'
import path from 'node:path'

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..')
export const buildDir = process.env.VANTIX_BUILD_DIR ?? path.join(repoRoot, 'build')
export const binDir = path.join(buildDir, 'bin')
export const webRoot = path.join(buildDir, 'ui-dist')
export const artifactsDir = path.join(buildDir, 'e2e-artifacts')
