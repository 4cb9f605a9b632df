// Message boxes of the code under test during fuzzing: none is shown, each is answered OK at once, and
// the text of the last one is kept so that a target can tell why a run stopped.
#pragma once

#include <string>

// Installs the silent sink the first time it is called.
void SilenceMessageBoxes();
// The text of the last message box since ForgetMessageBoxes; empty when none was shown.
const std::string& LastMessageBoxText();
void ForgetMessageBoxes();
