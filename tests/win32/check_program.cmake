# Checks one Windows program with objdump: a PE32 i386 console executable
# whose every import is one of the given system DLLs (names compared ignoring
# case, as Windows does), so that it runs from its folder with nothing beside
# it: no zlib, PNG library or compiler runtime DLLs.
#   cmake -DOBJDUMP=... -DPROGRAM=... -DALLOWED=KERNEL32.dll,msvcrt.dll -P check_program.cmake
include(${CMAKE_CURRENT_LIST_DIR}/skip_without.cmake)
vantor_skip_without(${OBJDUMP} ${PROGRAM})
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${PROGRAM}")
endif()

if(NOT dump MATCHES "file format pei-i386")
  message(FATAL_ERROR "${PROGRAM}: not a PE32 i386 image")
endif()
if(NOT dump MATCHES "Magic[ \t]+010b")
  message(FATAL_ERROR "${PROGRAM}: optional header is not PE32")
endif()
if(NOT dump MATCHES "Characteristics[^\n]*\n[ \t]+executable\n"
   OR dump MATCHES "Characteristics[^\n]*\n([ \t]+[^\n]*\n)*[ \t]+DLL\n")
  message(FATAL_ERROR "${PROGRAM}: not an executable (or marked as a DLL)")
endif()
if(NOT dump MATCHES "Subsystem[ \t]+00000003")
  message(FATAL_ERROR "${PROGRAM}: not a console program (Windows CUI subsystem)")
endif()

string(REPLACE "," ";" allowed "${ALLOWED}")
string(TOUPPER "${allowed}" allowed)
string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(imports "")
set(strangers "")
foreach(line IN LISTS import_lines)
  string(REGEX REPLACE "^DLL Name: +" "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND imports "${name}")
  string(TOUPPER "${name}" upper)
  list(FIND allowed "${upper}" at)
  if(at EQUAL -1)
    list(APPEND strangers "${name}")
  endif()
endforeach()
if(strangers)
  message(FATAL_ERROR "${PROGRAM}: imports ${strangers}, not among the system DLLs [${ALLOWED}]")
endif()
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM}: no imports found in objdump's output")
endif()

message(STATUS "${PROGRAM}: PE32 i386 console program, imports ${imports}")
