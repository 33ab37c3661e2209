import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { setTokens } from '@/api'
import AuthPage from './AuthPage.vue'

type Route = (request: Request) => Response | Promise<Response>
const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status })

function server(routes: Record<string, Route>) {
  const sent: Request[] = []
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: Request) => {
      sent.push(input.clone())
      const route = routes[`${input.method} ${new URL(input.url).pathname}`]
      return route ? route(input) : json({ detail: 'not found' }, 404)
    }),
  )
  return sent
}

let router: Router
let page: VueWrapper

async function open() {
  const pinia = createPinia()
  setActivePinia(pinia)
  const stub = { template: '<div />' }
  router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/', name: 'Home', component: stub },
      { path: '/auth', name: 'Auth', component: AuthPage },
      { path: '/legal/:doc', component: stub },
    ],
  })
  await router.push('/auth')
  page = mount(AuthPage, { global: { plugins: [pinia, router] } })
}

const title = () => page.get('[data-testid="auth-title"]').text()
const message = () => page.find('[data-testid="auth-message"]')
const telegramButton = () => page.get('[data-testid="telegram-sign-in"]')
const field = (id: string) => page.get<HTMLInputElement>(`#${id}`)

beforeEach(() => {
  localStorage.clear()
  setTokens(null, null)
  vi.spyOn(window, 'open').mockImplementation(() => null)
})
afterEach(() => {
  page?.unmount()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
  vi.useRealTimers()
})

describe('AuthPage e-mail forms', () => {
  it('shows the store text for a wrong password and keeps the form filled in', async () => {
    server({ 'POST /api/v1/auth/signin': () => json({ detail: 'Invalid credentials' }, 401) })
    await open()
    await field('auth-email').setValue('user@vantix.local')
    await field('auth-password').setValue('wrong')
    await page.get('[data-testid="auth-form"]').trigger('submit')
    await flushPromises()
    expect(message().text()).toBe('Неверный email или пароль')
    expect(message().attributes('data-error')).toBe('true')
    expect(field('auth-email').element.value).toBe('user@vantix.local')
  })

  it('signs in and goes home', async () => {
    server({
      'POST /api/v1/auth/signin': () => json({ access_token: 'a', refresh_token: 'r' }),
      'GET /api/v1/users/me': () => json({ id: '1', username: 'u', email: 'u@x', role: 'user' }),
    })
    await open()
    await field('auth-email').setValue('user@vantix.local')
    await field('auth-password').setValue('vantix-demo')
    await page.get('[data-testid="auth-form"]').trigger('submit')
    await flushPromises()
    expect(router.currentRoute.value.name).toBe('Home')
  })

  it('after a sign-up is back in sign-in mode with the fields filled and a green message', async () => {
    server({ 'POST /api/v1/auth/signup': () => json({ id: '2' }, 201) })
    await open()
    await page.get('[data-testid="auth-mode-switch"]').trigger('click')
    expect(title()).toBe('Регистрация')
    await field('auth-username').setValue('neo')
    await field('auth-email').setValue('neo@x.io')
    await field('auth-password').setValue('password1')
    await page.get('[data-testid="auth-form"]').trigger('submit')
    await flushPromises()
    expect(title()).toBe('Вход в аккаунт')
    expect(message().text()).toBe('Регистрация успешна! Теперь войдите в аккаунт.')
    expect(message().attributes('data-error')).toBe('false')
    expect(field('auth-email').element.value).toBe('neo@x.io')
    expect(field('auth-password').element.value).toBe('password1')
  })

  it('empties every field and the message when switching mode twice', async () => {
    server({ 'POST /api/v1/auth/signin': () => json({}, 401) })
    await open()
    await field('auth-email').setValue('a@b.io')
    await field('auth-password').setValue('x')
    await page.get('[data-testid="auth-form"]').trigger('submit')
    await flushPromises()
    await page.get('[data-testid="auth-mode-switch"]').trigger('click')
    await page.get('[data-testid="auth-mode-switch"]').trigger('click')
    expect(message().exists()).toBe(false)
    expect(field('auth-email').element.value).toBe('')
    expect(field('auth-password').element.value).toBe('')
  })
})

