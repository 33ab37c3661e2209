interface ShellBridge {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>
}

declare global {
  interface Window {
    __VANTIX_SHELL__?: ShellBridge
  }
}

/** Calls a native command or a "facility|operation"; rejects with the shell's one error text. */
export function invoke<T>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = typeof window === 'undefined' ? undefined : window.__VANTIX_SHELL__
  if (!bridge) return Promise.reject(new Error(`${name}: not running in the desktop shell`))
  return bridge.invoke(name, args) as Promise<T>
}
