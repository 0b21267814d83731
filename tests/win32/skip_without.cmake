# The Windows checks need the win32 preset's build, the cross binutils and
# Wine. Where one is missing the check is reported as skipped, not failed:
# the test's SKIP_REGULAR_EXPRESSION matches the line printed here. With
# VANTOR_REQUIRE_WINDOWS_CHECKS set in the environment (scripts/test sets
# it) a missing piece fails the check instead.

# Ends the calling script with a skip when any of the given paths (tools or
# build outputs) does not exist. A macro, so that its return() ends the script.
macro(vantor_skip_without)
  foreach(vantor_required ${ARGN})
    if(NOT EXISTS "${vantor_required}" AND DEFINED ENV{VANTOR_REQUIRE_WINDOWS_CHECKS})
      message(FATAL_ERROR "${vantor_required} is missing")
    elseif(NOT EXISTS "${vantor_required}")
      message(STATUS "VANTOR-SKIPPED: ${vantor_required} is missing "
                     "(build the win32 preset, and install Wine and the mingw-w64 binutils)")
      return()
    endif()
  endforeach()
endmacro()
