import { invoke } from './bridge'

/** The operating system's name as the shell reports it ("linux", "macos", …). */
export function platform(): Promise<string> {
  return invoke<string>('os|platform')
}

export function arch(): Promise<string> {
  return invoke<string>('os|arch')
}

export function locale(): Promise<string | null> {
  return invoke<string | null>('os|locale')
}
