// Offline after the first visit: the service worker (sw.js) keeps the whole site, and the
// header's line says so; a new build, once kept, is offered. `shown` takes the worker's
// state ({ offline, version }) for a test to see.
import { whenCompiled } from './loader.mjs';
import { say } from './say.mjs';

export function keepOffline(line, shown) {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const workers = navigator.serviceWorker;
  const ask = () => workers.controller?.postMessage('version');
  function state(message) {
    shown(message);
    line.textContent = message.offline
      ? `Available offline (version ${message.version}).`
      : 'Being kept for offline use…';
    if (!message.offline) setTimeout(ask, 1000);
  }
  // The worker fetches the whole site once more: not while a first run's programs are
  // still coming on a slow network.
  async function register() {
    await new Promise((resolve) => setTimeout(resolve, 500));
    await whenCompiled();
    workers.addEventListener('message', (e) => state(e.data));
    workers.register('sw.js').then(async (registration) => {
      workers.addEventListener('controllerchange', ask);
      await workers.ready;
      ask();
      // A new build waits while this page runs the old one; the page offers to switch.
      const offerUpdate = () => {
        if (!registration.waiting) return;
        say(line, 'A new version of the page is ready.', {
          label: 'reload with it',
          run: () => {
            workers.addEventListener('controllerchange', () => location.reload());
            registration.waiting.postMessage('take-over');
          },
        });
      };
      offerUpdate();
      registration.addEventListener('updatefound', () => {
        registration.installing?.addEventListener('statechange', offerUpdate);
      });
    }).catch((e) => console.warn('no offline copy:', e));
  }
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
}
