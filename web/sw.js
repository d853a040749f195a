// The page offline: after the first visit every file of the site is in one cache, named
// by the build's version; a new build is cached whole beside it and replaces it whole,
// once the page lets it (no tab runs the old files and the new ones mixed).
// The build writes the version and the list of files into the two lines below.
const Version = 'unbuilt';
const Files = [];
const Cache = `random-samples-${Version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('random-samples-') && key !== Cache) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') {
    self.skipWaiting();
  } else if (event.data === 'version') {
    event.waitUntil((async () => {
      const cache = await caches.open(Cache);
      const kept = await Promise.all(Files.map((file) => cache.match(file)));
      event.source.postMessage({ version: Version, offline: kept.every((r) => r !== undefined) });
    })());
  }
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(Cache);
    // The page's address may carry a run's query: the page itself is the same file.
    const hit = await cache.match(event.request, { ignoreSearch: true });
    return hit ?? fetch(event.request);
  })());
});
