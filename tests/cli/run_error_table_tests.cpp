// SPDX-License-Identifier: MIT
// Every kind of run failure, as each front end shows it: the wizard's message box (text and icon,
// through the default sink), the command-line tool's reason and its exit code.
#include "cli_report.h"
#include "run_error.h"

#include "recording_message_box.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// One row per error kind holds the wizard's message text and icon, then the command-line reason
// and exit code. All of them are compared exactly.
struct SRunErrorRow {
    CRunError error;
    std::string strWizardText;
    EMessageIcon eIcon;
    std::string strReason;
    int nExit;
};

// The text is compared byte for byte, leading spaces included. The archive rows append their
// detail after it on a new line.
const char g_szTempText[] = "     Can't create temporary file for compressing, please insure there is enough space "
                            "in your temp directory";

// One row per kind; a new kind adds its row here.
const SRunErrorRow g_rows[] = {
    {{ERunError::Failed, "/img/c.png", 0, "no password was read from the terminal"},
     "/img/c.png: no password was read from the terminal",
     EMessageIcon::Error,
     "no password was read from the terminal",
     1},
    {{ERunError::NoPayload, "/img/c.png", 0, {}},
     "This file don't contain quelmed files!",
     EMessageIcon::Error,
     "no hidden files in this image",
     3},
    {{ERunError::HeaderDamaged, "/img/c.png", 0, "file entry 2 of 4 runs past the header's end"},
     "Error occured during reading the source image",
     EMessageIcon::None,
     "the payload header is damaged: file entry 2 of 4 runs past the header's end",
     6},
    {{ERunError::NotAnImage, "/img/c.png", ENOENT, {}},
     "/img/c.png: No such file or directory",
     EMessageIcon::Error,
     "not a readable image: No such file or directory",
     4},
    {{ERunError::WrongPassword, "/img/c.png", 0, {}},
     "Incorrect password, further action is stopped!",
     EMessageIcon::Error,
     "wrong password",
     5},
    {{ERunError::ProtectionUnavailable, "/img/c.png", 0, {}},
     "The hidden files are protected for a Windows account; they can only be opened on that account or with its "
     "keys.",
     EMessageIcon::Error,
     "protected for a Windows account; it can only be opened on that account or with its keys",
     8},
    {{ERunError::PayloadDamaged, "/img/c.png", 0, "a chunk length does not fit in the payload"},
     "Error occured during reading the source image\n/img/c.png: a chunk length does not fit in the payload",
     EMessageIcon::Error,
     "the hidden files are damaged: a chunk length does not fit in the payload",
     6},
    {{ERunError::FilesDamaged, "/out/", 0, "a.txt (3 of 5 bytes)\nb.txt (0 of 9 bytes)"},
     "These hidden files are damaged: their written length differs from their stated size:\na.txt (3 of 5 "
     "bytes)\nb.txt (0 of 9 bytes)",
     EMessageIcon::Error,
     "damaged: a.txt (3 of 5 bytes)\nb.txt (0 of 9 bytes)",
     6},
    {{ERunError::ArchiveDamaged, {}, 0, "Zip archive inconsistent"},
     std::string(g_szTempText) + "\nZip archive inconsistent",
     EMessageIcon::Error,
     "the hidden zip archive is damaged: Zip archive inconsistent",
     6},
    {{ERunError::ReadFailed, "/img/c.png", EIO, {}},
     "Error occured during reading the source image\n/img/c.png: Input/output error",
     EMessageIcon::Error,
     "cannot read: Input/output error",
     1},
    {{ERunError::CannotCreate, "/out/a.txt", EACCES, {}},
     "Can't write to file /out/a.txt\n",
     EMessageIcon::Error,
     "cannot create: Permission denied",
     7},
    {{ERunError::CannotWrite, "/out/a.txt", ENOSPC, {}},
     "Can't write to file /out/a.txt\nNo space left on device",
     EMessageIcon::Error,
     "cannot write: No space left on device",
     7},
    {{ERunError::TempArchive, "/tmp", ENOSPC, {}},
     g_szTempText,
     EMessageIcon::Error,
     "cannot create the temporary archive: No space left on device",
     7},
    {{ERunError::ArchiveWrite, "/out/d/a.txt", EIO, {}},
     std::string(g_szTempText) + "\n/out/d/a.txt: Input/output error",
     EMessageIcon::Error,
     "cannot write: Input/output error",
     7},
    {{ERunError::Interrupted, {}, 0, {}}, "", EMessageIcon::Error, "interrupted", 130},
};

// Exit codes group the kinds: 1 for Failed and ReadFailed, 3 for no payload, 4 for not an image, 5
// for a wrong password, and 6 for every damaged kind. 7 covers create and write failures, 8
// protection unavailable, and 130 an interruption. A row's errno reaches both texts as the
// system's message, as ENOENT does in the NotAnImage row.
TEST(RunErrorTableTest, EachKindHasItsWizardTextReasonAndExitCode) {
    for (const SRunErrorRow& row : g_rows) {
        SCOPED_TRACE(row.strReason);
        EXPECT_EQ(RunErrorText(row.error), row.strWizardText);
        EXPECT_EQ(RunErrorReason(row.error), row.strReason);
        EXPECT_EQ(ExitCodeOf(row.error.eKind), row.nExit);

        // the wizard shows the text once, with the kind's icon and an OK button
        CRecordingMessageBox messages;
        // The recorder is made anew for each row before the report, so its single message belongs
        // to that row. Even Interrupted, with empty text, shows one box, and HeaderDamaged is the
        // only row with no icon.
        ReportRunError(row.error);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].strText, row.strWizardText);
        EXPECT_EQ(messages.Messages()[0].eIcon, row.eIcon);
        EXPECT_EQ(messages.Messages()[0].eButtons, EMessageButtons::Ok);
    }
}

} // namespace
