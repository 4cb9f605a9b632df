#include "shell_open.h"

#include <utility>

namespace {

ShellOpenSink& Sink() {
    static ShellOpenSink sink;
    return sink;
}

} // namespace

bool ShellOpen(const std::string& strTarget) {
    return Sink() ? Sink()(strTarget) : false;
}

ShellOpenSink SetShellOpenSink(ShellOpenSink sink) {
    return std::exchange(Sink(), std::move(sink));
}
