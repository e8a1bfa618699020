// On a web page the program's files live in the page's in-memory file
// system, which the user cannot reach; so each user file, once complete under
// its own name, is also handed to the browser as a download of that name.
// The file stays in memory too, where the program finds it again (O opens
// the newest curve saved in this visit).
#include <emscripten.h>

#include <string>

#include "platform/user_file_record.h"

namespace {

EM_JS(void, page_download, (const char* path_text), {
  var path = UTF8ToString(path_text);
  var bytes;
  try {
    bytes = FS.readFile(path);
  } catch (error) {
    return;
  }
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = path.substring(path.lastIndexOf('/') + 1);
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  document.body.removeChild(link);
  // The browser has the bytes once the download began; the link goes later.
  var url = link.href;
  setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
});

}  // namespace

void user_file_completed(const std::string& path) { page_download(path.c_str()); }
