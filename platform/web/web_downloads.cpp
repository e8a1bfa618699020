// On a web page the program's files live in the page's in-memory file
// system, which the user cannot reach; so each user file, once complete under
// its own name, is also handed to the browser as a download. One action is
// one download: the files completed before the program next gives the
// browser its turn (E's four files of a surface, or the gallery's 36) go as
// one .zip of them under their own names (fflate.js, beside the page), a
// single file (F12's picture, S's curve) as itself. Browsers ask before a
// burst of downloads and Firefox opens its panel, taking the focus, at each.
// The file stays in memory too, where the program finds it again (O opens
// the newest curve saved in this visit).
#include <emscripten.h>

#include <string>

#include "platform/user_file_record.h"

namespace {

// The zip's name: the files' stem when they share one (sphere-20270102-
// 130500.zip), else "spindora" and the first one's time stamp. Its files are
// stored as they are where compressing them gains nothing (the PNG).
EM_JS(void, page_download, (const char* path_text), {
  var path = UTF8ToString(path_text);
  var bytes;
  try {
    bytes = FS.readFile(path);
  } catch (error) {
    return;
  }
  var action = Module.spindoraAction;
  if (!action) {
    action = Module.spindoraAction = [];
    Promise.resolve().then(function() {
      Module.spindoraAction = null;
      deliver(action);
    });
  }
  action.push({name: path.substring(path.lastIndexOf('/') + 1), bytes: bytes});

  function stem(name) {
    var dot = name.lastIndexOf(".");
    return dot > 0 ? name.substring(0, dot) : name;
  }
  function deliver(files) {
    var name = files[0].name;
    var blob;
    if (files.length === 1 || typeof fflate === 'undefined') {
      if (files.length > 1) err('spindora: fflate.js is missing; only ' + name + ' is downloaded');
      blob = new Blob([files[0].bytes], {type: 'application/octet-stream'});
    } else {
      var entries = {};
      files.forEach(function(file) {
        entries[file.name] = [file.bytes, {level: file.name.slice(-4) === ".png" ? 0 : 6}];
      });
      var stems = files.map(function(file) { return stem(file.name); });
      var shared = stems.every(function(s) { return s === stems[0]; });
      var time = /-[0-9]{8}-[0-9]{6}(-[0-9]+)?$/.exec(stems[0]);
      name = (shared ? stems[0] : "spindora" + (time ? time[0] : "")) + ".zip";
      blob = new Blob([fflate.zipSync(entries)], {type: 'application/zip'});
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    // The browser has the bytes once the download began; the link goes later.
    var url = link.href;
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    if (typeof Module.spindoraDownloaded === 'function') Module.spindoraDownloaded(name);
  }
});

}  // namespace

void user_file_completed(const std::string& path) { page_download(path.c_str()); }
