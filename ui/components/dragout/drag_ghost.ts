const GHOST_SIZE = 72
const GHOST_OFFSET = GHOST_SIZE / 2

// One ghost for the whole page: a new drag replaces whatever an earlier one left.
let ghost: HTMLElement | null = null

export function createGhost(x: number, y: number, coverUrl: string | null): void {
  removeGhost()
  const element = document.createElement('div')
  element.dataset.dragGhost = ''
  Object.assign(element.style, {
    position: 'fixed',
    zIndex: '999999',
    pointerEvents: 'none',
    width: `${GHOST_SIZE}px`,
    height: `${GHOST_SIZE}px`,
    borderRadius: '10px',
    overflow: 'hidden',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    boxShadow: '0 4px 16px rgba(0,0,0,0.5)',
    background: '#18181b',
    opacity: '0.92',
  })
  if (coverUrl) {
    const image = document.createElement('img')
    image.src = coverUrl
    Object.assign(image.style, { width: '100%', height: '100%', objectFit: 'cover' })
    element.appendChild(image)
  } else {
    element.textContent = '♪'
    Object.assign(element.style, { fontSize: '28px', color: '#a1a1aa' })
  }
  document.body.appendChild(element)
  ghost = element
  moveGhost(x, y)
}

export function moveGhost(x: number, y: number): void {
  if (!ghost) return
  ghost.style.left = `${x - GHOST_OFFSET}px`
  ghost.style.top = `${y - GHOST_OFFSET}px`
}

export function removeGhost(): void {
  ghost?.remove()
  ghost = null
}
