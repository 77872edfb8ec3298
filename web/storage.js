// SPDX-License-Identifier: MIT
// The player's settings and progress live in the browser's IndexedDB: the
// game's XDG folders are mounted there and loaded before the game starts,
// and written back whenever the game has saved (Module.savePlayerStorage).
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folders = ['/home/web_user/.config/plenkwise', '/home/web_user/.local/share/plenkwise'];
  folders.forEach(function (folder) {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  });
  addRunDependency('player-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('plenkwise: saved settings and progress cannot be read: ' + error);
    removeRunDependency('player-storage');
  });
});
// One write-back at a time: a save during one is written by a second.
var playerStorageSaving = false;
var playerStorageAgain = false;
Module.savePlayerStorage = function () {
  if (playerStorageSaving) {
    playerStorageAgain = true;
    return;
  }
  playerStorageSaving = true;
  FS.syncfs(false, function (error) {
    playerStorageSaving = false;
    if (error) console.warn('plenkwise: settings and progress cannot be saved: ' + error);
    if (playerStorageAgain) {
      playerStorageAgain = false;
      Module.savePlayerStorage();
    } else if (Module.onPlayerStorageSaved) {
      Module.onPlayerStorageSaved(error);
    }
  });
};
