import { readdirSync, readFileSync } from 'node:fs'
import { join, relative, resolve } from 'node:path'
import { describe, expect, it } from 'vitest'

// The host grants the page exactly the facility operations the UI calls: any script in the page
// can call a grant, so a grant nobody calls is an opening, and a call without a grant a broken
// feature. Both lists are read from the sources themselves.

const uiRoot = resolve(__dirname, '..')
const permissionTable = resolve(uiRoot, '../src/shell/access/permission_table.cpp')

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name)
    if (entry.isDirectory()) return ['node_modules', 'dist', 'shell', 'public'].includes(entry.name) ? [] : sources(path)
    return /\.(ts|vue)$/.test(entry.name) && !entry.name.endsWith('.test.ts') ? [path] : []
  })
}

/** "module.export" for every shell wrapper the rest of the UI imports, statically or lazily. */
function importedWrappers(): Map<string, string[]> {
  const used = new Map<string, string[]>()
  const forms = [
    /import\s*\{([^}]*)\}\s*from\s*'@\/shell\/(\w+)'/g,
    /const\s*\{([^}]*)\}\s*=\s*await\s+import\('@\/shell\/(\w+)'\)/g,
  ]
  for (const file of sources(uiRoot)) {
    const text = readFileSync(file, 'utf8')
    for (const form of forms) {
      for (const [, names, module] of text.matchAll(form)) {
        for (const name of names!.split(',').map((n) => n.trim().split(/\s+as\s+/)[0]!)) {
          // A type import invokes nothing.
          if (!name || name.startsWith('type ')) continue
          const key = `${module}.${name}`
          used.set(key, [...(used.get(key) ?? []), relative(uiRoot, file)])
        }
      }
    }
  }
  return used
}

/** The bridge names each exported function of a shell module invokes, following calls between them. */
function invokedBy(module: string): Map<string, Set<string>> {
  const text = readFileSync(join(uiRoot, 'shell', `${module}.ts`), 'utf8')
  const bodies = new Map<string, string>()
  for (const part of text.split(/^(?=export )/m)) {
    const name = /^export (?:(?:async )?function|const) (\w+)/.exec(part)?.[1]
    if (name) bodies.set(name, part)
  }
  const direct = (body: string) => new Set([...body.matchAll(/invoke(?:<[^>]*>)?\(\s*'([^']+)'/g)].map((m) => m[1]!))
  const result = new Map<string, Set<string>>()
  const collect = (name: string, seen: Set<string>): Set<string> => {
    const names = direct(bodies.get(name)!)
    for (const other of bodies.keys()) {
      if (other !== name && !seen.has(other) && new RegExp(`\\b${other}\\(`).test(bodies.get(name)!)) {
        for (const invoked of collect(other, new Set([...seen, name]))) names.add(invoked)
      }
    }
    return names
  }
  for (const name of bodies.keys()) result.set(name, collect(name, new Set()))
  return result
}

function grantedOperations(): string[] {
  return [...readFileSync(permissionTable, 'utf8').matchAll(/"([a-z_]+\|[a-z_]+)"sv/g)].map((m) => m[1]!).sort()
}

describe('the grants of the main window', () => {
  it('are exactly the facility operations the UI calls', () => {
    const called = new Map<string, string[]>()
    for (const [wrapper, files] of importedWrappers()) {
      const [module, name] = wrapper.split('.') as [string, string]
      const invoked = invokedBy(module).get(name)
      expect(invoked, `${wrapper} is not an export of ui/shell/${module}.ts`).toBeDefined()
      for (const operation of invoked!) {
        if (operation.includes('|')) called.set(operation, [...(called.get(operation) ?? []), ...files])
      }
    }
    const granted = grantedOperations()
    expect(granted.length).toBeGreaterThan(0)
    expect([...called.keys()].sort(), JSON.stringify(Object.fromEntries(called), null, 1)).toEqual(granted)
  })
})
