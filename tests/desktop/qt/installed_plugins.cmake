# Installs the build to a fresh prefix, then runs each Qt's QImageReader test
# program against the plug-in installed there, not the one in the build tree.
#   cmake -DBUILD=... -DPREFIX=... -DCHECKS=program=imageformats-dir,... -P installed_plugins.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

string(REPLACE "," ";" checks "${CHECKS}")
foreach(check IN LISTS checks)
  string(REGEX MATCH "^(.*)=(.*)$" matched "${check}")
  set(program ${CMAKE_MATCH_1})
  set(folder ${CMAKE_MATCH_2})
  if(IS_ABSOLUTE "${folder}")
    # Set to a folder outside the prefix: installing there is the system's
    # business, not a test's.
    message(STATUS "VANTOR-SKIPPED: the plug-in goes to ${folder}, outside the prefix")
    return()
  endif()
  if(NOT EXISTS ${PREFIX}/${folder}/libvantor_pictures.so)
    message(FATAL_ERROR "cmake --install put no plug-in into ${PREFIX}/${folder}")
  endif()
  cmake_path(GET folder PARENT_PATH plugins)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=${PREFIX}/${plugins}
      ${program} --gtest_filter=QtImageReader.ListsBothFormatsAndTheirTypes:QtImageReader.ReadsEveryPictureAsConvertWritesIt
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} failed with the installed plug-in:\n${out}")
  endif()
endforeach()
