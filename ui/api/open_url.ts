import { isDesktop } from '@/shell/desktop'

/** Opens an outside address: the system's handler in the desktop shell, a new tab in a browser. */
export async function openUrl(url: string): Promise<void> {
  if (isDesktop) {
    const { openWithSystem } = await import('@/shell/opener')
    await openWithSystem(url)
    return
  }
  window.open(url, '_blank', 'noopener,noreferrer')
}
