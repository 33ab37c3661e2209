import { useLocalStorage } from '@vueuse/core'

export const CONSENT_KEY = 'cookie_consent'

/** Whether the cookie notice was accepted; a missing flag reads, and is stored, as "false". */
export function useConsentFlag() {
  return useLocalStorage(CONSENT_KEY, false, { writeDefaults: true })
}
