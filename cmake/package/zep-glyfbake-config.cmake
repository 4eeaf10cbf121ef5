# find_package(zep-glyfbake) gives the imported executable
# zep-glyfbake::zep-glyfbake and the function zep_glyfbake_bake().
include("${CMAKE_CURRENT_LIST_DIR}/zep-glyfbake-targets.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/zep-glyfbake-bake.cmake")
