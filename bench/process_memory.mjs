// Memory of a process tree as /proc reports it: PSS (shared pages split among the
// processes that map them) and RSS, per process and summed, for the benchmarks.
import fs from 'node:fs'
import path from 'node:path'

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

/** The PSS and RSS (MiB) of `pid` and every process below it, and each process's kind and share. */
export function treeMemory(pid) {
  const processes = processTree(pid).map(({ pid: p, kind }) => ({ kind, ...memoryOf(p) }))
  return {
    processes,
    pss: processes.reduce((sum, p) => sum + p.pss, 0),
    rss: processes.reduce((sum, p) => sum + p.rss, 0),
  }
}
