import { execFileSync } from 'node:child_process'
import fs from 'node:fs'
import path from 'node:path'
import type { Service } from './service'

function databaseFile(service: Service): string {
  const file = fs.readdirSync(service.dataDir).find((name) => /\.(db|sqlite3?)$/.test(name))
  if (!file) throw new Error(`no database in ${service.dataDir}`)
  return path.join(service.dataDir, file)
}

// Changes the running service's data directly, for states the REST interface cannot reach
// (a linked Telegram account, a channel subscription, a pack of many samples).
export function runSql(service: Service, sql: string): string {
  return execFileSync('sqlite3', ['-cmd', '.timeout 5000', databaseFile(service), sql], { encoding: 'utf8' })
}
