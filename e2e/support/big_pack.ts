import { runSql } from './service_db'
import type { Service } from './service'

export interface BigPack {
  id: string
  title: string
  sampleTitles: string[]
}

// A published pack of `count` samples made from the files of a demo pack, for whole-pack
// downloads; the demo catalogue's packs are far smaller.
export function addBigPack(service: Service, count = 120, source = 'Midnight Trap Drums'): BigPack {
  const id = '00000000-0000-4000-8000-00000000b120'
  const title = `Big Pack ${count}`
  runSql(
    service,
    `INSERT INTO packs(id, title, description, cover_path, owner_id, moderation_status, created_at)
       SELECT '${id}', '${title}', 'Many samples', cover_path, owner_id, 'approved', created_at FROM packs WHERE title = '${source}';
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count}),
       src AS (SELECT *, row_number() OVER (ORDER BY seq) - 1 AS k, count(*) OVER () AS total
               FROM samples WHERE pack_seq = (SELECT seq FROM packs WHERE title = '${source}'))
     INSERT INTO samples(id, title, sample_type, bpm, key, duration_seconds, peaks, file_path, filename, pack_seq,
                         owner_id, processing_status, created_at)
       SELECT printf('00000000-0000-4000-8000-%012d', n.i), printf('Big_Sample_%03d', n.i), sample_type, bpm, key,
              duration_seconds, peaks, file_path, printf('Big_Sample_%03d', n.i) || substr(file_path, instr(file_path, '.')),
              (SELECT seq FROM packs WHERE id = '${id}'), owner_id, 'ready', created_at
       FROM n JOIN src ON src.k = (n.i - 1) % src.total;`,
  )
  return { id, title, sampleTitles: Array.from({ length: count }, (_, i) => `Big_Sample_${String(i + 1).padStart(3, '0')}`) }
}
