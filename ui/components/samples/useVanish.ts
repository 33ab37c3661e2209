import { tryOnScopeDispose } from '@vueuse/core'

interface Particle {
  x: number
  y: number
  r: number
  color: string
}

const CANVAS_SIZE = 800
const SWEEP_STEP = 8

// Turns the drawn text into pixel particles that scatter and shrink as a sweep moves
// from right to left; resolves when the last particle is gone.
export function useVanish() {
  let frame = 0

  function sample(canvas: HTMLCanvasElement, text: string, font: string): Particle[] {
    const ctx = canvas.getContext('2d')
    if (!ctx) return []
    canvas.width = CANVAS_SIZE
    canvas.height = CANVAS_SIZE
    ctx.clearRect(0, 0, CANVAS_SIZE, CANVAS_SIZE)
    ctx.font = font
    ctx.fillStyle = '#FFF'
    ctx.fillText(text, 16, 40)
    const data = ctx.getImageData(0, 0, CANVAS_SIZE, CANVAS_SIZE).data
    const particles: Particle[] = []
    for (let y = 0; y < CANVAS_SIZE; y++) {
      for (let x = 0; x < CANVAS_SIZE; x++) {
        const i = (y * CANVAS_SIZE + x) * 4
        if (data[i] !== 0 && data[i + 1] !== 0 && data[i + 2] !== 0) {
          particles.push({ x, y, r: 1, color: `rgba(${data[i]}, ${data[i + 1]}, ${data[i + 2]}, ${data[i + 3] / 255})` })
        }
      }
    }
    return particles
  }

  function run(canvas: HTMLCanvasElement, text: string, font: string): Promise<void> {
    cancelAnimationFrame(frame)
    let particles = sample(canvas, text, font)
    const ctx = canvas.getContext('2d')
    if (!ctx || !particles.length) return Promise.resolve()
    let sweep = particles.reduce((max, p) => Math.max(max, p.x), 0)
    return new Promise((resolve) => {
      const step = () => {
        const next: Particle[] = []
        for (const p of particles) {
          if (p.x < sweep) {
            next.push(p)
            continue
          }
          if (p.r <= 0) continue
          p.x += Math.random() > 0.5 ? 1 : -1
          p.y += Math.random() > 0.5 ? 1 : -1
          p.r -= 0.05 * Math.random()
          if (p.r > 0) next.push(p)
        }
        particles = next
        ctx.clearRect(sweep, 0, CANVAS_SIZE, CANVAS_SIZE)
        for (const p of particles) {
          if (p.x < sweep) continue
          ctx.fillStyle = p.color
          ctx.fillRect(p.x, p.y, p.r, p.r)
        }
        sweep -= SWEEP_STEP
        if (particles.length) frame = requestAnimationFrame(step)
        else {
          frame = 0
          resolve()
        }
      }
      frame = requestAnimationFrame(step)
    })
  }

  tryOnScopeDispose(() => cancelAnimationFrame(frame))

  return { run }
}
