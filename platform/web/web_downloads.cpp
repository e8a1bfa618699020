// On a web page the program's files live in the page's in-memory file
// system, which the user cannot reach; so each user file, once complete under
// its own name, is also handed to the browser as a download. One action is
// one download: the files completed before the program next gives the
// browser its turn (E's four files of a surface, or the gallery's 36) go as
// one .zip of them under their own names (fflate.js, beside the page), a
// single file (F12's picture, S's curve) as itself (web_download_name.h).
// The texts that report the files name that download. Browsers ask before a
// burst of downloads and Firefox opens its panel, taking the focus, at each.
// The file stays in memory too, where the program finds it again (O opens
// the newest curve saved in this visit).
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/user_file_record.h"
#include "platform/user_files.h"
#include "platform/web_download_name.h"
#include "platform/web/web_internal.h"

namespace {

// The names of the files of the action not yet delivered, in order.
std::vector<std::string> action_names;

// Adds the file to the action's download, which now has the given name (a
// zip of several files is stored as they are where compressing them gains
// nothing: the PNG). The action goes to the browser once the program gives
// it its turn.
EM_JS(void, page_download, (const char* path_text, const char* name_text), {
  var path = UTF8ToString(path_text);
  var bytes;
  try {
    bytes = FS.readFile(path);
  } catch (error) {
    return;
  }
  var action = Module.spindoraAction;
  if (!action) {
    action = Module.spindoraAction = {files: [], name: ""};
    Promise.resolve().then(function() {
      Module.spindoraAction = null;
      _web_downloads_delivered();
      deliver(action.files, action.name);
    });
  }
  action.files.push({name: path.substring(path.lastIndexOf('/') + 1), bytes: bytes});
  action.name = UTF8ToString(name_text);

  function deliver(files, name) {
    var blob;
    if (files.length === 1 || typeof fflate === 'undefined') {
      if (files.length > 1) err('spindora: fflate.js is missing; only ' + files[0].name + ' is downloaded');
      name = files[0].name;
      blob = new Blob([files[0].bytes], {type: 'application/octet-stream'});
    } else {
      var entries = {};
      files.forEach(function(file) {
        entries[file.name] = [file.bytes, {level: file.name.slice(-4) === ".png" ? 0 : 6}];
      });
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

std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// The page has handed the action's files to the browser: the next file
// begins another download.
extern "C" EMSCRIPTEN_KEEPALIVE void web_downloads_delivered() { action_names.clear(); }

void user_file_completed(const std::string& path) {
  action_names.push_back(name_of(path));
  page_download(path.c_str(), web_download_name(action_names).c_str());
}

// The user has the page's files by their own names: a file dropped or
// picked (copied to /tmp/dropped-N/) and one the program made in the output
// folder (downloaded); the output folder is where this visit's files are.
std::string platform_shown_path(const std::string& path) {
  std::string folder;
  if (platform_find_output_folder(&folder)) {
    if (path == folder) return "this visit's downloads";
    if (path.compare(0, folder.size() + 1, folder + "/") == 0) return name_of(path);
  }
  if (path.compare(0, sizeof web_dropped_prefix - 1, web_dropped_prefix) == 0) return name_of(path);
  return path;
}

std::string platform_made_place(const std::vector<std::string>& paths) {
  if (paths.size() <= 1) return " (downloaded)";
  std::vector<std::string> names;
  for (const std::string& path : paths) names.push_back(name_of(path));
  return " in " + web_download_name(names);
}