describe('AuthPage Telegram sign-in', () => {
  const attempt = () => json({ deep_link: 'https://t.me/vantix_bot?start=s1', session_token: 's1' })

  it('waits through "not_found", ignores presses while waiting, then completes a new account', async () => {
    vi.useFakeTimers()
    const statuses = ['not_found', 'pending', 'linked']
    const sent = server({
      'GET /api/v1/auth/telegram-auth-token': attempt,
      'GET /api/v1/auth/telegram-auth-status': () =>
        json({ status: statuses.shift(), telegram_linked_account_id: 'tg-7' }),
      'POST /api/v1/auth/signup': () => json({ id: '3' }, 201),
    })
    await open()
    await telegramButton().trigger('click')
    await vi.advanceTimersByTimeAsync(2_000)
    expect(telegramButton().text()).toBe('Ожидание подтверждения...')
    expect(telegramButton().attributes('disabled')).toBeDefined()
    await telegramButton().trigger('click')
    await vi.advanceTimersByTimeAsync(4_000)

    expect(sent.filter((r) => r.url.includes('telegram-auth-token'))).toHaveLength(1)
    expect(window.open).toHaveBeenCalledWith('https://t.me/vantix_bot?start=s1', '_blank', 'noopener,noreferrer')
    expect(title()).toBe('Завершение регистрации')
    expect(message().text()).toBe('Введите email и пароль для завершения регистрации.')

    await field('completion-username').setValue('tguser')
    await field('completion-email').setValue('tg@x.io')
    await field('completion-password').setValue('password1')
    await page.get('[data-testid="completion-form"]').trigger('submit')
    await flushPromises()
    expect(await sent.at(-1)!.json()).toEqual({
      email: 'tg@x.io',
      password: 'password1',
      username: 'tguser',
      telegram_linked_account_id: 'tg-7',
    })
    expect(title()).toBe('Вход в аккаунт')
    expect(message().text()).toBe('Регистрация успешна! Нажмите «Войти через Telegram» для входа.')
  })

  it.each([
    [{ status: 'linked' }, 'Не удалось получить идентификатор Telegram для регистрации.'],
    [{ status: 'authorized' }, 'Telegram авторизация не вернула токены. Попробуйте ещё раз.'],
    [{ status: 'expired' }, 'Сессия Telegram истекла. Попробуйте ещё раз.'],
    [{ status: 'weird' }, 'Неизвестный статус Telegram авторизации.'],
  ])('answers %j with its error', async (answer, text) => {
    vi.useFakeTimers()
    server({
      'GET /api/v1/auth/telegram-auth-token': attempt,
      'GET /api/v1/auth/telegram-auth-status': () => json(answer),
    })
    await open()
    await telegramButton().trigger('click')
    await vi.advanceTimersByTimeAsync(2_000)
    expect(message().text()).toBe(text)
    expect(message().attributes('data-error')).toBe('true')
    expect(title()).toBe('Вход в аккаунт')
  })

  it('gives up after 300 undecided polls and can be pressed again', async () => {
    vi.useFakeTimers()
    const sent = server({
      'GET /api/v1/auth/telegram-auth-token': attempt,
      'GET /api/v1/auth/telegram-auth-status': () => json({ status: 'pending' }),
    })
    await open()
    await telegramButton().trigger('click')
    await vi.advanceTimersByTimeAsync(599_000)
    expect(message().text()).toBe('Открываем Telegram...')
    await vi.advanceTimersByTimeAsync(1_000)
    expect(sent.filter((r) => r.url.includes('telegram-auth-status'))).toHaveLength(300)
    expect(message().text()).toBe('Время ожидания Telegram авторизации истекло. Попробуйте ещё раз.')
    expect(telegramButton().text()).toBe('Войти через Telegram')
    expect(telegramButton().attributes('disabled')).toBeUndefined()
  })

  it('shows the start failure when no attempt is handed out', async () => {
    server({ 'GET /api/v1/auth/telegram-auth-token': () => json({ detail: 'bot down' }, 503) })
    await open()
    await telegramButton().trigger('click')
    await flushPromises()
    expect(message().text()).toBe('Не удалось начать авторизацию через Telegram. Попробуйте ещё раз.')
  })

  it('signs in with the tokens of an authorised attempt', async () => {
    vi.useFakeTimers()
    server({
      'GET /api/v1/auth/telegram-auth-token': attempt,
      'GET /api/v1/auth/telegram-auth-status': () =>
        json({ status: 'authorized', tokens: { access_token: 'tg-a', refresh_token: 'tg-r' } }),
      'GET /api/v1/users/me': () => json({ id: '1', username: 'u', email: 'u@x', role: 'user' }),
    })
    await open()
    await telegramButton().trigger('click')
    await vi.advanceTimersByTimeAsync(2_000)
    expect(localStorage.getItem('access_token')).toBe('tg-a')
    expect(router.currentRoute.value.name).toBe('Home')
  })
})
