# SPDX-License-Identifier: MIT
# Cross-builds for Windows x64 with Debian's MinGW-w64 GCC (posix threads, so std::thread and std::mutex
# work) and runs the built programs under Wine.
#
# The dependencies are static libraries in a prefix that scripts/windows/build-deps.sh builds and prints;
# it is passed as -DUNQUELM_WINDOWS_DEPS=... or in the environment variable of that name. Qt, when the
# wizard is built, is a prefix of its own from scripts/windows/build-qt.sh (UNQUELM_WINDOWS_QT).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(UNQUELM_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${UNQUELM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UNQUELM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${UNQUELM_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${UNQUELM_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${UNQUELM_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# the prefixes, from the cache or the environment; try_compile projects get them passed on
foreach(var UNQUELM_WINDOWS_DEPS UNQUELM_WINDOWS_QT)
    if(NOT ${var} AND DEFINED ENV{${var}})
        set(${var} "$ENV{${var}}")
    endif()
    set(${var} "${${var}}" CACHE PATH "")
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES UNQUELM_WINDOWS_DEPS UNQUELM_WINDOWS_QT)
if(NOT UNQUELM_WINDOWS_DEPS)
    message(FATAL_ERROR "Set UNQUELM_WINDOWS_DEPS to the prefix that scripts/windows/build-deps.sh prints")
endif()

# Headers, libraries and packages come from the prefixes and the MinGW sysroot only; programs (moc,
# pkg-config, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH ${UNQUELM_WINDOWS_DEPS} /usr/${UNQUELM_MINGW_TRIPLET})
if(UNQUELM_WINDOWS_QT)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${UNQUELM_WINDOWS_QT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the prefix's .pc files only, and is asked for the static link lines (Libs.private and
# Requires.private too), since every dependency is a static library
set(ENV{PKG_CONFIG_LIBDIR} "${UNQUELM_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# The MinGW runtime (libgcc, libstdc++, winpthread) is linked statically: the programs import only
# Windows' own DLLs, and each Qt or module DLL carries its own copy of the runtime.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
endforeach()

set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static-libs.cmake)

# Qt's tools (moc, uic, rcc) are the build machine's, of the same version
if(UNQUELM_WINDOWS_QT AND NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
    file(GLOB _unquelm_qt_host_info /usr/lib/*-linux-gnu/cmake/Qt6HostInfo)
    if(_unquelm_qt_host_info)
        list(GET _unquelm_qt_host_info 0 _unquelm_qt_host_info)
        get_filename_component(QT_HOST_PATH_CMAKE_DIR ${_unquelm_qt_host_info} DIRECTORY)
    endif()
endif()

# Built programs (tests, try_run) run under Wine, in a Wine prefix of the build tree's own, quietly, and
# without the prompts for Mono and Gecko that a new prefix would otherwise show
find_program(UNQUELM_WINE wine)
if(UNQUELM_WINE)
    set(UNQUELM_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "The Wine prefix the built programs run in")
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_COMMAND} -E env WINEPREFIX=${UNQUELM_WINEPREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
        ${UNQUELM_WINE})
endif()
