# SPDX-License-Identifier: MIT
# Fails when a source outside src/platform includes an operating system's header or asks which system
# it is built for (#if/#ifdef on _WIN32, _WIN64, __linux__, __APPLE__, __unix__): every OS call lives
# behind the small types of src/platform. Run as a script:
#   cmake -DSOURCE_LIST=FILE -DROOT=DIR [-DSTAMP=FILE] -P CheckOsHeaders.cmake
# SOURCE_LIST holds one source path a line (absolute, or relative to ROOT); STAMP is touched when
# nothing is found, so that a build runs the check again only when a source changed.
cmake_minimum_required(VERSION 3.25)

# POSIX and Windows headers, as included with angle brackets; the standard C and C++ headers are not
# among them
set(posix_headers
    "unistd\\.h" "fcntl\\.h" "sys/[^>]*" "poll\\.h" "dlfcn\\.h" "termios\\.h" "pthread\\.h" "sched\\.h"
    "dirent\\.h" "signal\\.h" "csignal" "iconv\\.h" "spawn\\.h" "pwd\\.h" "grp\\.h" "mntent\\.h" "link\\.h"
    "semaphore\\.h" "netdb\\.h" "netinet/[^>]*" "arpa/[^>]*" "ftw\\.h" "glob\\.h" "langinfo\\.h" "utime\\.h"
    "linux/[^>]*")
# Windows takes its header names in any case (<Windows.h>)
set(windows_names
    windows winbase winnt winuser wincon winerror winreg winsvc wincrypt winternl winioctl winsock2 ws2tcpip
    io direct process conio share shlobj shellapi shlwapi objbase psapi dpapi tlhelp32 sddl aclapi ntdef
    ntstatus lmcons)
set(windows_headers)
foreach(name IN LISTS windows_names)
    set(pattern)
    string(LENGTH "${name}" length)
    math(EXPR last "${length} - 1")
    foreach(i RANGE ${last})
        string(SUBSTRING "${name}" ${i} 1 letter)
        string(TOUPPER "${letter}" upper)
        if(upper STREQUAL letter)
            string(APPEND pattern "${letter}")
        else()
            string(APPEND pattern "[${upper}${letter}]")
        endif()
    endforeach()
    list(APPEND windows_headers "${pattern}\\.[Hh]")
endforeach()
list(JOIN posix_headers "|" posix_alternatives)
list(JOIN windows_headers "|" windows_alternatives)
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*<(${posix_alternatives}|${windows_alternatives})>")
set(system_test_pattern "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)[ \t].*(_WIN32|_WIN64|__linux__|__APPLE__|__unix__)")

if(NOT DEFINED SOURCE_LIST OR NOT DEFINED ROOT)
    message(FATAL_ERROR "usage: cmake -DSOURCE_LIST=FILE -DROOT=DIR [-DSTAMP=FILE] -P CheckOsHeaders.cmake")
endif()
file(STRINGS "${SOURCE_LIST}" sources)

set(findings)
foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
        set(source "${ROOT}/${source}")
    endif()
    file(RELATIVE_PATH shown "${ROOT}" "${source}")
    # only the preprocessor's lines, which hold no list separator of CMake's
    file(STRINGS "${source}" directives REGEX "^[ \t]*#[ \t]*(include|if|ifdef|ifndef|elif)")
    foreach(line IN LISTS directives)
        if(line MATCHES "${include_pattern}")
            list(APPEND findings "${shown}: includes the OS header <${CMAKE_MATCH_1}>")
        elseif(line MATCHES "${system_test_pattern}")
            list(APPEND findings "${shown}: asks which system it is built for (${CMAKE_MATCH_2})")
        endif()
    endforeach()
endforeach()

if(findings)
    list(JOIN findings "\n" text)
    message(FATAL_ERROR "${text}\nThe operating system is called only from src/platform: put the call behind a "
                        "platform type (a header there, its POSIX and Win32 sides in *_posix.cpp and *_win32.cpp).")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
