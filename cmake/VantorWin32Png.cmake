# libspng for the Windows build: Debian packages it for Linux only, so
# scripts/install-deps fetches Debian's source package (patches applied) and
# it is compiled here into a static library, linked with Debian's static zlib
# for mingw. vantor.exe then writes and reads PNG with the same library, zlib
# and settings as the Linux build, so the same bytes, and needs no DLL beside
# it. Defines the target spng_static.
set(VANTOR_WIN32_SPNG_SOURCE /usr/local/src/vantor-win32/libspng CACHE PATH
    "libspng's unpacked Debian source package, built into vantor.exe")
if(NOT EXISTS ${VANTOR_WIN32_SPNG_SOURCE}/spng/spng.c)
  message(FATAL_ERROR
    "libspng's source is not in ${VANTOR_WIN32_SPNG_SOURCE} (VANTOR_WIN32_SPNG_SOURCE): "
    "run scripts/install-deps (or scripts/fetch-win32-sources) to fetch it")
endif()

# The static archive, not the import library of zlib1.dll.
find_library(VANTOR_WIN32_ZLIB libz.a PATHS /usr/i686-w64-mingw32/lib NO_DEFAULT_PATH)
find_path(VANTOR_WIN32_ZLIB_INCLUDE zlib.h PATHS /usr/i686-w64-mingw32/include NO_DEFAULT_PATH)
if(NOT VANTOR_WIN32_ZLIB OR NOT VANTOR_WIN32_ZLIB_INCLUDE)
  message(FATAL_ERROR "zlib for mingw (libz.a, zlib.h) is missing: run scripts/install-deps "
    "(it installs libz-mingw-w64-dev)")
endif()
add_library(vantor_win32_zlib STATIC IMPORTED)
set_target_properties(vantor_win32_zlib PROPERTIES
  IMPORTED_LOCATION ${VANTOR_WIN32_ZLIB}
  INTERFACE_INCLUDE_DIRECTORIES ${VANTOR_WIN32_ZLIB_INCLUDE})

# As Debian builds it (meson, enable_opt=false: no SIMD filters), as a static
# library (SPNG_STATIC, which its header needs too: no dllimport).
add_library(spng_static STATIC ${VANTOR_WIN32_SPNG_SOURCE}/spng/spng.c)
target_compile_definitions(spng_static PUBLIC SPNG_STATIC PRIVATE SPNG_DISABLE_OPT)
target_include_directories(spng_static SYSTEM PUBLIC ${VANTOR_WIN32_SPNG_SOURCE}/spng)
target_link_libraries(spng_static PUBLIC vantor_win32_zlib)
# Not our code: its warnings are not ours to fix.
target_compile_options(spng_static PRIVATE -w)
set_target_properties(spng_static PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)

# Its licence asks that copies in compiled form carry its notice: the release
# zip holds it beside our own.
install(FILES ${VANTOR_WIN32_SPNG_SOURCE}/LICENSE DESTINATION . RENAME LICENSE-libspng.txt)
