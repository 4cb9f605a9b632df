# SPDX-License-Identifier: MIT
# Read after CMake's Windows-GNU platform file, which prefers import libraries (.dll.a): libraries are
# found as static archives (.a), so that a -lpthread from a pkg-config file links winpthread into the
# program instead of importing its DLL. Windows' own import libraries are named .a too.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib)
