// The page offline: after the first visit every file of the site is in one cache, named
// by the build's version; a new build is cached whole beside it and replaces it whole,
// once the page lets it (no tab runs the old files and the new ones mixed).
// The build writes the version and the files with the SHA-256 of each into the two lines
// below.
const Version = 'unbuilt';
const Files = {};
const Cache = `random-samples-${Version}`;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

// Each file is asked of the server again (an old copy in the HTTP cache, kept by a host's
// max-age, is checked first; one the page has just fetched comes back as a short 304), and
// must be this build's own byte for byte: a host with half a new build fails the install,
// and the old build stays in use whole.
async function keep(cache, file) {
  const response = await fetch(new Request(file, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== Files[file]) throw new Error(`${file} is not the file of version ${Version}`);
  await cache.put(file, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => Promise.all(Object.keys(Files).map((f) => keep(cache, f))))
    .catch(async (e) => {
      await caches.delete(Cache);
      throw e;
    }));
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
      const kept = await Promise.all(Object.keys(Files).map((file) => cache.match(file)));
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
