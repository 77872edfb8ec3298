// SPDX-License-Identifier: MIT
// Registers the site's service worker (web/sw.js), so the game plays again
// without a network once it has been opened.
if (typeof navigator !== 'undefined' && 'serviceWorker' in navigator && typeof window !== 'undefined') {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('plenkwise: offline play is not available: ' + error);
    });
  });
}
