import { describe, expect, it } from 'vitest'
import { defineComponent, h, nextTick } from 'vue'
import { mount } from '@vue/test-utils'
import { Dialog, DialogContent, DialogTitle } from './index'

describe('DialogContent', () => {
  it('puts the attributes it is given on the dialog panel, not on the portal', async () => {
    const Host = defineComponent(() => () =>
      h(Dialog, { open: true }, () =>
        h(DialogContent, { 'data-testid': 'host-dialog' }, () => h(DialogTitle, () => 'Заголовок')),
      ),
    )
    const wrapper = mount(Host, { attachTo: document.body })
    await nextTick()
    const panel = document.body.querySelector('[data-testid="host-dialog"]')
    expect(panel?.getAttribute('role')).toBe('dialog')
    expect(panel?.textContent).toContain('Заголовок')
    wrapper.unmount()
  })
})
