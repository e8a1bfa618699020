# spindora.exe, cross-built with mingw-w64 (Release, as shipped) inside the
# Linux build, for the tests and benchmarks that run it under Wine (with the
# tests' Windows tools: box_text.exe, exe_resources.exe, window_info.exe,
# shortcut_info.exe). Defines
# the target spindora_win32 and WIN32_BUILD_DIR; mingw-w64 and Wine must be
# there (scripts/ensure_packages.sh test installs them).
include_guard(GLOBAL)
find_program(MINGW_CXX NAMES x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++ REQUIRED)
find_program(WINE_PROGRAM wine REQUIRED)
include(ExternalProject)
set(WIN32_BUILD_DIR ${CMAKE_BINARY_DIR}/win32)
ExternalProject_Add(spindora_win32
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${WIN32_BUILD_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release -DSPINDORA_WERROR=${SPINDORA_WERROR} -DSPINDORA_WINE_TOOLS=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${WIN32_BUILD_DIR}/spindora.exe ${WIN32_BUILD_DIR}/box_text.exe
    ${WIN32_BUILD_DIR}/exe_resources.exe ${WIN32_BUILD_DIR}/window_info.exe ${WIN32_BUILD_DIR}/shortcut_info.exe)
