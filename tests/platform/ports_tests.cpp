// SPDX-License-Identifier: MIT
#include "message_box.h"
#include "shell_open.h"
#include "window_port.h"

#include "recording_message_box.h"
#include "recording_shell.h"
#include "recording_window.h"

#include <gtest/gtest.h>

// Pins the three message constants to fixed numbers, so a change to any of them fails here.
TEST(PortsTest, TheMessageNumbersAreThoseOfTheWindowMessages) {
    EXPECT_EQ(WM_EXTRACT_BEGIN, 3058u);
    EXPECT_EQ(WM_EXTRACT_FILE, 3059u);
    EXPECT_EQ(WM_UNZIP_FILE, 3060u);
}

// Recorders nest. The inner one answers IDNO while it lives, then the outer one answers again and
// records only its own call. A call with text alone records the Error icon and Ok buttons.
TEST(PortsTest, MessagesReachTheInstalledSinkAndTheOldSinkComesBack) {
    {
        CRecordingMessageBox outer(IDYES);
        {
            CRecordingMessageBox inner(IDNO);
            EXPECT_EQ(QuelmMessageBox("inner", EMessageIcon::None, EMessageButtons::YesNo), IDNO);
        }
        EXPECT_EQ(QuelmMessageBox("outer"), IDYES);
        ASSERT_EQ(outer.Messages().size(), 1u);
        EXPECT_EQ(outer.Messages()[0].strText, "outer");
        EXPECT_EQ(outer.Messages()[0].eIcon, EMessageIcon::Error);
        EXPECT_EQ(outer.Messages()[0].eButtons, EMessageButtons::Ok);
    }
    // With no recorder installed, the text goes to stderr followed by a newline, and the answer is
    // IDOK.
    testing::internal::CaptureStderr();
    EXPECT_EQ(QuelmMessageBox("to stderr"), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

// Posts, pumps and notes go into one list in call order, and a pump is an entry of its own with
// zeros for its fields.
TEST(PortsTest, PostsAndPumpsAreRecordedInOrder) {
    CRecordingWindow window;
    window.PostMessage(WM_EXTRACT_FILE, 1, 2);
    PumpMessages();
    window.AddNote("written");
    const std::vector<SWindowEvent> expected = {{SWindowEvent::Post, WM_EXTRACT_FILE, 1, 2, {}},
                                                {SWindowEvent::Pump, 0, 0, 0, {}},
                                                {SWindowEvent::Note, 0, 0, 0, "written"}};
    EXPECT_EQ(window.Events(), expected);
}

TEST(PortsTest, ShellOpenReachesTheSinkOrFailsWithoutOne) {
    {
        CRecordingShell shell;
        EXPECT_TRUE(ShellOpen("https://example.invalid/faq.htm"));
        EXPECT_EQ(shell.Targets(), std::vector<std::string>{"https://example.invalid/faq.htm"});
    }
    // Once the recorder is gone, no sink is installed and ShellOpen returns false.
    EXPECT_FALSE(ShellOpen("nothing installed"));
}
