# Installation and packaging. `cmake --install` puts in place the executable,
# its manual page, the README with the files it links, and a CMake package in lib/cmake/zep-glyfbake
# (the imported executable zep-glyfbake::zep-glyfbake and
# zep_glyfbake_bake()); `cpack -G DEB` makes a Debian package of the same
# files, its Depends found by dpkg-shlibdeps.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(zep_package_directory lib/cmake/zep-glyfbake)
install(TARGETS zep-glyfbake EXPORT zep-glyfbake-targets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT zep-glyfbake-targets NAMESPACE zep-glyfbake:: DESTINATION ${zep_package_directory})
# The package holds only an executable, so any architecture can use it.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zep-glyfbake-config-version.cmake
                                 COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES cmake/package/zep-glyfbake-config.cmake cmake/package/zep-glyfbake-bake.cmake
              cmake/package/zep-glyfbake-depfile.cmake ${PROJECT_BINARY_DIR}/zep-glyfbake-config-version.cmake
        DESTINATION ${zep_package_directory})
configure_file(docs/zep-glyfbake.1.in ${PROJECT_BINARY_DIR}/zep-glyfbake.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zep-glyfbake.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README with what it links and names, where its relative links find them.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/example-preview.png docs/example-page.png docs/example-effects.png docs/colour-preview.png
              docs/sdf-8x.png docs/sdf-and-msdf-8x.png docs/formats.md docs/performance.md docs/architecture.md
              docs/reliability.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(PROGRAMS tools/preview_page.py tools/make_pictures.sh DESTINATION ${CMAKE_INSTALL_DOCDIR}/tools)

set(ZEP_PACKAGE_MAINTAINER "zep-glyfbake maintainers <maintainers@zep-glyfbake.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zep-glyfbake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "font baker for games: glyph texture pages and metrics")
set(CPACK_PACKAGE_DESCRIPTION
    "zep-glyfbake bakes one font into RGBA PNG texture pages and per-character metrics (JSON and a compact binary \
file) for engines that draw text from pre-rendered glyphs, Japanese text first. A CMake package bakes fonts as a \
build step that runs again only when the font, the configuration or a text file it reads changes.")
set(CPACK_PACKAGE_CONTACT "${ZEP_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
