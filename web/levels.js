// SPDX-License-Identifier: MIT
// The editor's files in the page: the file picker and dropped files put a
// level in the levels folder and open it; a level saved there is offered
// as a download. The game's page has no use for them and ignores drops.
var Module = typeof Module !== 'undefined' ? Module : {};
var levelsFolder = '/home/web_user/levels';

function openLevelInPage(file) {
  if (!/\.lev$/i.test(file.name) || !Module._plenkwise_open_level) return;
  file.arrayBuffer().then(function (bytes) {
    var name = file.name.replace(/[\/\x00-\x1f]/g, '_');
    FS.mkdirTree(levelsFolder);
    var path = levelsFolder + '/' + name;
    FS.writeFile(path, new Uint8Array(bytes));
    Module.ccall('plenkwise_open_level', 'number', ['string'], [path]);
  });
}

Module.pickLevelFile = function () {
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = '.lev';
  input.addEventListener('change', function () {
    if (input.files.length > 0) openLevelInPage(input.files[0]);
  });
  input.click();
};

Module.downloadFile = function (path) {
  var bytes = FS.readFile(path);
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = path.substring(path.lastIndexOf('/') + 1);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
};

window.addEventListener('dragover', function (event) { event.preventDefault(); });
window.addEventListener('drop', function (event) {
  event.preventDefault();
  if (event.dataTransfer && event.dataTransfer.files.length > 0) openLevelInPage(event.dataTransfer.files[0]);
});
