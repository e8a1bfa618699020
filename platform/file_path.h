// A path split into its folder and its file name, at the last separator of
// the system: '/' on POSIX systems (where '\' is a character of a name),
// '/' and '\' on Windows. Pure text, no system call: the core and every
// platform use it alike.
#pragma once

#include <string>

struct PathParts {
  std::string folder;  // before the last separator; "" for a name alone or
                       // a name just below the root ("/name")
  std::string name;    // after it; the whole path when there is none
  bool has_folder;     // the path has a separator
};

inline PathParts split_path(const std::string& path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("/\\");
#else
  const size_t slash = path.rfind('/');
#endif
  if (slash == std::string::npos) return PathParts{std::string(), path, false};
  return PathParts{path.substr(0, slash), path.substr(slash + 1), true};
}

// The folder that holds the path's file, as a path that opens: "." for a
// name alone, "/" for a name just below the root.
inline std::string containing_folder(const std::string& path) {
  const PathParts parts = split_path(path);
  if (!parts.has_folder) return ".";
  return parts.folder.empty() ? "/" : parts.folder;
}
