// The page's service worker: it keeps the files of one version of the game and serves them, so that
// the page opens without a network (to its splash screen, which says when the start-up switch
// cannot be reached). A new version comes as a new worker, which the browser fetches in the
// background when the page is opened; it keeps its own files beside the old ones and takes over
// when no page of the old version is open any more, at the next start. A page is only ever served
// the files of its own version. finish-page writes the version and its files in.
'use strict';

const VERSION = '%VELTO_VERSION%';
// The page under a name of its version (the same bytes as index.html), and every file it loads.
const PAGE = '%VELTO_PAGE%';
const KEPT = '%VELTO_KEPT%';
const CACHE = `velto-${VERSION}`;

// The files are fetched as the page fetches them; the hashed ones may come from the browser's
// cache, since a hashed name never names other bytes.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(KEPT)));
});

// Once no page of an older version is open, its files go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((key) => key.startsWith('velto-') && key !== CACHE).map((key) => caches.delete(key)))));
});

// The page itself (whatever its parameters) and the files of the version come from the version's
// cache, and from the network only if the browser has let go of them; anything else (the start-up
// switch, a script or configuration named by a parameter) is not the worker's business.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET')
    return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname))
    return;
  const name = url.pathname.slice(scope.pathname.length);
  let kept;
  if (request.mode === 'navigate' && (name === '' || name === 'index.html'))
    kept = PAGE;
  else if (KEPT.includes(name))
    kept = name;
  else
    return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(kept)).then((answer) => answer || fetch(request)));
});
