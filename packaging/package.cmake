# SPDX-License-Identifier: MIT
# The packages, made by CPack from the install rules. On Linux the Debian package: `cpack -G DEB` in a
# build folder makes unquelm_<version>-<revision>_<arch>.deb, with the dependencies found by
# dpkg-shlibdeps, stripped programs, the machine-readable copyright file and the compressed change log
# that Debian asks for. On Windows (windows/windows_package.cmake) an installer and a portable archive.
set(UNQUELM_PACKAGE_CONTACT "The UnQuelm developers <unquelm@packages.invalid>"
    CACHE STRING "The package's Maintainer field: name and mail address")
set(UNQUELM_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the package")

set(CPACK_PACKAGE_NAME unquelm)
set(CPACK_PACKAGE_VENDOR "The UnQuelm developers")
set(CPACK_PACKAGE_CONTACT ${UNQUELM_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "release files hidden inside image files")
# the extended description; Debian wants lines under 80 columns and a lone dot between paragraphs
set(CPACK_PACKAGE_DESCRIPTION
    "UnQuelm releases the files that a companion hiding tool appended to BMP,
JPEG, PNG, GIF, PCX, TGA or TIFF images, proving the password of protected
ones first, or cleans the images by cutting the hidden files off. It never
hides anything.
.
The package holds the wizard unquelm (Qt 6) and the command-line tool
unquelm-cli for scripts and forensic work.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY unquelm)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows/windows_package.cmake)
    include(CPack)
    return()
endif()

set(CPACK_DEBIAN_PACKAGE_RELEASE ${UNQUELM_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the libraries; Qt's platform plug-ins (also the offscreen one) are a package of
# their own that nothing links
if(UNQUELM_BUILD_GUI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xchm | kchmviewer")
endif()

# the change log, compressed as Debian wants it (gzip -9n: no name, no time stamp)
set(UNQUELM_DEBIAN_VERSION ${PROJECT_VERSION}-${UNQUELM_DEBIAN_REVISION})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
            > ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian)
add_custom_target(unquelm_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${UNQUELM_DOC_DIR})

# the help pages registered with doc-base, so that documentation browsers list them
configure_file(${CMAKE_CURRENT_LIST_DIR}/doc-base.in ${PROJECT_BINARY_DIR}/packaging/unquelm.doc-base @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/unquelm.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
        RENAME unquelm)

include(CPack)
