// A Windows console tool for the Wine tests: prints what Windows itself reads
// from an exe's resources, one fact a line:
//   icon W H BITS       each image of the lowest-numbered icon group
//   fixed F P           the binary file and product versions (a.b.c.d)
//   NAME: TEXT          the version strings of the first translation
//   manifest            followed by the application manifest, as it is
// Exit code 2 when the file cannot be loaded.
//   wine exe_resources.exe FILE
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// The layout of an RT_GROUP_ICON resource.
#pragma pack(push, 2)
struct GroupEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
struct GroupHeader {
  WORD reserved, type, count;
};
#pragma pack(pop)

BOOL CALLBACK first_group(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
  *reinterpret_cast<LPSTR*>(out) = name;
  return FALSE;
}

const void* resource(HMODULE module, LPCSTR name, LPCSTR type, DWORD* size) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return nullptr;
  *size = SizeofResource(module, found);
  return LockResource(LoadResource(module, found));
}

void print_icons(HMODULE module) {
  LPSTR group = nullptr;
  EnumResourceNamesA(module, RT_GROUP_ICON, first_group, reinterpret_cast<LONG_PTR>(&group));
  DWORD size = 0;
  const void* data = group ? resource(module, group, RT_GROUP_ICON, &size) : nullptr;
  if (!data || size < sizeof(GroupHeader)) return;
  const GroupHeader* header = static_cast<const GroupHeader*>(data);
  const GroupEntry* entries = reinterpret_cast<const GroupEntry*>(header + 1);
  for (WORD i = 0; i < header->count && sizeof(GroupHeader) + (i + 1) * sizeof(GroupEntry) <= size; ++i) {
    // A width or height of 0 means 256.
    std::printf("icon %d %d %d\n", entries[i].width ? entries[i].width : 256,
                entries[i].height ? entries[i].height : 256, entries[i].bits);
  }
}

void print_versions(const char* file) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(file, &ignored);
  if (!size) return;
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(file, 0, size, info.data())) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    std::printf("fixed %u.%u.%u.%u %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS),
                HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
  }
  struct Translation {
    WORD language, codepage;
  }* translation = nullptr;
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < sizeof *translation) {
    return;
  }
  for (const char* name : {"CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "OriginalFilename",
                           "ProductName", "ProductVersion"}) {
    char path[128];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                  translation->codepage, name);
    char* text = nullptr;
    if (VerQueryValueA(info.data(), path, reinterpret_cast<void**>(&text), &length) && text) {
      std::printf("%s: %s\n", name, text);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: exe_resources FILE\n");
    return 1;
  }
  HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return 2;
  print_icons(module);
  print_versions(argv[1]);
  DWORD size = 0;
  const void* manifest = resource(module, MAKEINTRESOURCEA(1), RT_MANIFEST, &size);
  if (manifest) {
    std::printf("manifest\n");
    std::fwrite(manifest, 1, size, stdout);
  }
  FreeLibrary(module);
  return 0;
}
