# cmake -DPLUGIN=... -DNM=... -DREADELF=... -P check_plugin_symbols.cmake
# The Qt plug-in defines no dynamic symbol but Qt's entry points (the format
# code and the platform layer stay inside it), and needs no library of ours.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${PLUGIN}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${PLUGIN}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
# The linker marks the data segment with __bss_start, _edata and _end in every
# shared object.
set(allowed qt_plugin_instance qt_plugin_query_metadata qt_plugin_query_metadata_v2
    __bss_start _edata _end)
set(unexpected "")
foreach(symbol IN LISTS symbols)
  if(symbol AND NOT symbol IN_LIST allowed)
    list(APPEND unexpected ${symbol})
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "${PLUGIN} exports more than Qt's entry points: ${unexpected}")
endif()
if(NOT "qt_plugin_instance" IN_LIST symbols)
  message(FATAL_ERROR "${PLUGIN} does not export qt_plugin_instance")
endif()

execute_process(COMMAND ${READELF} -d ${PLUGIN} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} failed on ${PLUGIN}")
endif()
if(dynamic MATCHES "vantor")
  message(FATAL_ERROR "${PLUGIN} needs a library of ours:\n${dynamic}")
endif()
