// SPDX-License-Identifier: MIT
// A failure of the probe or of a run, as one value: what kind of failure, the file it concerns, the
// system's error number and a detail. Failures are made where they happen and reported through
// ReportRunError; each front end installs the one function that shows them (the wizard a message box
// with its fixed texts, the command-line tool a line on stderr and an exit code).
#pragma once

#include "message_box.h"

#include <functional>
#include <string>

class CRawFile;

enum class ERunError {
    None,
    Failed,                // anything not named below
    NoPayload,             // the image holds no payload (any more)
    NotAnImage,            // the input is missing, unreadable, no regular file, or no image the decoder reads
    WrongPassword,         // the password verifier does not decrypt to the verifier text
    ProtectionUnavailable, // profile protection, and no data-protection service or keys here
    HeaderDamaged,         // the payload header cannot be decoded: a field lies beyond its length (detail: which)
    PayloadDamaged,        // a file stream is cut short or holds an impossible chunk length
    ImageChanged,          // another program cut the carrier short while the run read it
    FilesDamaged,          // written files whose length differs from their declared size (detail: the names)
    ArchiveDamaged,        // the zip reader refused the archive or an entry (detail: its description)
    ReadFailed,            // the source could not be read (a device error)
    CannotCreate,          // an output file could not be made
    CannotWrite,           // writing or closing an output file failed
    TempArchive,           // the temporary archive could not be made (path: the temporary folder)
    ArchiveWrite,          // writing the temporary archive, or a file or folder unpacked from it, failed
    Interrupted,           // a signal ended the run; its outputs were removed
};

struct CRunError {
    ERunError eKind = ERunError::None;
    std::string strPath;  // the file concerned, in the file system's encoding; may be empty
    int nSystemError = 0; // errno, 0 when the system reported nothing
    std::string strDetail;

    explicit operator bool() const { return eKind != ERunError::None; }
};

// The reason given for ImageChanged.
inline constexpr char g_szImageChanged[] = "the image was changed while it was read";

// The detail of a probe that refused a FIFO, device, socket or the like without reading it.
inline constexpr char g_szNotRegularFile[] = "not a regular file";

// True when the probe could not read the file at all (missing, not permitted, not a regular file),
// rather than finding bytes that are no image it reads.
inline bool IsUnreadableInput(const CRunError& error) {
    return error.eKind == ERunError::NotAnImage && (error.nSystemError != 0 || error.strDetail == g_szNotRegularFile);
}

// The failure of a carrier at strPath that file could not open (missing, not permitted, no regular
// file): the probe's and a run's alike.
CRunError UnopenableInputError(const std::string& strPath, const CRawFile& file);

using RunErrorSink = std::function<void(const CRunError& error)>;

// Reports a failure through the installed sink. The default sink shows RunErrorText with the error
// icon through the message-box port.
void ReportRunError(const CRunError& error);
// Installs the sink and returns the one it replaces; an empty sink restores the default.
RunErrorSink SetRunErrorSink(RunErrorSink sink);

// Installs a sink for as long as the guard lives.
class CRunErrorSinkGuard {
public:
    explicit CRunErrorSinkGuard(RunErrorSink sink) : m_previous(SetRunErrorSink(std::move(sink))) {}
    ~CRunErrorSinkGuard() { SetRunErrorSink(std::move(m_previous)); }
    CRunErrorSinkGuard(const CRunErrorSinkGuard&) = delete;
    CRunErrorSinkGuard& operator=(const CRunErrorSinkGuard&) = delete;

private:
    RunErrorSink m_previous;
};

// The wizard's text for a failure: the program's fixed texts, the path and the reason where they help.
std::string RunErrorText(const CRunError& error);
// The icon the wizard shows with that text.
EMessageIcon RunErrorIcon(const CRunError& error);
// A short reason for a failure, without the path: for one line of the command-line tool.
std::string RunErrorReason(const CRunError& error);
