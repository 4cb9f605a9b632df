/*
 * SilenceMessageBoxes installs its sink once, guarded by a static whose lambda initializer runs
 * only on the first call; the sink shows nothing, answers OK and stores the text in a
 * function-local static that ForgetMessageBoxes empties.
 */
#include "fuzz_message_boxes.h"

#include "message_box.h"

namespace {

std::string& LastText() {
    static std::string strText;
    return strText;
}

} // namespace

void SilenceMessageBoxes() {
    static const bool bInstalled = [] {
        SetMessageBoxSink([](const std::string& strText, EMessageIcon, EMessageButtons) {
            LastText() = strText;
            return IDOK;
        });
        return true;
    }();
    (void)bInstalled;
}

const std::string& LastMessageBoxText() {
    return LastText();
}

void ForgetMessageBoxes() {
    LastText().clear();
}
