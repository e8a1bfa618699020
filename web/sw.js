// The page's service worker: keeps the page's files, so that a visit
// without the network still starts the program. The network comes first
// (a new build is seen at once); what it cannot give comes from the kept
// copies, which every answer from the network renews.
var kept = 'spindora-1';
var files = ['./', 'index.html', 'spindora.js', 'spindora.wasm', 'spindora.data', 'fflate.js', 'spindora.svg',
             'manifest.webmanifest'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(kept).then(function(cache) { return cache.addAll(files); }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) { return name !== kept; }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function(response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kept).then(function(cache) { cache.put(request, copy); });
    }
    return response;
  }).catch(function() {
    return caches.match(request, {ignoreSearch: true}).then(function(found) {
      return found || Response.error();
    });
  }));
});
