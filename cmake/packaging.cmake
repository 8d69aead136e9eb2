# Installation and the Debian package.
#
#   cmake --install build/release --prefix /some/root   installs the programs and their data
#   scripts/package                                      builds quoridex_<version>_amd64.deb
#
# Layout (below the prefix):
#   bin/quoridex, bin/quoridex-cli
#   share/quoridex/                 coefficient files, examples/, help/ (the help book)
#   share/applications/, share/metainfo/, share/mime/packages/, share/icons/hicolor/
#   share/man/man1/, share/bash-completion/completions/, share/doc/quoridex/
#
# The programs read nothing from share/quoridex: the coefficient values and the help
# book are built in, so the installed tree may be moved as a whole.

include(GNUInstallDirs)

set(QDX_APP_ID "org.quoridex.Quoridex")
set(QDX_PACKAGE_PREFIX "/usr" CACHE PATH "Installation prefix inside the Debian package")
set(QDX_PACKAGE_MAINTAINER "QUORIDEX maintainers <maintainers@quoridex.example>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
set(QDX_DATA_DIR "${CMAKE_INSTALL_DATADIR}/quoridex")
# The folder as the manual pages name it: where the package puts it.
set(QDX_DATA_DIR_TEXT "${QDX_PACKAGE_PREFIX}/${QDX_DATA_DIR}")

set(_pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(_pkg_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkg_out}/icons)

# Files with the version or a folder filled in.
configure_file(${_pkg_src}/man/quoridex.1.in ${_pkg_out}/quoridex.1 @ONLY)
configure_file(${_pkg_src}/man/quoridex-cli.1.in ${_pkg_out}/quoridex-cli.1 @ONLY)
configure_file(${_pkg_src}/${QDX_APP_ID}.metainfo.xml.in ${_pkg_out}/${QDX_APP_ID}.metainfo.xml @ONLY)
configure_file(${_pkg_src}/changelog.in ${_pkg_out}/changelog @ONLY)
configure_file(${_pkg_src}/copyright.in ${_pkg_out}/copyright @ONLY)

# Manual pages and the changelog are installed compressed, with no name or time in
# the gzip header, so that the package is the same on every build.
set(_generated)
foreach(_name quoridex.1 quoridex-cli.1 changelog)
  add_custom_command(OUTPUT ${_pkg_out}/${_name}.gz
    COMMAND gzip -9n -c ${_pkg_out}/${_name} > ${_pkg_out}/${_name}.gz
    DEPENDS ${_pkg_out}/${_name}
    COMMENT "Compressing ${_name}")
  list(APPEND _generated ${_pkg_out}/${_name}.gz)
endforeach()

# The icon in the sizes of the hicolor theme, drawn from the SVG by librsvg.
set(QDX_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(QDX_RSVG_CONVERT rsvg-convert)
if(QDX_RSVG_CONVERT)
  foreach(_size ${QDX_ICON_SIZES})
    set(_png ${_pkg_out}/icons/${_size}x${_size}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${QDX_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${_pkg_src}/${QDX_APP_ID}.svg
      DEPENDS ${_pkg_src}/${QDX_APP_ID}.svg
      COMMENT "Drawing the ${_size}x${_size} icon")
    list(APPEND _generated ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
            RENAME ${QDX_APP_ID}.png)
  endforeach()
else()
  message(WARNING "rsvg-convert (Debian package librsvg2-bin) was not found: the package gets "
                  "the scalable icon only (scripts/deps installs it)")
endif()
add_custom_target(quoridex_package_files ALL DEPENDS ${_generated})

# What is installed.
install(TARGETS quoridex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quoridex)
  install(TARGETS quoridex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/QUORIDEX.COF ${PROJECT_SOURCE_DIR}/data/asr94COF.txt
        DESTINATION ${QDX_DATA_DIR})
file(GLOB _examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.qdx)
install(FILES ${_examples} DESTINATION ${QDX_DATA_DIR}/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/qt/help/ DESTINATION ${QDX_DATA_DIR}/help)
install(FILES ${_pkg_src}/${QDX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg_out}/${QDX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_pkg_src}/quoridex-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${QDX_APP_ID}.xml)
install(FILES ${_pkg_src}/${QDX_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_pkg_out}/quoridex.1.gz ${_pkg_out}/quoridex-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg_src}/quoridex-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quoridex-cli)
install(FILES ${_pkg_out}/copyright ${_pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. `cpack` installs without building everything first: scripts/package
# builds the programs and quoridex_package_files, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quoridex")
set(CPACK_PACKAGE_VENDOR "The QUORIDEX developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QDX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics of occupational exposure measurements")
set(CPACK_PACKAGE_DESCRIPTION
    "QUORIDEX assesses a series of workplace measurements of one agent for one
similar exposure group against an occupational exposure limit value:
descriptive statistics, a lognormal probability plot with censored-data
regression, the Shapiro-Wilk test, the EN 689:2018 compliance decision,
exceedance fractions and tolerance limits, the minimum sample size, upper
confidence limits of the mean, a comparison with reference data, pictures,
log files and printed reports.

The package holds the desktop program (quoridex) and the command-line program
for batch runs and scripts (quoridex-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX "${QDX_PACKAGE_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QDX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt platform plugins (the window system) are loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/package")
include(CPack)
