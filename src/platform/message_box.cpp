// SPDX-License-Identifier: MIT
#include "message_box.h"

#include <cstdio>
#include <utility>

namespace {

// Ignores icon and buttons, adds a newline only when the text lacks one (an empty text prints just
// the newline), and always answers IDOK.
int WriteToStderr(const std::string& strText, EMessageIcon, EMessageButtons) {
    std::fputs(strText.c_str(), stderr);
    if (strText.empty() || strText.back() != '\n')
        std::fputc('\n', stderr);
    return IDOK;
}

MessageBoxSink& Sink() {
    static MessageBoxSink sink = WriteToStderr;
    return sink;
}

} // namespace

int QuelmMessageBox(const std::string& strText, EMessageIcon eIcon, EMessageButtons eButtons) {
    return Sink()(strText, eIcon, eButtons);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
    // An empty sink becomes the default, so Sink() never holds an empty function to call.
    if (!sink)
        sink = WriteToStderr;
    return std::exchange(Sink(), std::move(sink));
}
