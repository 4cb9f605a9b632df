// SPDX-License-Identifier: MIT
#include "password_source.h"

#include "code_page.h"
#include "standard_streams.h"
#include "stream_file.h"

#include <istream>
#include <streambuf>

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
    // a FIFO is read too: the read waits for its writer
    CStreamFile file;
    if (!file.OpenForReading(strPath)) {
        nError = file.LastError();
        return EPasswordLine::Failed;
    }
    char aPiece[4096];
    EPasswordLine eResult = EPasswordLine::Read;
    for (bool bDone = false; !bDone;) {
        size_t nRead = 0;
        const EStreamRead eRead = file.Read(aPiece, sizeof aPiece, -1, nRead);
        if (eRead == EStreamRead::Waiting)
            continue;
        if (eRead == EStreamRead::Failed) {
            nError = file.LastError();
            eResult = EPasswordLine::Failed;
            break;
        }
        if (eRead == EStreamRead::End)
            break;
        for (size_t i = 0; i < nRead; ++i) {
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
    if (eResult != EPasswordLine::Read)
        return eResult;
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return strLine.size() > g_nMaxPasswordLine ? EPasswordLine::TooLong : EPasswordLine::Read;
}

bool FitsCodePage(const std::string& strUtf8, int nCodePage) {
    return AnsiToUtf8(Utf8ToAnsi(strUtf8, nCodePage), nCodePage) == strUtf8;
}
