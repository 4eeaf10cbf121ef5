# cmake -DINPUT=<file> -DOUTPUT=<file> -DTARGET=<name> -DBASE=<directory> -P zep-glyfbake-depfile.cmake
#
# Rewrites the dependency file zep-glyfbake wrote (INPUT) as the one the build
# tool reads (OUTPUT): the target becomes TARGET, and a relative prerequisite,
# which the tool opened from its working directory, gets BASE in front. TARGET
# and BASE come spelled for a Make rule. Colons lose their backslash: Ninja
# reads a colon inside a name either way, while CMake's own reader of
# dependency files (Makefile generators) would keep the backslash.
#
# The tool writes "<target>: \" and then one prerequisite to a line, each line
# but the last ending in " \".

if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "zep-glyfbake wrote no dependency file at ${INPUT}: "
                      "a DependencyFile key in the configuration takes its place; remove it")
endif()
file(READ "${INPUT}" text)
string(FIND "${text}" "\n" line_end)
math(EXPR rest "${line_end} + 1")
string(SUBSTRING "${text}" ${rest} -1 text)

set(rule "${TARGET}:")
# Lines are cut one at a time: a name may hold a ';', which list commands
# would take for a separator.
while(NOT text STREQUAL "")
  string(FIND "${text}" "\n" line_end)
  string(SUBSTRING "${text}" 0 ${line_end} line)
  if(line_end EQUAL -1)
    set(text "")
  else()
    math(EXPR rest "${line_end} + 1")
    string(SUBSTRING "${text}" ${rest} -1 text)
  endif()
  string(REGEX REPLACE "^ " "" line "${line}")
  string(REGEX REPLACE " \\\\$" "" line "${line}")
  string(REPLACE "\\:" ":" line "${line}")
  if(NOT line MATCHES "^/")
    set(line "${BASE}/${line}")
  endif()
  string(APPEND rule " \\\n ${line}")
endwhile()
file(WRITE "${OUTPUT}" "${rule}\n")
