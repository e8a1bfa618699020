// On a web page the program's files live in the page's in-memory file
// system, which the user cannot reach; so each user file, once complete under
// its own name, is also handed to the browser as a download of that name.
// The file stays in memory too, where the program finds it again (O opens
// the newest curve saved in this visit).
#include <emscripten.h>

#include <string>

#include "platform/user_file_record.h"

namespace {

// Browsers drop downloads that come in a burst (the gallery's E makes 36
// files at once), so the page starts one at a time, a fifth of a second
// apart, from a queue that keeps the files' bytes until then.
EM_JS(void, page_download, (const char* path_text), {
  var path = UTF8ToString(path_text);
  var bytes;
  try {
    bytes = FS.readFile(path);
  } catch (error) {
    return;
  }
  var queue = Module.spindoraDownloads || (Module.spindoraDownloads = []);
  queue.push({name: path.substring(path.lastIndexOf('/') + 1), blob: new Blob([bytes], {type: 'application/octet-stream'})});
  if (queue.length > 1) return;
  (function next() {
    var file = queue[0];
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file.blob);
    link.download = file.name;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    // The browser has the bytes once the download began; the link goes later.
    var url = link.href;
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    setTimeout(function() {
      queue.shift();
      if (queue.length > 0) next();
    }, 200);
  })();
});

}  // namespace

void user_file_completed(const std::string& path) { page_download(path.c_str()); }
