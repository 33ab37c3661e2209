import type { HtmlTagDescriptor, Plugin } from 'vite'
import { ANALYTICS_FRAME_PATH } from '../app/analytics/analytics_frame.ts'

export interface AnalyticsCounterSettings {
  /** The counter's number; empty leaves the counter out of the page. */
  counterId: string
  /** The analytics service's site-verification value; empty leaves the tag out. */
  siteVerification: string
  scriptUrl: string
  pixelUrl: string
}

export const DEFAULT_SCRIPT_URL = 'https://mc.yandex.ru/metrika/tag.js'
export const DEFAULT_PIXEL_URL = 'https://mc.yandex.ru/watch/'

function escapeAttribute(value: string): string {
  return value.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
}

/** The counter's stand-by `ym` and its script tag, for a counter number held in `id`. */
function counterLoader(): string {
  return `w.ym = w.ym || function () { (w.ym.a = w.ym.a || []).push(arguments); };
  w.ym.l = Date.now();
  var src = scriptUrl + '?id=' + id;
  var present = Array.prototype.some.call(d.scripts, function (s) { return s.src === src; });
  if (!present) {
    var tag = d.createElement('script');
    tag.async = true;
    tag.src = src;
    d.head.appendChild(tag);
  }`
}

/** The counter's init call, reporting the page at `url` reached from `referrer` (script expressions). */
function counterInit(referrer: string, url: string): string {
  return `w.ym(id, 'init', {
    ssr: true,
    webvisor: true,
    clickmap: true,
    ecommerce: 'dataLayer',
    referrer: ${referrer},
    url: ${url},
    accurateTrackBounce: true,
    trackLinks: true
  });`
}

/**
 * The counter's set-up, run by the entry page before the interface starts. The desktop host
 * may name another counter at run time through its injected configuration.
 */
export function counterScript(settings: AnalyticsCounterSettings): string {
  return `(function (w, d, scriptUrl, buildId) {
  var configured = (w.__VANTIX_CONFIG__ || {}).analyticsCounterId;
  var id = Number(/^[0-9]+$/.test(configured || '') ? configured : buildId);
  ${counterLoader()}
  ${counterInit('d.referrer', 'w.location.href')}
})(window, document, ${JSON.stringify(settings.scriptUrl)}, ${JSON.stringify(settings.counterId)});`
}

/**
 * The page of the desktop app's analytics frame. The desktop window holds the bridge, so the
 * counter's outside script runs here instead, in a frame of another origin: the frame's address
 * carries the counter number, the app's origin and the page reported, and the app then posts it
 * the goals it reaches. It takes messages from its parent at the app's origin only.
 */
export function analyticsFramePage(settings: AnalyticsCounterSettings): string {
  return `<!doctype html>
<html><head><meta charset="UTF-8" /><title>analytics</title></head><body><script>
(function (w, d, scriptUrl) {
  var params = new URLSearchParams(w.location.search);
  var id = Number(params.get('id'));
  var app = params.get('app');
  if (!id || !app) return;
  ${counterLoader()}
  ${counterInit("params.get('referrer') || ''", "params.get('url') || ''")}
  w.addEventListener('message', function (event) {
    if (event.source !== w.parent || event.origin !== app) return;
    var goal = event.data && event.data.goal;
    if (typeof goal === 'string') w.ym(id, 'reachGoal', goal);
  });
})(window, document, ${JSON.stringify(settings.scriptUrl)});
</script></body></html>
`
}

/** The tags the entry page carries for the configured counter; none when nothing is configured. */
export function counterTags(settings: AnalyticsCounterSettings): HtmlTagDescriptor[] {
  const tags: HtmlTagDescriptor[] = []
  if (settings.siteVerification) {
    tags.push({ tag: 'meta', attrs: { name: 'yandex-verification', content: settings.siteVerification } })
  }
  if (!settings.counterId) return tags
  if (!/^[0-9]+$/.test(settings.counterId)) {
    throw new Error(`analytics counter id must be a number, got "${settings.counterId}"`)
  }
  tags.push({ tag: 'script', children: counterScript(settings), injectTo: 'head' })
  const pixel = `<div><img src="${escapeAttribute(settings.pixelUrl + settings.counterId)}" style="position:absolute; left:-9999px;" alt="" /></div>`
  tags.push({ tag: 'noscript', children: pixel, injectTo: 'body' })
  return tags
}

/** Reads the settings from the build's environment (VITE_ANALYTICS_COUNTER_ID and the others). */
export function settingsFromEnv(env: Record<string, string | undefined>): AnalyticsCounterSettings {
  return {
    counterId: env.VITE_ANALYTICS_COUNTER_ID ?? '',
    siteVerification: env.VITE_SITE_VERIFICATION ?? '',
    scriptUrl: env.VITE_ANALYTICS_SCRIPT_URL || DEFAULT_SCRIPT_URL,
    pixelUrl: env.VITE_ANALYTICS_PIXEL_URL || DEFAULT_PIXEL_URL,
  }
}

/**
 * Adds the analytics counter, its pixel and the site-verification tag to the entry page, and the
 * desktop app's analytics frame beside it.
 */
export function analyticsCounter(): Plugin {
  let settings = settingsFromEnv({})
  return {
    name: 'vantix-analytics-counter',
    configResolved: (resolved) => {
      settings = settingsFromEnv(resolved.env)
    },
    transformIndexHtml: () => counterTags(settings),
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: ANALYTICS_FRAME_PATH.slice(1), source: analyticsFramePage(settings) })
    },
  }
}
