import fs from 'node:fs'
import path from 'node:path'
import { runSql } from './service_db'
import type { Service } from './service'
import { silentWav } from './wav'

/**
 * Twenty minutes, longer than any test runs: the demo files end within two seconds, often before
 * a check on a loaded machine has read the sound.
 */
export const LONG_AUDIO_SECONDS = 1200
const LONG_FILE_KEY = 'e2e/long_silence.wav'

// Points the samples chosen by the SQL condition `where` at one long silent WAV, stored as an object of the service.
export function giveLongAudio(service: Service, where: string): void {
  giveAudio(service, where, LONG_FILE_KEY, () => silentWav(8000 * LONG_AUDIO_SECONDS), LONG_AUDIO_SECONDS)
}

/** Points the samples chosen by `where` at the WAV `make()` gives, stored once as the service's object `key`. */
export function giveAudio(service: Service, where: string, key: string, make: () => Buffer, seconds: number): void {
  const file = path.join(service.dataDir, 'storage', key)
  if (!fs.existsSync(file)) {
    fs.mkdirSync(path.dirname(file), { recursive: true })
    fs.writeFileSync(file, make())
    runSql(
      service,
      `INSERT INTO objects (key, content_type, size, owner_id, created_at)
         SELECT '${key}', 'audio/wav', ${fs.statSync(file).size}, owner_id, created_at FROM objects LIMIT 1;`,
    )
  }
  runSql(service, `UPDATE samples SET file_path = '${key}', duration_seconds = ${seconds} WHERE ${where};`)
}
