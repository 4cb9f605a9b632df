# SPDX-License-Identifier: MIT
# The Windows packages, from the same install rules as the folder they lay out:
#   cpack -G NSIS  unquelm-<version>-win64.exe, an installer for all users (64-bit, Unicode, made by
#                  Debian's makensis with this folder's NSIS.template.in): the Start-menu entry of the
#                  wizard, "Open with" for the image types, unquelm-cli on the machine's PATH (a component
#                  that can be left out, /NOPATH when silent) and an uninstaller that takes all of it back;
#   cpack -G ZIP   unquelm-<version>-win64.zip, the same files to run from any folder.
# Both are made by a plain `cpack`.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_INSTALL_DIRECTORY UnQuelm)
# the uninstall entry keeps its name across versions, so that an update replaces it
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY UnQuelm)
# CPack takes the installer script from this folder (NSIS.template.in) before its own
list(PREPEND CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(CPACK_NSIS_PACKAGE_NAME "UnQuelm")
set(CPACK_NSIS_DISPLAY_NAME "UnQuelm ${PROJECT_VERSION}")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
if(UNQUELM_BUILD_GUI)
    set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/src/wizard/unquelm.ico)
    set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/src/wizard/unquelm.ico)
endif()
# read by NSIS.template.in: whether the wizard is in the package (its Start-menu entry and "Open with")
if(UNQUELM_BUILD_GUI)
    set(CPACK_UNQUELM_WITH_WIZARD 1)
else()
    set(CPACK_UNQUELM_WITH_WIZARD 0)
endif()
