// SPDX-License-Identifier: MIT
#include "output_file.h"

#include "raw_file.h"
#include "unfinished_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Calls openat again only when a signal interrupts it (EINTR); any other failure returns -1 and
// leaves errno for the caller to read.
int OpenRetrying(int nDirFd, const char* szName, int nFlags, mode_t nMode) {
    int nFd;
    do {
        nFd = ::openat(nDirFd, szName, nFlags, nMode);
    } while (nFd < 0 && errno == EINTR);
    return nFd;
}

// Sets the descriptor to -1 after closing it, so a second call, or a call on a descriptor that was
// never opened, does nothing.
void CloseQuietly(int& nFd) {
    if (nFd >= 0) {
        ::close(nFd);
        nFd = -1;
    }
}

// Accepts exactly one entry of a folder. "a.zip" passes, while "", ".", ".." and "a/b" are
// refused.
bool IsPlainName(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." && strName.find('/') == std::string::npos;
}

// Adds a slash only when the folder lacks one: "out" and "x" give "out/x", "out/" and "x" give
// "out/x", and "" and "x" give "x".
std::string JoinPath(const std::string& strFolder, const std::string& strName) {
    if (strFolder.empty() || strFolder.back() == '/')
        return strFolder + strName;
    return strFolder + "/" + strName;
}

// The permissions a new file gets: what 0666 leaves of the process's file mode mask. The mask can only
// be read by setting it, so it is read once.
mode_t NewFileMode() {
    // Worked example: with a mask of 022, the result is 0666 & ~022, which is 0644.
    static const mode_t nMode = [] {
        mode_t nMask = ::umask(077);
        ::umask(nMask);
        return static_cast<mode_t>(0666 & ~nMask);
    }();
    return nMode;
}

// A name for the unfinished file beside strName: hidden, unique to this attempt, and within the file
// system's limit on the length of a name.
std::string TemporaryNameFor(const std::string& strName) {
    // Seeded once per process. Each call advances the counter by a fixed step with one atomic
    // fetch_add, so two threads never read the same counter value.
    static std::atomic<uint64_t> nCounter{std::random_device{}()};
    static const char aDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t nValue = nCounter.fetch_add(0x9E3779B97F4A7C15ULL) ^ static_cast<uint64_t>(::getpid());
    std::string strUnique;
    // Takes eight base-36 digits, lowest first. For example, a value of 37 gives "11000000".
    for (int i = 0; i < 8; ++i, nValue /= 36)
        strUnique += aDigits[nValue % 36];
    std::string strPrefix = ".unquelm-" + strUnique + "-";
    static_assert(g_nMaxNameBytes == NAME_MAX);
    // The prefix is 9 + 8 + 1 = 18 bytes long, so with a NAME_MAX of 255 at most 237 bytes of
    // strName are kept.
    return strPrefix + strName.substr(0, g_nMaxNameBytes - strPrefix.size());
}

} // namespace

// ---- CFolder ----

