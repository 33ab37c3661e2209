import { config, webOrigin } from '@/app/config'

/** The operator's contact address and the service's address that the legal texts name. */
export function legalContacts() {
  const site = webOrigin()
  return {
    email: config.operatorEmail,
    site,
    siteHost: site.replace(/^https?:\/\//, ''),
  }
}
