# zep_glyfbake_bake(<target> CONFIG <file> OUTPUTS <file>... [WORKING_DIRECTORY <dir>])
#
# Bakes a font as a build step. A custom command runs zep-glyfbake on the
# configuration CONFIG in WORKING_DIRECTORY (by default the directory of
# CONFIG, since the configuration's relative paths are read from there) and
# declares OUTPUTS as its byproducts; <target>, part of ALL, depends on a stamp
# file the command touches on every successful run. The tool's dependency file
# makes the command run again when the configuration, the font or a text file
# it reads changes, and only then: the tool leaves an output whose bytes do
# not change as it was, time and all, so the outputs alone would look out of
# date to Make for ever. A declared output the run does not write fails the
# build step.
#
# A relative CONFIG or WORKING_DIRECTORY is taken from the current source
# directory; a relative output from WORKING_DIRECTORY, where the tool writes
# it. The directories of the outputs are created before the tool runs. The
# configuration must not set DependencyFile, which would take the place of the
# dependency file asked for here. Needs CMake 3.20.

# `path` as a name in a Make rule: a space gets a backslash, and so do the
# backslashes right before it; '#' gets a backslash; '$' is doubled.
function(_zep_glyfbake_escape_for_make result path)
  string(REGEX REPLACE "(\\\\*) " "\\1\\1\\\\ " path "${path}")
  string(REPLACE "#" "\\#" path "${path}")
  string(REPLACE "$" "$$" path "${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

# Stops the configuration when Make would read `path`, which the dependency
# file names, as more than a name, as the tool itself refuses such paths.
# A ';' never gets this far: CMake takes it for a list separator.
function(_zep_glyfbake_check_for_make target path)
  if(path MATCHES "([|&=%*?[]|\\\\$|\\\\[#:])")
    # NOTICE prints the line as it is, where an error would reflow the path.
    message(NOTICE "zep_glyfbake_bake(${target}): a dependency file cannot name ${path}: "
                   "Make would misread the '${CMAKE_MATCH_1}' in it.")
    message(FATAL_ERROR "Rename the folder, or choose another one for the bake.")
  endif()
endfunction()

# The absolute `path` as the build tool names the output: Ninja checks that a
# dependency file names the command's first output as its build file does,
# relative to the top of the build tree when inside it.
function(_zep_glyfbake_output_name result path)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    file(RELATIVE_PATH relative "${CMAKE_BINARY_DIR}" "${path}")
    if(NOT IS_ABSOLUTE "${relative}" AND NOT relative MATCHES "^\\.\\.(/|$)")
      set(path "${relative}")
    endif()
  endif()
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

function(zep_glyfbake_bake target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIG;WORKING_DIRECTORY" "OUTPUTS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zep_glyfbake_bake(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_CONFIG OR NOT arg_OUTPUTS)
    message(FATAL_ERROR "zep_glyfbake_bake(${target}): needs CONFIG and at least one file in OUTPUTS")
  endif()
  get_filename_component(config "${arg_CONFIG}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(arg_WORKING_DIRECTORY)
    get_filename_component(directory "${arg_WORKING_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  else()
    get_filename_component(directory "${config}" DIRECTORY)
  endif()
  set(outputs "")
  set(output_directories "")
  foreach(output IN LISTS arg_OUTPUTS)
    get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${directory}")
    get_filename_component(output_directory "${output}" DIRECTORY)
    list(APPEND outputs "${output}")
    list(APPEND output_directories "${output_directory}")
  endforeach()
  list(REMOVE_DUPLICATES output_directories)

  # The tool writes <stem>.tool.d, naming the files it read as it opened them,
  # relative ones from its working directory; the script run after it checks
  # that every declared output exists, writes <stem>.d for the build tool,
  # with the working directory in front of those names and the stamp as its
  # target, named as the build file names it, and touches the stamp.
  set(stem "${CMAKE_CURRENT_BINARY_DIR}/zep-glyfbake/${target}")
  set(stamp "${stem}.stamp")
  foreach(path IN ITEMS "${directory}" "${stamp}" ${outputs})
    _zep_glyfbake_check_for_make(${target} "${path}")
  endforeach()
  _zep_glyfbake_output_name(stamp_name "${stamp}")
  _zep_glyfbake_escape_for_make(stamp_name "${stamp_name}")
  _zep_glyfbake_escape_for_make(escaped_directory "${directory}")
  # One output to a line: a list on the command line would lose names with ';'.
  string(REPLACE ";" "\n" output_lines "${outputs}")
  file(WRITE "${stem}.outputs" "${output_lines}\n")
  # Make, unlike Ninja, does not rerun a command whose byproduct is missing:
  # there the stamp also depends on the outputs, spelled for a Make rule.
  set(output_names "")
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    foreach(output IN LISTS outputs)
      _zep_glyfbake_escape_for_make(output_name "${output}")
      string(APPEND output_names "${output_name}\n")
    endforeach()
  endif()
  file(WRITE "${stem}.output-names" "${output_names}")

  cmake_policy(PUSH)
  # The dependency file goes to Ninja as the script writes it: CMake's own
  # rewriting of it (the NEW behaviour) reads relative names from the build
  # directory, not the tool's, and writes '$' and '#' without their escapes,
  # which Ninja then takes for the end of a name.
  cmake_policy(SET CMP0116 OLD)
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS ${outputs}
    COMMAND "${CMAKE_COMMAND}" -E make_directory ${output_directories} "${CMAKE_CURRENT_BINARY_DIR}/zep-glyfbake"
    COMMAND "${CMAKE_COMMAND}" -E rm -f "${stem}.tool.d"
    COMMAND "${CMAKE_COMMAND}" -E env "ZEP_GLYFBAKE_DEPFILE=${stem}.tool.d"
            "$<TARGET_FILE:zep-glyfbake::zep-glyfbake>" "${config}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${stem}.tool.d" "-DOUTPUT=${stem}.d" "-DTARGET=${stamp_name}"
            "-DBASE=${escaped_directory}" "-DDECLARED=${stem}.outputs" "-DSTAMP=${stamp}" "-DBAKE=${target}"
            "-DALSO=${stem}.output-names"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/zep-glyfbake-depfile.cmake"
    DEPENDS "${config}"
    DEPFILE "${stem}.d"
    WORKING_DIRECTORY "${directory}"
    COMMENT "Baking the font of ${config}"
    VERBATIM)
  cmake_policy(POP)
  add_custom_target(${target} ALL DEPENDS "${stamp}")
endfunction()
