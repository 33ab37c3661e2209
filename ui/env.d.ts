/// <reference types="vite/client" />
declare module '*.vue' {
  import type { DefineComponent } from 'vue'
  const component: DefineComponent<object, object, unknown>
  export default component
}

interface ImportMetaEnv {
  readonly VITE_API_ORIGIN?: string
  readonly VITE_WEB_ORIGIN?: string
  readonly VITE_ANALYTICS_COUNTER_ID?: string
  readonly VITE_SITE_VERIFICATION?: string
  readonly VITE_CAMPAIGN_TAG?: string
  readonly VITE_STORAGE_ORIGIN?: string
  readonly VITE_CHANNEL_HANDLES?: string
  readonly VITE_OPERATOR_EMAIL?: string
}
