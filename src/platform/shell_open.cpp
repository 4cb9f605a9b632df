// SPDX-License-Identifier: MIT
#include "shell_open.h"

#include <utility>

namespace {

// Function-local statics, made on first use, hold the installed sink and query for the whole
// program; both start empty.
ShellOpenSink& Sink() {
    static ShellOpenSink sink;
    return sink;
}

ShellHandlerQuery& HandlerQuery() {
    static ShellHandlerQuery query;
    return query;
}

} // namespace

// An empty sink falls back to the system's own open, and an empty query answers false.
bool ShellOpen(const std::string& strTarget) {
    return Sink() ? Sink()(strTarget) : SystemShellOpen(strTarget);
}

bool ShellHasHandler(const std::string& strMimeType) {
    return HandlerQuery() ? HandlerQuery()(strMimeType) : false;
}

ShellOpenSink SetShellOpenSink(ShellOpenSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

ShellHandlerQuery SetShellHandlerQuery(ShellHandlerQuery query) {
    return std::exchange(HandlerQuery(), std::move(query));
}
