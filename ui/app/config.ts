// Deployment settings: injected by the desktop host, else fixed at build time.
export interface AppConfig {
  apiOrigin: string
  webOrigin: string
  analyticsCounterId: string
  siteVerification: string
  campaignTag: string
  storageOrigin: string
  channelHandles: string[]
  operatorEmail: string
}

declare global {
  interface Window {
    __VANTIX_CONFIG__?: Partial<AppConfig>
  }
}

function fromBuild(): AppConfig {
  const env = import.meta.env
  return {
    apiOrigin: env.VITE_API_ORIGIN ?? '',
    webOrigin: env.VITE_WEB_ORIGIN ?? '',
    analyticsCounterId: env.VITE_ANALYTICS_COUNTER_ID ?? '',
    siteVerification: env.VITE_SITE_VERIFICATION ?? '',
    campaignTag: env.VITE_CAMPAIGN_TAG ?? '',
    storageOrigin: env.VITE_STORAGE_ORIGIN ?? '',
    channelHandles: (env.VITE_CHANNEL_HANDLES ?? '').split(',').filter(Boolean),
    operatorEmail: env.VITE_OPERATOR_EMAIL ?? '',
  }
}

export const config: AppConfig = {
  ...fromBuild(),
  ...(typeof window === 'undefined' ? {} : window.__VANTIX_CONFIG__),
}

/** The service's public address: the configured one, else the page's own origin. */
export function webOrigin(): string {
  return config.webOrigin || (typeof window === 'undefined' ? '' : window.location.origin)
}
