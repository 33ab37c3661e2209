// Retires any earlier, caching service worker of this site: it takes over at once,
// removes itself, reloads the windows it controlled and drops every cache, so the site
// runs without a service worker afterwards.
self.addEventListener('install', () => {
  self.skipWaiting()
})

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      await self.registration.unregister()
      // Windows loaded fresh after this are uncontrolled, so the reload happens once.
      const windows = await self.clients.matchAll({ type: 'window' })
      for (const client of windows) client.navigate(client.url).catch(() => undefined)
      try {
        const names = await caches.keys()
        await Promise.all(names.map((name) => caches.delete(name)))
      } catch {
        // Stale caches that cannot be removed are harmless once nothing reads them.
      }
    })(),
  )
})
