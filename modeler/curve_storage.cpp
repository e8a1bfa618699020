// Curves kept in files (see modeler/curve_storage.h): saving into the output
// folder through the user-file writer, which names a file only when it is
// complete, and opening a file into the profile of the Bezier surface.
#include "modeler/curve_storage.h"

#include <cstdio>
#include <string>
#include <vector>

#include "modeler/curve_file.h"
#include "platform/file_path.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "state/flags.h"
#include "state/profile.h"
#include "state/status_line.h"

namespace {

const char* const open_failed_caption = "Curve file";

// "NAME from FOLDER" (joined by word) as the user knows the file: the name
// comes first, so that the status line, cut to one screen row, still shows
// it after a long folder. A file known by its name alone (the web page's)
// is that name.
std::string name_then_folder(const std::string& path, const char* word) {
  const std::string shown = platform_shown_path(path);
  const PathParts parts = split_path(shown);
  if (!parts.has_folder) return shown;
  return parts.name + " " + word + " " + parts.folder;
}

void report_open_failure(const std::string& error) {
  std::fprintf(stderr, "spindora: cannot open the curve file: %s\n", error.c_str());
  const std::string text = "Cannot open the curve file.\n" + error + "\nSurface 9 keeps its curve.";
  platform_message_box(text.c_str(), open_failed_caption, BOX_OK | BOX_ICON_ERROR);
}

}  // namespace

bool save_curve(const CurveEditor& editor, bool announce) {
  const CurveFile curve = curve_file_from_editor(editor);
  if (curve.points.empty()) {
    set_status_line("Nothing to save: the curve has no points yet");
    return false;
  }
  // Never a file that opening would refuse.
  const std::string problem = curve_file_problem(curve);
  if (!problem.empty()) {
    set_status_line(("Curve not saved: " + problem).c_str());
    return false;
  }
  std::vector<std::string> paths;
  std::string error;
  const std::string text = curve_file_text(curve);
  const std::vector<unsigned char> bytes(text.begin(), text.end());
  if (!write_new_output_files("curve", {curve_file_extension}, write_one_file(bytes), &paths, &error)) {
    set_status_line(("Curve not saved: " + error).c_str());
    return false;
  }
  const std::string saved = "Curve saved as " + split_path(paths[0]).name + platform_made_place(paths);
  if (announce) {
    set_status_line(saved.c_str());
  } else {
    std::fprintf(stderr, "spindora: %s\n", saved.c_str());
  }
  return true;
}

bool open_curve_file(const char* path) {
  CurveFile curve;
  std::string error;
  if (!read_curve_file(path, &curve, &error)) {
    report_open_failure(error);
    return false;
  }
  int32_t count = 0;
  Vec3f* profile = curve_file_to_profile(curve, count);
  if (!profile) {
    report_open_failure(platform_shown_path(path) + ": no memory for its points");
    return false;
  }
  delete[] profile_points;
  profile_points = profile;
  profile_point_count = count;
  surface_kind = 9;
  set_status_line(("Opened " + name_then_folder(path, "from")).c_str());
  return true;
}

bool open_newest_curve_file() {
  std::string folder;
  std::string error;
  if (!platform_output_folder(&folder, &error)) {
    set_status_line(("No curve opened: " + error).c_str());
    return false;
  }
  // Temporaries of writers that are gone are not curves anyone will finish.
  remove_stale_temporaries(folder);
  std::vector<std::string> files;
  if (!platform_files_newest_first(folder.c_str(), curve_file_extension, &files, &error)) {
    set_status_line(("No curve opened: " + error).c_str());
    return false;
  }
  // The folder as the user knows it, in the texts below.
  const std::string shown_folder = platform_shown_path(folder);
  if (files.empty()) {
    set_status_line(("No curve file in " + shown_folder).c_str());
    return false;
  }
  // The newest file that reads; a newer one that does not is named.
  std::string skipped;
  std::string newest_error;
  for (const std::string& path : files) {
    CurveFile curve;
    if (!read_curve_file(path.c_str(), &curve, &error)) {
      std::fprintf(stderr, "spindora: O skips the curve file: %s\n", error.c_str());
      if (skipped.empty()) {
        skipped = split_path(path).name;
        newest_error = error;
      }
      continue;
    }
    int32_t count = 0;
    Vec3f* profile = curve_file_to_profile(curve, count);
    if (!profile) continue;
    delete[] profile_points;
    profile_points = profile;
    profile_point_count = count;
    surface_kind = 9;
    std::string text = "Opened " + name_then_folder(path, "from");
    if (!skipped.empty()) {
      text = "Opened " + split_path(path).name + " (newer " + skipped + " does not read) from " + shown_folder;
    }
    set_status_line(text.c_str());
    return true;
  }
  // None reads: the newest one's reason, as opening that file alone gives it.
  report_open_failure(newest_error);
  set_status_line(
      ("No curve opened: " + skipped + " and every older curve file in " + shown_folder + " fail to read").c_str());
  return false;
}
