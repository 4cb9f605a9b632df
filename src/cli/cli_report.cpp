// SPDX-License-Identifier: MIT
#include "cli_report.h"

#include "cli_command.h"
#include "json_writer.h"
#include "terminal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

// Length of the well-formed UTF-8 sequence at p that is no control, 0 otherwise.
size_t PrintableUtf8Length(const unsigned char* p, size_t nLeft) {
    // U+0085 is C2 85, a two-byte sequence rejected by the check below, while U+00A0 (C2 A0)
    // passes.
    size_t nLength = Utf8SequenceAt(p, nLeft);
    // C1 controls (U+0080 to U+009F) act on terminals too
    if (nLength == 2 && p[0] == 0xC2 && p[1] < 0xA0)
        return 0;
    return nLength;
}

// Each escaped byte becomes four characters, e.g. ESC (0x1B) becomes "\x1B"; eight bytes hold them
// and the terminator.
void AppendHex(std::string& strOut, unsigned char c) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "\\x%02X", c);
    strOut += sz;
}

} // namespace

std::string EscapeControls(const std::string& strText) {
    std::string strOut;
    const auto* p = reinterpret_cast<const unsigned char*>(strText.data());
    for (size_t i = 0; i < strText.size(); ++i) {
        unsigned char c = p[i];
        // A printable multibyte sequence is copied whole and i skips its continuation bytes, with
        // the loop's ++i taking the last; otherwise only this byte is escaped and the next byte is
        // looked at on its own, so "é" (C3 A9) passes but a lone A9 becomes "\xA9".
        if (c >= 0x80) {
            size_t nLength = PrintableUtf8Length(p + i, strText.size() - i);
            if (nLength == 0) {
                AppendHex(strOut, c);
            } else {
                strOut.append(strText, i, nLength);
                i += nLength - 1;
            }
        } else if (c < 0x20 || c == 0x7F) {
            AppendHex(strOut, c);
        } else {
            strOut += static_cast<char>(c);
        }
    }
    return strOut;
}

// All three must hold: stderr is a terminal, TERM is set and non-empty, and TERM is not "dumb".
bool ErrorStreamTakesEscapes() {
    const char* szTerm = std::getenv("TERM");
    return IsTerminal(EStandardStream::Error) && szTerm != nullptr && *szTerm != '\0' &&
           std::strcmp(szTerm, "dumb") != 0;
}

// The damage kinds share exit 6 and the output kinds share 7; ReadFailed, Failed and any value not
// listed end at the final return with 1.
int ExitCodeOf(ERunError eKind) {
    switch (eKind) {
    case ERunError::None:
        return g_nExitSuccess;
    case ERunError::NoPayload:
        return g_nExitNoPayload;
    case ERunError::NotAnImage:
        return g_nExitNotAnImage;
    case ERunError::WrongPassword:
        return g_nExitWrongPassword;
    case ERunError::HeaderDamaged:
    case ERunError::PayloadDamaged:
    case ERunError::ImageChanged:
    case ERunError::FilesDamaged:
    case ERunError::ArchiveDamaged:
        return g_nExitDamaged;
    case ERunError::CannotCreate:
    case ERunError::CannotWrite:
    case ERunError::TempArchive:
    case ERunError::ArchiveWrite:
        return g_nExitCannotWrite;
    case ERunError::ProtectionUnavailable:
        return g_nExitProtectionUnavailable;
    case ERunError::Interrupted:
        // the signal handlers end the process themselves; an interruption seen here came from SIGINT
        return 130;
    case ERunError::ReadFailed:
    case ERunError::Failed:
        break;
    }
    return g_nExitFailure;
}

std::string ErrorLine(const CRunError& error) {
    std::string strReason = RunErrorReason(error);
    // A FilesDamaged failure gets its own reason with the names joined by ';', e.g. a detail
    // "a.txt\nb.txt" ends as "...: a.txt;b.txt".
    if (error.eKind == ERunError::FilesDamaged) {
        // the detail lists the files, one a line: they go on one line here
        std::string strNames = error.strDetail;
        for (char& c : strNames)
            if (c == '\n')
                c = ';';
        strReason = "damaged files (written length differs from the declared size): " + strNames;
    }
    // Path and reason are escaped apart and joined by ": ", as in "PATH: reason".
    return error.strPath.empty() ? EscapeControls(strReason)
                                 : EscapeControls(error.strPath) + ": " + EscapeControls(strReason);
}

// The guards send the core's failures to Report and its message boxes to PrintLine for as long as
// the reporter lives; they are declared last, so they start after the members their lambdas use
// and stop before those are destroyed.
CCliReporter::CCliReporter(std::ostream& err)
    : m_err(err), m_runErrors([this](const CRunError& error) { Report(error); }),
      m_messageBox([this](const std::string& strText, EMessageIcon, EMessageButtons) {
          // Trailing newlines are cut because PrintLine adds its own, and the box is answered OK
          // without asking anyone.
          std::string strLine = strText;
          while (!strLine.empty() && strLine.back() == '\n')
              strLine.pop_back();
          PrintLine(EscapeControls(strLine));
          return IDOK;
      }) {}

CCliReporter::~CCliReporter() = default;

void CCliReporter::Report(const CRunError& error) {
    CRunError shown = error;
    // The copy of an item's carrier is named as the item, so the temporary path never reaches the
    // user.
    if (!m_strHiddenPath.empty() && shown.strPath == m_strHiddenPath)
        shown.strPath = m_strShownPath;
    // Only the first failure is kept for the exit code; later ones are printed and nothing more.
    if (!m_first)
        m_first = shown;
    PrintLine(ErrorLine(shown));
}

void CCliReporter::PrintLine(const std::string& strText) {
    if (m_beforeLine)
        m_beforeLine();
    // The flush shows each line at once, even on a buffered err and while progress is being drawn.
    m_err << "unquelm-cli: " << strText << "\n" << std::flush;
}

int CCliReporter::ExitCode() const {
    // With WrongPassword reported first and CannotWrite later, the code is 5; with nothing
    // reported it is 1, never 0.
    return m_first ? ExitCodeOf(m_first.eKind) : g_nExitFailure;
}
