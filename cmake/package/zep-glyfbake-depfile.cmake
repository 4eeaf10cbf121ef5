# cmake -DINPUT=<file> -DOUTPUT=<file> -DTARGET=<name> -DBASE=<directory>
#       -DDECLARED=<file> -DSTAMP=<file> -DBAKE=<target> -DALSO=<file> -P zep-glyfbake-depfile.cmake
#
# Run after zep-glyfbake succeeded. Fails when a file DECLARED lists (one to a
# line: the OUTPUTS of zep_glyfbake_bake(BAKE)) does not exist. Otherwise
# rewrites the dependency file zep-glyfbake wrote (INPUT) as the one the build
# tool reads (OUTPUT) and touches STAMP, so that the build tool sees the step
# done even where the tool left every output as it was. In OUTPUT the target
# becomes TARGET (the stamp as the build file names it), and a relative prerequisite,
# which the tool opened from its working directory, gets BASE in front. TARGET
# and BASE come spelled for a Make rule. Colons lose their backslash: Ninja
# reads a colon inside a name either way, while CMake's own reader of
# dependency files (Makefile generators) would keep the backslash. Each line
# of ALSO, a name spelled for a Make rule, is a further prerequisite.
#
# The tool writes "<target>: \" and then one prerequisite to a line, each line
# but the last ending in " \".

if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "zep-glyfbake wrote no dependency file at ${INPUT}: "
                      "a DependencyFile key in the configuration takes its place; remove it")
endif()
file(STRINGS "${DECLARED}" declared)
set(missing FALSE)
foreach(output IN LISTS declared)
  if(NOT EXISTS "${output}")
    # NOTICE prints the line as it is, where an error would reflow the path.
    message(NOTICE "zep_glyfbake_bake(${BAKE}): the bake did not write ${output}, which OUTPUTS declares")
    set(missing TRUE)
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Remove such files from OUTPUTS of zep_glyfbake_bake(${BAKE}), "
                      "or change the configuration so that it writes them.")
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
file(STRINGS "${ALSO}" also)
foreach(line IN LISTS also)
  string(APPEND rule " \\\n ${line}")
endforeach()
file(WRITE "${OUTPUT}" "${rule}\n")
file(TOUCH "${STAMP}")
