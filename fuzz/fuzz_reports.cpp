// SPDX-License-Identifier: MIT
#include "fuzz_reports.h"

#include "message_box.h"

namespace {

ERunError& LastKind() {
    static ERunError eKind = ERunError::None;
    return eKind;
}

} // namespace

void SilenceReports() {
    // The lambda runs only on the first call, so calling this before every input installs nothing
    // twice.
    static const bool bInstalled = [] {
        SetMessageBoxSink([](const std::string&, EMessageIcon, EMessageButtons) { return IDOK; });
        // Only the kind of the error is kept, not the rest of it.
        SetRunErrorSink([](const CRunError& error) { LastKind() = error.eKind; });
        return true;
    }();
    (void)bInstalled;
}

ERunError LastRunError() {
    return LastKind();
}

void ForgetRunErrors() {
    LastKind() = ERunError::None;
}
