# Builds the Debian package from the build tree and checks it as a user's
# system would see it: lintian finds no error, the desktop files lie at the
# system's own folders, the dependencies name the libraries the loaders and
# plug-ins need, and the unpacked vantor finds its plug-ins and the private
# platform library by itself.
#   cmake -DBUILD=... -DWORK=... -DVERSION=... -DDPKG_DEB=... -DLINTIAN=...
#         -DREQUIRED=... -DPIXBUF_MODULE_DIR=... -DQT_IMAGEFORMATS_DIRS=...
#         -DQT_DEPENDS=... -P deb_package.cmake
# PIXBUF_MODULE_DIR, QT_IMAGEFORMATS_DIRS and QT_DEPENDS name the system's
# folders and the packages of the desktop parts this build made.
cmake_policy(VERSION 3.25)
foreach(tool DPKG_DEB LINTIAN)
  if(NOT EXISTS "${${tool}}" AND REQUIRED)
    message(FATAL_ERROR "${tool} is missing (VANTOR_REQUIRE_DESKTOP is on)")
  elseif(NOT EXISTS "${${tool}}")
    message(STATUS "VANTOR-SKIPPED: ${tool} is missing (install dpkg and lintian)")
    return()
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
run(cpack -G DEB -B ${WORK} --config ${BUILD}/CPackConfig.cmake)
file(GLOB package ${WORK}/vantor_${VERSION}_*.deb)
if(NOT package)
  message(FATAL_ERROR "cpack made no vantor_${VERSION}_<arch>.deb in ${WORK}")
endif()

run(${LINTIAN} --fail-on error --no-tag-display-limit ${package})
message(STATUS "lintian:\n${out}")

# The contents, one path a line without the leading dot.
run(${DPKG_DEB} --contents ${package})
string(REGEX MATCHALL "\\./[^\n]*" listed "${out}")
list(TRANSFORM listed REPLACE "^\\.(/[^ ]*).*" "\\1")
set(expected
  /usr/bin/vantor
  /usr/lib/vantor/libvantor_platform.so
  /usr/lib/vantor/plugins/ostrin.so
  /usr/lib/vantor/plugins/umbrel.so
  /usr/lib/vantor/plugins/kavrel.so
  /usr/include/vantor/plugin_api.h
  /usr/share/doc/vantor/copyright
  /usr/share/doc/vantor/changelog.gz
  /usr/share/mime/packages/vantor-mime.xml)
set(depended_on shared-mime-info ${QT_DEPENDS})
# The GdkPixbuf loaders and the thumbnailer entry that runs them, where this
# build made them (PIXBUF_MODULE_DIR is empty otherwise).
if(PIXBUF_MODULE_DIR)
  list(APPEND expected
    ${PIXBUF_MODULE_DIR}/libpixbufloader-lfg.so
    ${PIXBUF_MODULE_DIR}/libpixbufloader-lf2.so
    /usr/share/thumbnailers/vantor.thumbnailer)
  list(APPEND depended_on libgdk-pixbuf)
endif()
foreach(folder IN LISTS QT_IMAGEFORMATS_DIRS)
  list(APPEND expected ${folder}/libvantor_pictures.so)
endforeach()
foreach(file IN LISTS expected)
  if(NOT file IN_LIST listed)
    message(FATAL_ERROR "${package} lacks ${file}; it holds:\n${out}")
  endif()
endforeach()
foreach(file IN LISTS listed)
  if(NOT file MATCHES "^/usr/")
    message(FATAL_ERROR "${package} installs ${file} outside /usr")
  endif()
endforeach()

run(${DPKG_DEB} --field ${package} Depends)
set(depends "${out}")
foreach(dependency IN LISTS depended_on)
  if(NOT depends MATCHES "(^|[ ,])${dependency}")
    message(FATAL_ERROR "the package's Depends names no ${dependency}: ${depends}")
  endif()
endforeach()

# Unpacked anywhere, vantor loads its plug-ins, which load the platform
# library from the private folder above them.
run(${DPKG_DEB} --extract ${package} ${WORK}/root)
run(${CMAKE_COMMAND} -E env --unset=VANTOR_PLUGIN_DIR --unset=LD_LIBRARY_PATH
    ${WORK}/root/usr/bin/vantor plugins)
foreach(plugin ostrin umbrel kavrel)
  if(NOT out MATCHES "${plugin}  ${WORK}/root/usr/lib/vantor/plugins/${plugin}.so")
    message(FATAL_ERROR "the packaged vantor did not load the packaged ${plugin}:\n${out}")
  endif()
endforeach()
message(STATUS "${package}: lintian-clean, files at the system's folders, Depends: ${depends}")
