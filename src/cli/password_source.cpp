// SPDX-License-Identifier: MIT
#include "password_source.h"

#include "code_page.h"
#include "standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <istream>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

EPasswordLine ReadPasswordLine(std::istream& in, std::string& strLine) {
    strLine.clear();
    std::streambuf* pBuffer = in.rdbuf();
    if (pBuffer == nullptr)
        return EPasswordLine::Failed;
    for (;;) {
        int c = pBuffer->sbumpc();
        if (c == std::char_traits<char>::eof() || c == '\n')
            break;
        // one byte more than allowed is allowed for a carriage return before the line end
        if (strLine.size() > g_nMaxPasswordLine)
            return EPasswordLine::TooLong;
        strLine += static_cast<char>(c);
    }
    // a closed or failing input is no empty password
    if (ReadErrorOf(in) != 0) {
        strLine.clear();
        return EPasswordLine::Failed;
    }
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return strLine.size() > g_nMaxPasswordLine ? EPasswordLine::TooLong : EPasswordLine::Read;
}

EPasswordLine ReadPasswordFile(const std::string& strPath, std::string& strLine, int& nError) {
    strLine.clear();
    nError = 0;
    int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0) {
        nError = errno;
        return EPasswordLine::Failed;
    }
    struct stat st {};
    if (::fstat(nFd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(nFd);
        nError = EISDIR;
        return EPasswordLine::Failed;
    }
    char aPiece[4096];
    EPasswordLine eResult = EPasswordLine::Read;
    for (bool bDone = false; !bDone;) {
        ssize_t nRead = ::read(nFd, aPiece, sizeof aPiece);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0) {
            nError = errno;
            eResult = EPasswordLine::Failed;
            break;
        }
        if (nRead == 0)
            break;
        for (ssize_t i = 0; i < nRead; ++i) {
            if (aPiece[i] == '\n') {
                bDone = true;
                break;
            }
            if (strLine.size() > g_nMaxPasswordLine) {
                eResult = EPasswordLine::TooLong;
                bDone = true;
                break;
            }
            strLine += aPiece[i];
        }
    }
    ::close(nFd);
    if (eResult != EPasswordLine::Read)
        return eResult;
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return strLine.size() > g_nMaxPasswordLine ? EPasswordLine::TooLong : EPasswordLine::Read;
}

bool FitsCodePage(const std::string& strUtf8, int nCodePage) {
    return AnsiToUtf8(Utf8ToAnsi(strUtf8, nCodePage), nCodePage) == strUtf8;
}
