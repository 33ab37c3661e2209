// Canvases of rows that scrolled away, kept for the rows that scroll in: a new canvas and its
// drawing context cost more to create than the bars drawn into them.
const POOL_SIZE = 48
const pool: HTMLCanvasElement[] = []

export function takeCanvas(): HTMLCanvasElement {
  return pool.pop() ?? document.createElement('canvas')
}

/** Detaches the canvas and keeps it, blank, for another row. */
export function giveBackCanvas(canvas: HTMLCanvasElement) {
  canvas.remove()
  if (pool.length >= POOL_SIZE) return
  // Blank, so that a row taking it shows nothing of this one before it draws its own bars.
  canvas.getContext('2d')?.clearRect(0, 0, canvas.width, canvas.height)
  pool.push(canvas)
}
