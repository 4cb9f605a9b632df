# SPDX-License-Identifier: MIT
# Installed layout and the helpers the subfolders install their parts with.
#
# The programs, the image library module they load from beside themselves and the compiled help file
# live together in <prefix>/<libdir>/unquelm, with links in <prefix>/bin; the help pages, the licence and
# the change log in <prefix>/share/doc/unquelm.
#
# On Windows the prefix is one folder that holds everything, as an installer or a portable archive lays it
# out: the programs, the module, the compiled help, the licence (LICENSE.txt) and the Qt libraries and
# plug-ins the wizard needs, with the help pages in help\; no links, and none of the desktop's files (man
# pages, completions, desktop entry, icons).
include(GNUInstallDirs)

if(WIN32)
    set(UNQUELM_INSTALL_DIR .)
    set(UNQUELM_DOC_DIR .)
    set(UNQUELM_HELP_PAGES_DIR help)
else()
    set(UNQUELM_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/unquelm)
    set(UNQUELM_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/unquelm)
    set(UNQUELM_HELP_PAGES_DIR ${UNQUELM_DOC_DIR}/html)
endif()
set(UNQUELM_HELP_PAGES_FULL_DIR ${CMAKE_INSTALL_PREFIX}/${UNQUELM_HELP_PAGES_DIR})

# unquelm_install_program(target): the program in the private folder and a relative link to it in bin;
# on Windows the program alone.
function(unquelm_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${UNQUELM_INSTALL_DIR})
    if(WIN32)
        return()
    endif()
    file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${UNQUELM_INSTALL_DIR}/${target})
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        message(STATUS \"Linking: \${link} -> ${link_target}\")
        file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)")
endfunction()

# unquelm_add_man_page(source.scd): the page built from its scdoc source (with @PROJECT_VERSION@ filled
# in), compressed as Debian wants it, installed in its section (not on Windows, which has no man) and
# checked by the man_pages test.
function(unquelm_add_man_page source)
    get_filename_component(page ${source} NAME_WLE) # unquelm-cli.1
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    set(scd ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.scd)
    set(roff ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
    configure_file(${source} ${scd} @ONLY)
    add_custom_command(
        OUTPUT ${roff} ${roff}.gz
        COMMAND ${SCDOC} < ${scd} > ${roff}
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${roff} > ${roff}.gz
        DEPENDS ${scd}
        COMMENT "Making the man page ${page}")
    add_custom_target(man_${page} ALL DEPENDS ${roff} ${roff}.gz)
    if(NOT WIN32)
        install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    endif()
    set_property(GLOBAL APPEND PROPERTY UNQUELM_MAN_PAGES ${roff})
endfunction()

find_program(SCDOC scdoc REQUIRED)
find_program(GZIP_PROGRAM gzip REQUIRED)
