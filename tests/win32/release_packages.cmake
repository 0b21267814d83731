# Unpacks both release packages and runs the vantor of each, with no flag:
# each must find its own plug-ins. vantor.exe then makes the round trip a
# Windows user makes from a command prompt, on SAMPLE: pictures out as PNG,
# back in with replace, and with encode --like and pack --like. The
# pictures are not edited, so both archives must be SAMPLE byte for byte.
#   cmake -DWORK=... -DNATIVE_BUILD=... -DWINDOWS_PACKAGE=... -DWINE=... -DWINEPREFIX=...
#         -DVERSION=... -DSAMPLE=... -P release_packages.cmake
include(${CMAKE_CURRENT_LIST_DIR}/skip_without.cmake)
vantor_skip_without(${WINE} ${WINDOWS_PACKAGE})

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}): ${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_plugins text where)
  foreach(plugin ostrin umbrel kavrel)
    if(NOT text MATCHES "${plugin}  ")
      message(FATAL_ERROR "${where}: ${plugin} not loaded:\n${text}")
    endif()
  endforeach()
endfunction()

# The native tar.gz, made from this build.
run(cpack -G TGZ -B ${WORK}/native-package --config ${NATIVE_BUILD}/CPackConfig.cmake)
set(tarball ${WORK}/native-package/vantor-${VERSION}-Linux.tar.gz)
file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${WORK}/native)
set(root ${WORK}/native/vantor-${VERSION}-Linux)
foreach(file bin/vantor lib/vantor/libvantor_platform.so lib/vantor/plugins/ostrin.so
             lib/vantor/plugins/umbrel.so lib/vantor/plugins/kavrel.so share/doc/vantor/LICENSE
             include/vantor/plugin_api.h)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "${tarball} lacks ${file}")
  endif()
endforeach()
run(${CMAKE_COMMAND} -E env --unset=VANTOR_PLUGIN_DIR ${root}/bin/vantor plugins)
expect_plugins("${out}" "${tarball}")

# The Windows zip, made by the win32 build's package target.
file(ARCHIVE_EXTRACT INPUT ${WINDOWS_PACKAGE} DESTINATION ${WORK}/windows)
set(root ${WORK}/windows/vantor-${VERSION}-win32)
file(GLOB contents RELATIVE ${root} ${root}/*)
list(SORT contents)
set(expected INSTALL.txt LICENSE-libspng.txt LICENSE.txt include kavrel.dll ostrin.dll umbrel.dll vantor.exe)
if(NOT contents STREQUAL expected)
  message(FATAL_ERROR "${WINDOWS_PACKAGE} holds [${contents}], expected [${expected}]")
endif()
if(NOT EXISTS ${root}/include/vantor/plugin_api.h)
  message(FATAL_ERROR "${WINDOWS_PACKAGE} lacks include/vantor/plugin_api.h")
endif()
set(ENV{WINEPREFIX} ${WINEPREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
unset(ENV{VANTOR_PLUGIN_DIR})
set(trip ${WORK}/round-trip)
file(MAKE_DIRECTORY ${trip})
file(COPY_FILE ${SAMPLE} ${trip}/GAME.PAK)
string(REPLACE "/" "\\" exe "Z:${root}/vantor.exe")
set(steps
  "plugins > plugins.txt"
  "extract GAME.PAK --png -o d -q"
  "replace GAME.PAK TOWN.LFG=d\\TOWN.png CASTLE.LF2=d\\CASTLE.png -o PATCHED.PAK -q"
  "extract GAME.PAK -o files -q"
  "encode d\\TOWN.png --like files\\TOWN.LFG -o files\\TOWN.LFG --force -q"
  "encode d\\CASTLE.png --like files\\CASTLE.LF2 -o files\\CASTLE.LF2 --force -q"
  "pack --like GAME.PAK files -o PACKED.PAK -q"
  "list PACKED.PAK > list.txt")
set(batch "@echo off\r\n")
foreach(step IN LISTS steps)
  string(APPEND batch "\"${exe}\" ${step}\r\nif errorlevel 1 exit /b 1\r\n")
endforeach()
file(WRITE ${trip}/round-trip.bat "${batch}")
execute_process(COMMAND ${WINE} cmd /c round-trip.bat WORKING_DIRECTORY ${trip}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the round trip with ${WINDOWS_PACKAGE} failed (${rc}): ${out}${err}")
endif()
file(READ ${trip}/plugins.txt out)
expect_plugins("${out}" "${WINDOWS_PACKAGE}")
foreach(made PATCHED.PAK PACKED.PAK)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SAMPLE} ${trip}/${made}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${trip}/${made}: not ${SAMPLE} byte for byte")
  endif()
endforeach()
run(${CMAKE_COMMAND} -E env --unset=VANTOR_PLUGIN_DIR ${NATIVE_BUILD}/bin/vantor list ${SAMPLE})
file(READ ${trip}/list.txt listed)
string(REPLACE "\r\n" "\n" listed "${listed}")
if(NOT listed STREQUAL out)
  message(FATAL_ERROR "vantor.exe lists ${trip}/PACKED.PAK as\n${listed}\nnot as\n${out}")
endif()
message(STATUS "both release packages work from where they are unpacked, "
               "and vantor.exe makes the round trip")
