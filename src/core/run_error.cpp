// SPDX-License-Identifier: MIT
#include "run_error.h"

#include "message_box.h"
#include "raw_file.h"
#include "run_messages.h"

#include <cstring>

namespace {

// The default sink: the wizard's text and icon for the failure, with only an OK button to close
// it.
void ShowInMessageBox(const CRunError& error) {
    QuelmMessageBox(RunErrorText(error), RunErrorIcon(error), EMessageButtons::Ok);
}

// The sink lives in a function-local static, made on first use and shared by ReportRunError and
// SetRunErrorSink; it starts as the message-box sink.
RunErrorSink& CurrentSink() {
    static RunErrorSink sink = ShowInMessageBox;
    return sink;
}

// Turns an errno value into the C library's text for it.
std::string SystemText(int nError) {
    return std::strerror(nError);
}

// "detail" or the system's reason or both, for the lines that end with a reason.
std::string DetailOrSystemText(const CRunError& error) {
    // Both present give the detail, a colon and the system's text; with neither, the result is
    // empty, and the callers then show the path alone or a fixed word.
    if (!error.strDetail.empty() && error.nSystemError != 0)
        return error.strDetail + ": " + SystemText(error.nSystemError);
    if (!error.strDetail.empty())
        return error.strDetail;
    return error.nSystemError != 0 ? SystemText(error.nSystemError) : std::string();
}

} // namespace

// An empty sink is skipped rather than called.
void ReportRunError(const CRunError& error) {
    RunErrorSink& sink = CurrentSink();
    if (sink)
        sink(error);
}

// The not-regular detail is set only when the file recorded no errno, so IsUnreadableInput still
// tells a refused FIFO or device from bytes that are no image; with an errno, the system's text is
// the reason.
CRunError UnopenableInputError(const std::string& strPath, const CRawFile& file) {
    const bool bNotRegular = file.WasNotRegularFile() && file.LastError() == 0;
    return {ERunError::NotAnImage, strPath, file.LastError(), bNotRegular ? g_szNotRegularFile : ""};
}

// The old sink is moved out before the new one goes in, so a caller such as CRunErrorSinkGuard can
// put it back; an empty argument installs ShowInMessageBox instead, so there is always something
// to report through.
RunErrorSink SetRunErrorSink(RunErrorSink sink) {
    RunErrorSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : RunErrorSink(ShowInMessageBox);
    return previous;
}

// Most kinds give a fixed text, some followed by the path and the reason from DetailOrSystemText;
// the kinds that break out of the switch fall back to "path: reason", or the reason alone when the
// path is empty.
std::string RunErrorText(const CRunError& error) {
    const std::string strReason = DetailOrSystemText(error);
    switch (error.eKind) {
    case ERunError::NoPayload:
        return g_szNoPayloadText;
    case ERunError::WrongPassword:
        return g_szWrongPasswordText;
    case ERunError::ProtectionUnavailable:
        return g_szProtectionUnavailableText;
    // The header's detail is not shown: the wizard gives only the read error text, as a plain
    // notice (see RunErrorIcon).
    case ERunError::HeaderDamaged:
        return g_szReadErrorText;
    case ERunError::PayloadDamaged:
    case ERunError::ReadFailed:
        return std::string(g_szReadErrorText) + "\n" + error.strPath + ": " + strReason;
    case ERunError::ImageChanged:
        return std::string(g_szReadErrorText) + "\n" + error.strPath + ": " + g_szImageChanged;
    case ERunError::FilesDamaged:
        // The detail holds the damaged names here, so it is shown alone, without the system's
        // text.
        return std::string(g_szFilesDamagedText) + "\n" + error.strDetail;
    case ERunError::ArchiveDamaged:
        return std::string(g_szTempFileText) + "\n" + strReason;
    case ERunError::CannotCreate:
        // Nothing follows the newline: a failed create shows only the path, even when an errno was
        // recorded.
        return g_szCannotWriteText + error.strPath + "\n";
    case ERunError::CannotWrite:
        return g_szCannotWriteText + error.strPath + "\n" + strReason;
    case ERunError::TempArchive:
        return g_szTempFileText;
    case ERunError::ArchiveWrite:
        return std::string(g_szTempFileText) + "\n" + error.strPath + ": " + strReason;
    case ERunError::NotAnImage:
    case ERunError::Interrupted:
    case ERunError::Failed:
    case ERunError::None:
        break;
    }
    // Example: NotAnImage for path p with an errno and no detail gives "p: " followed by the
    // system's text.
    return error.strPath.empty() ? strReason : error.strPath + ": " + strReason;
}

EMessageIcon RunErrorIcon(const CRunError& error) {
    // the header's reading error is a plain notice: the image itself opened
    return error.eKind == ERunError::HeaderDamaged ? EMessageIcon::None : EMessageIcon::Error;
}

// Unlike RunErrorText, this leaves out the path and the wizard's fixed texts: each kind gets a
// short phrase, and with() appends ": reason" when there is one.
std::string RunErrorReason(const CRunError& error) {
    const std::string strReason = DetailOrSystemText(error);
    // Example: with("cannot read") and the reason x gives "cannot read: x"; with no reason, just
    // "cannot read".
    auto with = [&](const char* szText) {
        return strReason.empty() ? std::string(szText) : szText + (": " + strReason);
    };
    switch (error.eKind) {
    case ERunError::None:
        return {};
    case ERunError::NoPayload:
        return with("no hidden files in this image");
    case ERunError::WrongPassword:
        // Wrong password carries no reason, even when a detail or errno was set.
        return "wrong password";
    case ERunError::ProtectionUnavailable:
        return with("protected for a Windows account; it can only be opened on that account or with its keys");
    case ERunError::NotAnImage:
        return with("not a readable image");
    case ERunError::HeaderDamaged:
        return with("the payload header is damaged");
    case ERunError::PayloadDamaged:
        return with("the hidden files are damaged");
    case ERunError::ImageChanged:
        return g_szImageChanged;
    case ERunError::FilesDamaged:
        return with("damaged");
    case ERunError::ArchiveDamaged:
        return with("the hidden zip archive is damaged");
    case ERunError::ReadFailed:
        return with("cannot read");
    case ERunError::CannotCreate:
        return with("cannot create");
    case ERunError::CannotWrite:
        return with("cannot write");
    case ERunError::TempArchive:
        return with("cannot create the temporary archive");
    case ERunError::ArchiveWrite:
        return with("cannot write");
    case ERunError::Interrupted:
        return with("interrupted");
    case ERunError::Failed:
        break;
    }
    // Failed, and any value outside the named kinds, ends here: the reason alone, or "failed" when
    // there is none.
    return strReason.empty() ? "failed" : strReason;
}
