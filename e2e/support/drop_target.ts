import path from 'node:path'
import { repoRoot } from './paths'
import { start, waitFor, WaitFutile, type Started } from './process'

const script = path.join(repoRoot, 'e2e/support/xdnd_drop_target.py')

export interface DropTarget extends Started {
  /** Where the window lies on the X screen. */
  x: number
  y: number
  width: number
  height: number
  /** The types the drag offered, once the pointer has carried one over the window. */
  offered: () => string[] | undefined
  /** The text/uri-list a drop handed over, once one has. */
  dropped: () => string | undefined
}

function lineAfter(output: string, word: string): string | undefined {
  const line = output.split('\n').find((l) => l.startsWith(`${word} `))
  return line?.slice(word.length + 1)
}

// Opens a separate X11 program's window at the given place of the screen that takes
// file drops over XDND, as a music program does, and reports what reached it.
export async function startDropTarget(x: number, y: number, width: number, height: number): Promise<DropTarget> {
  const proc = start('/usr/bin/python3', [script, String(x), String(y), String(width), String(height)], process.env)
  await waitFor('the drop target window', async () => {
    if (proc.child.exitCode !== null) throw new WaitFutile(`the drop target ended:\n${proc.output()}`)
    return proc.output().split('\n').includes('ready') || undefined
  })
  return {
    ...proc,
    x,
    y,
    width,
    height,
    offered: () => lineAfter(proc.output(), 'over')?.split(' '),
    dropped: () => {
      const json = lineAfter(proc.output(), 'dropped')
      return json === undefined ? undefined : (JSON.parse(json) as string)
    },
  }
}
