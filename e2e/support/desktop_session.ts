import fs from 'node:fs'
import { afterAll, beforeAll } from 'vitest'
import { startDesktop, type Desktop, type DesktopOptions } from './desktop'
import { artifactsDir } from './paths'
import { startService, type Service, type ServiceOptions } from './service'

export interface DesktopSession {
  service: Service
  desktop: Desktop
}

export interface DesktopSessionOptions {
  service?: ServiceOptions
  /** Set-up that needs the running service, before the app starts; gives the app's further options. */
  prepare?: (service: Service) => DesktopOptions | Promise<DesktopOptions>
}

/** The app's options with its API and web origins on `service`. */
export function pointedAt(service: Service, options: DesktopOptions = {}): DesktopOptions {
  return { ...options, env: { VANTIX_API_ORIGIN: service.origin, VANTIX_WEB_ORIGIN: service.origin, ...options.env } }
}

/**
 * One reference service and one desktop window pointed at it for the test file, both ended
 * after it; filled in, with the page's document loaded, before the first test.
 */
export function useServiceAndDesktop(options: DesktopSessionOptions = {}): DesktopSession {
  const session = {} as DesktopSession
  beforeAll(async () => {
    session.service = await startService(options.service)
    session.desktop = await startDesktop(pointedAt(session.service, await options.prepare?.(session.service)))
    await session.desktop.page.waitForLoadState('domcontentloaded')
    fs.mkdirSync(artifactsDir, { recursive: true })
  })
  afterAll(async () => {
    await session.desktop?.stop()
    await session.service?.stop()
  })
  return session
}
