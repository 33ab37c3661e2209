import type { Locator, Page } from 'playwright-core'

/** The first administrators' toast holding the text. */
export function adminToast(page: Page, text: string): Locator {
  return page.locator('[data-testid="admin-toasts"] [role="status"]', { hasText: text }).first()
}
