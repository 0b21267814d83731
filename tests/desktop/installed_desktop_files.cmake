# Stages the install as a package does (DESTDIR, prefix /usr) and checks that
# the desktop files land where the system looks and work from there: the
# staged loaders and MIME types, with the command of the staged thumbnailer
# entry, thumbnail a sample picture that has no extension.
#   cmake -DBUILD=... -DWORK=... -DVANTOR=... -DARCHIVE=... -DMODULE_DIR=...
#         -DQUERY_LOADERS=... -DUPDATE_MIME=... -DSANITIZER_ENV=... -P installed_desktop_files.cmake
file(REMOVE_RECURSE ${WORK})
set(root ${WORK}/root)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}
    ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${out}${err}")
endif()
foreach(skipped "not updating the GdkPixbuf loader cache" "not updating the MIME database")
  if(NOT out MATCHES "DESTDIR is set: ${skipped}")
    message(FATAL_ERROR "with DESTDIR the install should say \"${skipped}\":\n${out}")
  endif()
endforeach()

if(IS_ABSOLUTE ${MODULE_DIR})
  set(loaders ${root}${MODULE_DIR})
else()
  set(loaders ${root}/usr/${MODULE_DIR})
endif()
set(entry ${root}/usr/share/thumbnailers/vantor.thumbnailer)
foreach(file ${loaders}/libpixbufloader-lfg.so ${loaders}/libpixbufloader-lf2.so
             ${root}/usr/share/mime/packages/vantor-mime.xml ${entry})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# What the package's triggers would do, into the staged tree.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${SANITIZER_ENV}
    ${QUERY_LOADERS} ${loaders}/libpixbufloader-lfg.so ${loaders}/libpixbufloader-lf2.so
  OUTPUT_FILE ${WORK}/loaders.cache RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gdk-pixbuf-query-loaders failed on the installed loaders")
endif()
execute_process(COMMAND ${UPDATE_MIME} ${root}/usr/share/mime RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "update-mime-database failed on the installed types")
endif()

# A sample picture, without its extension.
execute_process(COMMAND ${VANTOR} extract ${ARCHIVE} TOWN.LFG -q -o ${WORK}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vantor extract failed: ${err}")
endif()
file(RENAME ${WORK}/TOWN.LFG ${WORK}/town)

# The entry's own command line, its placeholders filled in.
file(STRINGS ${entry} exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=" "" exec "${exec}")
string(REPLACE "%s" "128" exec "${exec}")
string(REPLACE "%u" "file://${WORK}/town" exec "${exec}")
string(REPLACE "%o" "${WORK}/town.png" exec "${exec}")
separate_arguments(command UNIX_COMMAND "${exec}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${SANITIZER_ENV}
    GDK_PIXBUF_MODULE_FILE=${WORK}/loaders.cache
    XDG_DATA_DIRS=${root}/usr/share:/usr/local/share:/usr/share
    ${command}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/town.png)
  message(FATAL_ERROR "the installed thumbnailer entry made no thumbnail (${exec}): ${err}")
endif()
file(READ ${WORK}/town.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the thumbnail is not a PNG")
endif()
