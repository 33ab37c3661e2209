import { execFileSync } from 'node:child_process'

// Debian's Python, which has python3-xlib (bootstrap installs it).
const python = '/usr/bin/python3'

// Looks the top-level window up by its exact title, then runs `action` on it as
// `w` (with `d` the display and `X` the constants).
function onWindow(title: string, action: string): string {
  const script = `
import sys
from Xlib import display, X, protocol
d = display.Display()
def find(w):
    if w.get_wm_name() == sys.argv[1]:
        return w
    for child in w.query_tree().children:
        found = find(child)
        if found:
            return found
w = find(d.screen().root)
if not w:
    sys.exit('no window titled ' + sys.argv[1])
${action}
d.sync()
`
  return execFileSync(python, ['-c', script, title], { encoding: 'utf8' })
}

// Asks the window to close, as the title bar's close button does.
export function requestClose(title: string): void {
  onWindow(
    title,
    `w.send_event(protocol.event.ClientMessage(window=w, client_type=d.intern_atom('WM_PROTOCOLS'),
    data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0])))`,
  )
}

// Moves and sizes the window's outer frame, as a user dragging it would.
export function placeWindow(title: string, x: number, y: number, width: number, height: number): void {
  onWindow(title, `w.configure(x=${x}, y=${y}, width=${width}, height=${height})`)
}

// The window's place and size on the screen, as the X server has them.
export function windowGeometry(title: string): { x: number; y: number; width: number; height: number } {
  const [x, y, width, height] = onWindow(
    title,
    `g = w.get_geometry()
p = d.screen().root.translate_coords(w, 0, 0)
print(p.x, p.y, g.width, g.height)`,
  )
    .trim()
    .split(' ')
    .map(Number)
  return { x: x!, y: y!, width: width!, height: height! }
}

// The whole X screen, the window and the status area included.
export function screenshot(file: string): void {
  execFileSync('import', ['-display', process.env.DISPLAY ?? '', '-window', 'root', file])
}

export type PointerStep = { move: [number, number] } | { button: 'press' | 'release' } | { key: string }

// Real input through the XTest extension, at points of the window's client area. The
// shell sees it as a user's (a native drag needs the button really held, which input
// sent through the DevTools protocol never reaches).
export function realInput(title: string, steps: PointerStep[]): void {
  const lines = steps.map((step) => {
    if ('move' in step) return `xtest.fake_input(d, X.MotionNotify, x=origin.x + ${step.move[0]}, y=origin.y + ${step.move[1]})`
    if ('button' in step) return `xtest.fake_input(d, X.Button${step.button === 'press' ? 'Press' : 'Release'}, 1)`
    return `xtest.fake_input(d, X.KeyPress, d.keysym_to_keycode(XK.string_to_keysym('${step.key}')))\nxtest.fake_input(d, X.KeyRelease, d.keysym_to_keycode(XK.string_to_keysym('${step.key}')))`
  })
  onWindow(
    title,
    `from Xlib import XK
from Xlib.ext import xtest
origin = d.screen().root.translate_coords(w, 0, 0)
${lines.join('\nd.sync()\n')}`,
  )
}