bool CFolder::Open(const std::string& strPath) {
    Close();
    m_hFolder = OpenRetrying(AT_FDCWD, strPath.empty() ? "" : strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // m_strPath is recorded even when the open fails; m_nLastError holds the errno of that
    // failure, or 0 on success.
    m_nLastError = m_hFolder < 0 ? errno : 0;
    m_strPath = strPath;
    return m_hFolder >= 0;
}

bool CFolder::OpenSubFolder(const CFolder& parent, const std::string& strName) {
    Close();
    if (!IsPlainName(strName)) {
        m_nLastError = EINVAL;
        return false;
    }
    // Mode 0777 leaves the final permissions to the umask. An existing entry (EEXIST) is accepted
    // here, and the open below then requires it to be a real directory and not a link.
    if (::mkdirat(parent.m_hFolder, strName.c_str(), 0777) != 0 && errno != EEXIST) {
        m_nLastError = errno;
        return false;
    }
    // O_NOFOLLOW makes a link of that name fail instead of leading somewhere else
    m_hFolder = OpenRetrying(parent.m_hFolder, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (m_hFolder >= 0) {
        m_nLastError = 0;
        m_strPath = JoinPath(parent.m_strPath, strName);
        return true;
    }
    m_nLastError = errno;
    // with O_DIRECTORY a link reports ENOTDIR; tell it apart from a file in the way
    struct stat st {};
    if (::fstatat(parent.m_hFolder, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        m_nLastError = ELOOP;
    return false;
}

// Returns the blocks free to unprivileged users times the fragment size, or -1 with m_nLastError
// set.
int64_t CFolder::AvailableBytes() {
    struct statvfs fs;
    if (::fstatvfs(m_hFolder, &fs) != 0) {
        m_nLastError = errno;
        return -1;
    }
    // a product beyond the range means more than any entry can declare
    if (fs.f_frsize != 0 && fs.f_bavail > static_cast<uint64_t>(INT64_MAX) / fs.f_frsize)
        return INT64_MAX;
    return static_cast<int64_t>(fs.f_bavail * fs.f_frsize);
}

void CFolder::Close() {
    CloseQuietly(m_hFolder);
}

// ---- COutputFile ----

bool COutputFile::MayTakeName(NativeHandle hFolder, const std::string& strName) {
    // The order of the checks decides the error. A bad name gives EISDIR or EINVAL, and a missing
    // entry passes. Any existing entry is refused when m_bKeepExisting is set. Otherwise a
    // directory gives EISDIR and the kept source gives EBUSY. Anything else, such as a regular
    // file or a link, may be replaced.
    if (strName.empty() || strName == "." || strName == "..") {
        m_nLastError = EISDIR;
        return false;
    }
    if (strName.find('/') != std::string::npos) {
        m_nLastError = EINVAL;
        return false;
    }
    struct stat st {};
    // Any failure to stat the name counts as the name being free.
    if (::fstatat(hFolder, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    if (m_bKeepExisting) {
        m_nLastError = EEXIST;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        m_nLastError = EISDIR;
        return false;
    }
    // The comparison uses device and inode, so a hard link to the source, or a path spelled
    // differently, is caught too.
    if (S_ISREG(st.st_mode) && m_bHasKeep && static_cast<uint64_t>(st.st_dev) == m_nKeepDevice &&
        static_cast<uint64_t>(st.st_ino) == m_nKeepFile) {
        // replacing the file that is being read would lose the carrier
        m_nLastError = EBUSY;
        return false;
    }
    return true;
}

bool COutputFile::OpenAt(const CFolder& folder, const std::string& strName, const CRawFile* pKeep, bool bKeepExisting) {
    // Discard first drops any earlier file together with its temporary name, registration and
    // folder descriptor, so one object holds at most one output.
    Discard();
    m_nBytesWritten = 0;
    m_bKeepExisting = bKeepExisting;
    // The identity of pKeep must be read before MayTakeName, which relies on m_bHasKeep,
    // m_nKeepDevice and m_nKeepFile.
    m_bHasKeep = pKeep != nullptr && pKeep->Identity(m_nKeepDevice, m_nKeepFile);
    if (!MayTakeName(folder.m_hFolder, strName))
        return false;
    // A private close-on-exec duplicate lets the output outlive the caller's CFolder. The final
    // rename then happens in this same folder, whatever its path has become.
    m_hFolder = ::fcntl(folder.m_hFolder, F_DUPFD_CLOEXEC, 0);
    if (m_hFolder < 0) {
        m_nLastError = errno;
        return false;
    }
    // Up to 16 names are tried. Only EEXIST, a clash with an existing name, leads to another try;
    // any other error stops the loop at once.
    for (int nAttempt = 0; nAttempt < 16; ++nAttempt) {
        std::string strTemp = TemporaryNameFor(strName);
        // O_EXCL with O_NOFOLLOW: never an existing file, never through a link
        m_hFile = OpenRetrying(m_hFolder, strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_hFile >= 0) {
            m_strTempName = std::move(strTemp);
            m_strFinalName = strName;
            // ForgetTemporary releases this slot again, whether the file was placed or not.
            m_nUnfinishedSlot = RegisterUnfinishedFile(JoinPath(folder.m_strPath, m_strTempName));
            m_nLastError = 0;
            return true;
        }
        m_nLastError = errno;
        if (m_nLastError != EEXIST)
            break;
    }
    // m_hFile is already -1 from the failed open, so only the duplicated folder descriptor needs
    // closing.
    CloseQuietly(m_hFolder);
    return false;
}

// The steps run in order: set the mode while the descriptor is still open, close it, then rename.
// The file gets its final name only after a successful close. m_strTempName is cleared only after
// the rename, so the Discard in Close unlinks the file only when placing it failed.
bool COutputFile::PutInPlace() {
    if (::fchmod(m_hFile, NewFileMode()) != 0) {
        m_nLastError = errno;
        return false;
    }
    int nResult = ::close(m_hFile);
    m_hFile = -1;
    if (nResult != 0 && errno != EINTR) {
        m_nLastError = errno;
        return false;
    }
    // A nonzero value from PlannedError is reported as if close had failed with it.
    if (int nPlanned = PlannedError(&COutputFaultPlan::nCloseError)) {
        m_nLastError = nPlanned;
        return false;
    }
    // without replacing, a name that appeared meanwhile is kept: the rename then fails with EEXIST
    if (::renameat2(m_hFolder, m_strTempName.c_str(), m_hFolder, m_strFinalName.c_str(),
                    m_bKeepExisting ? RENAME_NOREPLACE : 0) != 0) {
        m_nLastError = errno;
        return false;
    }
    m_strTempName.clear();
    return true;
}

bool COutputFile::SetFinalName(const std::string& strName) {
    // An empty temporary name means no unfinished file exists, because none was opened or it was
    // already placed, so there is nothing to rename.
    if (m_strTempName.empty()) {
        m_nLastError = EBADF;
        return false;
    }
    // The name is checked against the same folder descriptor that the final rename uses.
    if (!MayTakeName(m_hFolder, strName))
        return false;
    m_strFinalName = strName;
    return true;
}

// Unlinks the unfinished file only while its name is still set; PutInPlace clears the name after a
// successful rename, so a placed file is never removed here.
void COutputFile::ForgetTemporary() {
    if (!m_strTempName.empty())
        ::unlinkat(m_hFolder, m_strTempName.c_str(), 0);
    m_strTempName.clear();
    m_strFinalName.clear();
    UnregisterUnfinishedFile(m_nUnfinishedSlot);
    m_nUnfinishedSlot = -1;
    CloseQuietly(m_hFolder);
}

void COutputFile::Discard() {
    CloseQuietly(m_hFile);
    ForgetTemporary();
}

bool COutputFile::KeepOnlyRegularFile() {
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0 || !S_ISREG(st.st_mode)) {
        // For example, a FIFO or a device gives EINVAL and a directory gives EISDIR; the
        // descriptor is closed in both cases.
        m_nLastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        CloseQuietly(m_hFile);
        return false;
    }
    // opened without blocking so that a pipe of that name cannot hang the run; writes may block again
    ::fcntl(m_hFile, F_SETFL, ::fcntl(m_hFile, F_GETFL) & ~O_NONBLOCK);
    m_nLastError = 0;
    return true;
}

bool COutputFile::CreateIn(const CFolder& folder, const std::string& strName, const CRawFile* pKeep,
                           bool bKeepExisting) {
    if (!folder.IsOpen()) {
        CloseQuietly(m_hFile);
        // Reports the folder's own open error when it has one, and EBADF otherwise.
        m_nLastError = folder.LastError() ? folder.LastError() : EBADF;
        return false;
    }
    return OpenAt(folder, strName, pKeep, bKeepExisting);
}

bool COutputFile::Create(const std::string& strPath) {
    auto nSlash = strPath.rfind('/');
    // Examples: "out.zip" gives folder "." and name "out.zip"; "/x" gives "/" and "x"; "a/b/c"
    // gives "a/b" and "c"; "dir/" gives "dir" and an empty name, which MayTakeName refuses with
    // EISDIR.
    std::string strFolder = nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : strPath.substr(0, nSlash);
    std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    CFolder folder;
    if (!folder.Open(strFolder)) {
        CloseQuietly(m_hFile);
        m_nLastError = folder.LastError();
        return false;
    }
    return CreateIn(folder, strName);
}

bool COutputFile::CreateNewPrivate(std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    // O_EXCL also refuses a link of that name, dangling or not
    m_hFile = OpenRetrying(AT_FDCWD, strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_hFile >= 0) {
        m_nLastError = 0;
        return true;
    }
    m_nLastError = errno;
    // Any failure other than the name being taken is final. Only EEXIST leads to a unique variant
    // of the name.
    if (m_nLastError != EEXIST)
        return false;
    // Example: if "out/a.zip" is taken, the template is "out/a-XXXXXX.zip" with a suffix of 4. In
    // "out.d/a" the dot comes before the slash, so the suffix is 0 and the template is
    // "out.d/a-XXXXXX".
    auto nSlash = strPath.rfind('/');
    auto nDot = strPath.rfind('.');
    size_t nSuffix =
        (nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash)) ? strPath.size() - nDot : 0;
    std::string strTemplate =
        strPath.substr(0, strPath.size() - nSuffix) + "-XXXXXX" + strPath.substr(strPath.size() - nSuffix);
    // mkostemps makes the file exclusively with owner-only permissions
    m_hFile = ::mkostemps(strTemplate.data(), static_cast<int>(nSuffix), O_CLOEXEC);
    if (m_hFile < 0) {
        m_nLastError = errno;
        return false;
    }
    // The name actually made is passed back to the caller through strPath.
    strPath = strTemplate;
    m_nLastError = 0;
    return true;
}

bool COutputFile::CreateNameless(const std::string& strFolder, std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    // O_TMPFILE makes a file without a name in strFolder, and O_EXCL keeps that file from ever
    // being linked into the folder.
    m_hFile = OpenRetrying(AT_FDCWD, strFolder.c_str(), O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
    if (m_hFile >= 0) {
        m_nLastError = 0;
        return true;
    }
    // On any failure of that open, a named file is made instead and its name removed at once, so
    // only the descriptor remains. strPath then holds the name that was used.
    if (!CreateNewPrivate(strPath))
        return false;
    // The file is registered only for the short span between creating it and unlinking it.
    int nSlot = RegisterUnfinishedFile(strPath);
    ::unlink(strPath.c_str());
    UnregisterUnfinishedFile(nSlot);
    return true;
}

bool COutputFile::OpenExisting(const std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    // O_NONBLOCK keeps the open from waiting on a FIFO. KeepOnlyRegularFile then refuses anything
    // that is not a regular file and clears the flag.
    m_hFile = OpenRetrying(AT_FDCWD, strPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (m_hFile < 0) {
        m_nLastError = errno;
        return false;
    }
    return KeepOnlyRegularFile();
}

int64_t COutputFile::WriteOnce(const SWritePart* pParts, size_t nParts) {
    static_assert(g_nMaxWriteParts <= IOV_MAX);
    // The array is fixed in size, so nParts must not exceed g_nMaxWriteParts.
    iovec aParts[g_nMaxWriteParts];
    for (size_t i = 0; i < nParts; ++i)
        aParts[i] = {const_cast<void*>(pParts[i].pData), pParts[i].nLength};
    for (;;) {
        // A short count from writev is returned as it is; only EINTR causes a retry.
        ssize_t n = ::writev(m_hFile, aParts, static_cast<int>(nParts));
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            m_nLastError = errno;
            return -1;
        }
    }
}

bool COutputFile::CopyFrom(const CRawFile& source, int64_t nOffset, int64_t nCount) {
    if (m_hFile < 0 || source.m_hFile < 0) {
        m_nLastError = EBADF;
        return false;
    }
    auto nFrom = static_cast<off_t>(nOffset);
    while (nCount > 0) {
        // Each step is at most 2^30 bytes (1 GiB) and is further limited by PlannedRoom; a step of
        // zero ends the copy as a failure. For example, 3 GiB takes at least three steps.
        const auto nStep = PlannedRoom(static_cast<size_t>(std::min<int64_t>(nCount, int64_t{1} << 30)));
        if (nStep == 0)
            return false;
        // The kernel advances nFrom, while the output uses and advances its own file position,
        // because nullptr is passed for it.
        ssize_t n = ::copy_file_range(source.m_hFile, &nFrom, m_hFile, nullptr, nStep, 0);
        if (n > 0) {
            m_nBytesWritten += n;
            nCount -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // between file systems, or where the kernel or file system cannot
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF ||
                      errno == ETXTBSY))
            return CopyThroughMemory(source, nFrom, nCount);
        // A return of 0, meaning the source ended before nCount bytes were copied, is reported as
        // EIO.
        m_nLastError = n < 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool COutputFile::CopyThroughMemory(const CRawFile& source, int64_t nFrom, int64_t nCount) {
    // The buffer is at most 1 MiB, and smaller when fewer bytes remain: 300 bytes give a 300-byte
    // buffer.
    std::vector<unsigned char> buffer(static_cast<size_t>(std::min<int64_t>(nCount, int64_t{1} << 20)));
    while (nCount > 0) {
        const auto nStep = static_cast<size_t>(std::min<int64_t>(nCount, static_cast<int64_t>(buffer.size())));
        // pread reads at nFrom and leaves the source's own file position where it was.
        ssize_t n = ::pread(source.m_hFile, buffer.data(), nStep, static_cast<off_t>(nFrom));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_nLastError = n < 0 ? errno : EIO;
            return false;
        }
        if (!Write(buffer.data(), static_cast<size_t>(n)))
            return false;
        nFrom += n;
        nCount -= n;
    }
    return true;
}

bool COutputFile::Truncate(int64_t nLength) {
    // A missing file gives EBADF and a negative length gives EINVAL. ftruncate is retried on
    // EINTR.
    if (m_hFile < 0 || nLength < 0) {
        m_nLastError = m_hFile < 0 ? EBADF : EINVAL;
        return false;
    }
    int nResult;
    do {
        nResult = ::ftruncate(m_hFile, static_cast<off_t>(nLength));
    } while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {
        m_nLastError = errno;
        return false;
    }
    return true;
}

int64_t COutputFile::Length() {
    struct stat st {};
    // Returns the current size from fstat, or -1 with EBADF or errno.
    if (m_hFile < 0 || ::fstat(m_hFile, &st) != 0) {
        m_nLastError = m_hFile < 0 ? EBADF : errno;
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool COutputFile::Sync() {
    if (m_hFile < 0 || ::fsync(m_hFile) != 0) {
        m_nLastError = m_hFile < 0 ? EBADF : errno;
        return false;
    }
    // A planned error makes the call fail even after a real fsync has succeeded.
    if (int nPlanned = PlannedError(&COutputFaultPlan::nSyncError)) {
        m_nLastError = nPlanned;
        return false;
    }
    return true;
}

bool COutputFile::Close() {
    if (!m_strTempName.empty()) {
        // With a temporary file, Close places it under the final name, and Discard then always
        // follows. After success it only releases the folder and the slot; after failure it also
        // unlinks the unfinished file.
        bool bPlaced = m_hFile >= 0 && PutInPlace();
        // If the file was already closed and no earlier error was recorded, EBADF is reported.
        if (!bPlaced && m_hFile < 0 && m_nLastError == 0)
            m_nLastError = EBADF;
        Discard();
        return bPlaced;
    }
    // Closing when nothing is open succeeds.
    if (m_hFile < 0)
        return true;
    int nResult = ::close(m_hFile);
    m_hFile = -1;
    // after EINTR the descriptor is gone all the same on Linux
    if (nResult != 0 && errno != EINTR) {
        m_nLastError = errno;
        return false;
    }
    if (int nPlanned = PlannedError(&COutputFaultPlan::nCloseError)) {
        m_nLastError = nPlanned;
        return false;
    }
    return true;
}

bool COutputFile::ReleaseForReading(CRawFile& reader) {
    // The file is rewound to offset 0 so the reader starts at the beginning.
    if (m_hFile < 0 || ::lseek(m_hFile, 0, SEEK_SET) != 0) {
        m_nLastError = m_hFile < 0 ? EBADF : errno;
        return false;
    }
    reader.Close();
    // Ownership of the descriptor moves to reader, and this object is left without a file.
    reader.m_hFile = std::exchange(m_hFile, -1);
    reader.m_nLastError = 0;
    reader.m_bNotRegularFile = false;
    return true;
}

// ---- helpers ----

std::string TempFolder() {
    const char* szTmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated as if it were unset.
    return (szTmp != nullptr && *szTmp != '\0') ? std::string(szTmp) : std::string("/tmp");
}

void RemoveFileQuietly(const std::string& strPath) {
    if (!strPath.empty())
        ::unlink(strPath.c_str());
}

bool MakeFolderWithParents(const std::string& strPath, int& nError) {
    std::error_code error;
    std::filesystem::create_directories(strPath, error);
    struct stat st {};
    // create_directories reports no error when the folder already exists. stat then confirms it is
    // a directory, so a file of that name gives ENOTDIR.
    if (error || ::stat(strPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        nError = error ? error.value() : ENOTDIR;
        return false;
    }
    nError = 0;
    return true;
}
