# One static library per folder. Its headers are reachable only through the
# library: its include directory is a view holding the folder alone, so a file
# can include "<folder>/x.h" only when its own library links that folder's
# library. Folders link only what they may use, which makes an include that
# goes the wrong way between folders fail to build.

# Warnings every target of the project builds with; ZEP_WERROR makes them errors.
add_library(zep_warnings INTERFACE)
target_compile_options(zep_warnings INTERFACE -Wall -Wextra)
if(ZEP_WERROR)
  target_compile_options(zep_warnings INTERFACE -Werror -Wshadow -Wpedantic)
endif()
target_compile_features(zep_warnings INTERFACE cxx_std_17)

# zep_folder_library(<folder> SOURCES <file>... [USES <zep library>...] [LIBRARIES <third-party target>...])
# USES are the project's folder libraries whose headers this folder includes
# (public: its own headers may include theirs); LIBRARIES are third-party
# libraries, private to the folder.
function(zep_folder_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;LIBRARIES" ${ARGN})
  set(target zep_${folder})
  add_library(${target} STATIC ${ARG_SOURCES})
  set(view ${PROJECT_BINARY_DIR}/include-views/${folder})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${view})
  target_link_libraries(${target} PUBLIC ${ARG_USES} PRIVATE zep_warnings ${ARG_LIBRARIES})
endfunction()
