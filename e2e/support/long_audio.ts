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
  const file = path.join(service.dataDir, 'storage', LONG_FILE_KEY)
  if (!fs.existsSync(file)) {
    fs.mkdirSync(path.dirname(file), { recursive: true })
    fs.writeFileSync(file, silentWav(8000 * LONG_AUDIO_SECONDS))
    runSql(
      service,
      `INSERT INTO objects (key, content_type, size, owner_id, created_at)
         SELECT '${LONG_FILE_KEY}', 'audio/wav', ${fs.statSync(file).size}, owner_id, created_at FROM objects LIMIT 1;`,
    )
  }
  runSql(service, `UPDATE samples SET file_path = '${LONG_FILE_KEY}', duration_seconds = ${LONG_AUDIO_SECONDS} WHERE ${where};`)
}
