// Memory of a process tree as /proc reports it: PSS (shared pages split among the
// processes that map them) and RSS, per process and summed, for the benchmarks.
import fs from 'node:fs'
import path from 'node:path'

const PAGE = 4096
// A pagemap entry: bit 63 says the page is resident, bits 0-54 are its frame number.
const FRAME_MASK = (1n << 55n) - 1n

// `pid` and every process below it, each with its kind.
function processTree(pid) {
  const children = new Map()
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8')
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)])
    } catch {
      /* gone */
    }
  }
  const tree = []
  const visit = (p, parentKind) => {
    const kind = processKind(p, parentKind)
    tree.push({ pid: p, kind })
    for (const child of children.get(p) ?? []) visit(child, kind)
  }
  visit(pid, '')
  return tree
}

// What a Chromium-based process is: its --type (a zygote's forks keep the zygote's command
// line, so those count as renderers), or "browser" for the main one.
function processKind(pid, parentKind) {
  try {
    const line = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ')
    const type = /--type=(\S+)/.exec(line)?.[1]
    if (type === 'zygote' && parentKind === 'zygote') return 'renderer (zygote fork)'
    if (type === 'utility') return `utility ${/--utility-sub-type=(\S+)/.exec(line)?.[1] ?? ''}`.trim()
    return type ?? `browser (${path.basename(line.split(' ')[0])})`
  } catch {
    return 'gone'
  }
}

// Proportional and resident memory of one process, in MiB (shared pages split among their users).
function memoryOf(pid) {
  try {
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8')
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) / 1024
    return { pss: field('Pss'), rss: field('Rss') }
  } catch {
    return { pss: 0, rss: 0 }
  }
}

// PSS (MiB) of one process by what its mappings hold: shared memory (the engine's decoded-image
// and tile caches live there), anonymous memory (the heaps) and files (code and data).
function mappingsOf(pid) {
  const split = { shared: 0, anonymous: 0, files: 0 }
  let kind = 'files'
  try {
    for (const line of fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
      const mapping = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line)
      if (mapping) {
        const name = mapping[1]
        kind = name.startsWith('/dev/shm/') || name.startsWith('/memfd:') ? 'shared' : name === '' || name.startsWith('[') ? 'anonymous' : 'files'
      } else if (line.startsWith('Pss:')) split[kind] += Number(line.split(/\s+/)[1]) / 1024
    }
  } catch {
    /* gone */
  }
  return split
}

// The page frames a process has resident, or null where the kernel hides them (not root).
function residentFrames(pid) {
  const ranges = []
  let fd
  try {
    for (const line of fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
      const range = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line)
      if (range) ranges.push({ start: parseInt(range[1], 16), end: parseInt(range[2], 16), rss: 0 })
      else if (line.startsWith('Rss:')) ranges.at(-1).rss = Number(line.split(/\s+/)[1])
    }
    fd = fs.openSync(`/proc/${pid}/pagemap`, 'r')
    const frames = []
    for (const { start, end, rss } of ranges) {
      if (rss === 0) continue
      const entries = Buffer.alloc(((end - start) / PAGE) * 8)
      fs.readSync(fd, entries, 0, entries.length, (start / PAGE) * 8)
      for (let at = 0; at < entries.length; at += 8) {
        const entry = entries.readBigUInt64LE(at)
        if (entry >> 63n) frames.push(Number(entry & FRAME_MASK))
      }
    }
    return frames.some((frame) => frame !== 0) ? frames : null
  } catch {
    return null
  } finally {
    if (fd !== undefined) fs.closeSync(fd)
  }
}

/**
 * The tree's PSS (MiB) as if it ran alone: each resident page split among the tree's own processes
 * only. Plain PSS also splits the engine's libraries with every other process mapping them (another
 * instance of the same engine, above all), so it falls as the machine gets busier. Null without root.
 */
export function treeMemoryAlone(pid) {
  const framesOf = processTree(pid).map(({ pid: p }) => residentFrames(p))
  if (framesOf.some((frames) => frames === null)) return null
  const mappers = new Map()
  for (const frames of framesOf) for (const frame of frames) mappers.set(frame, (mappers.get(frame) ?? 0) + 1)
  let pages = 0
  for (const frames of framesOf) for (const frame of frames) pages += 1 / mappers.get(frame)
  return (pages * PAGE) / 2 ** 20
}

/**
 * The PSS and RSS (MiB) of `pid` and every process below it, and each process's kind, share and,
 * with `split`, its PSS by kind of mapping.
 */
export function treeMemory(pid, { split = false } = {}) {
  const processes = processTree(pid).map(({ pid: p, kind }) => ({ kind, ...memoryOf(p), ...(split ? { mappings: mappingsOf(p) } : {}) }))
  return {
    processes,
    pss: processes.reduce((sum, p) => sum + p.pss, 0),
    rss: processes.reduce((sum, p) => sum + p.rss, 0),
  }
}
