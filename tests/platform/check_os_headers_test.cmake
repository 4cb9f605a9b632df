# SPDX-License-Identifier: MIT
# The build's OS header check (cmake/CheckOsHeaders.cmake) finds every way a source reaches the system
# and nothing else: run with -DCHECK=script -DWORK=folder.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
file(WRITE "${WORK}/src/reaches.cpp" [=[
#include "windows_key_options.h"
#include "window_port.h"
#include <cstdio>
#include <filesystem>
#include <unistd.h>
  #  include <sys/stat.h>
#include <Windows.h>
#include <io.h>
#if defined(_WIN32)
#endif
#ifdef __linux__
#endif
// #include <fcntl.h> in a comment is no include
]=])
file(WRITE "${WORK}/src/clean.h" "#pragma once\n#include <csetjmp>\n#include <string>\n")
file(WRITE "${WORK}/sources.txt" "src/reaches.cpp\nsrc/clean.h\n")

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_LIST=${WORK}/sources.txt -DROOT=${WORK} -DSTAMP=${WORK}/passed
                        -P "${CHECK}"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
string(REGEX REPLACE "[ \t\r\n]+" " " errors "${errors}")
set(expected
    "src/reaches.cpp: includes the OS header <unistd.h>"
    "src/reaches.cpp: includes the OS header <sys/stat.h>"
    "src/reaches.cpp: includes the OS header <Windows.h>"
    "src/reaches.cpp: includes the OS header <io.h>"
    "src/reaches.cpp: asks which system it is built for (_WIN32)"
    "src/reaches.cpp: asks which system it is built for (__linux__)")
if(result EQUAL 0 OR EXISTS "${WORK}/passed")
    message(FATAL_ERROR "the check passed a source that reaches the system")
endif()
foreach(finding IN LISTS expected)
    string(FIND "${errors}" "${finding}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "not found: ${finding}\nin: ${errors}")
    endif()
endforeach()
foreach(innocent "window_port" "windows_key_options" "cstdio" "filesystem" "fcntl" "clean.h")
    string(FIND "${errors}" "${innocent}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "taken for an OS header: ${innocent}\nin: ${errors}")
    endif()
endforeach()

file(WRITE "${WORK}/sources.txt" "src/clean.h\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_LIST=${WORK}/sources.txt -DROOT=${WORK} -DSTAMP=${WORK}/passed
                        -P "${CHECK}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/passed")
    message(FATAL_ERROR "the check failed a source that reaches no system")
endif()
