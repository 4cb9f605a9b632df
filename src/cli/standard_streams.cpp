// SPDX-License-Identifier: MIT
#include "standard_streams.h"

#include "stop_requests.h"
#include "system_error.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <ostream>

namespace {

constexpr std::size_t g_nBufferSize = 64 * 1024;
// how long a read waits before it looks at the stop request again
constexpr int g_nWaitSliceMs = 50;

} // namespace

CStreamInput::CStreamInput() : m_buffer(g_nBufferSize) {
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

CStreamInput::CStreamInput(EStandardStream eStream) : m_file(eStream), m_buffer(g_nBufferSize) {
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

CStreamInput::~CStreamInput() = default;

bool CStreamInput::Open(const std::string& strPath, int& nError) {
    if (!m_file.OpenForReading(strPath)) {
        nError = m_file.LastError();
        return false;
    }
    m_nError = 0;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    return true;
}

CStreamInput::int_type CStreamInput::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!m_file.IsOpen() || m_nError != 0)
        return traits_type::eof();
    for (;;) {
        std::size_t nRead = 0;
        switch (m_file.Read(m_buffer.data(), m_buffer.size(), g_nWaitSliceMs, nRead)) {
        case EStreamRead::Data:
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + nRead);
            return traits_type::to_int_type(*gptr());
        case EStreamRead::End:
            return traits_type::eof();
        case EStreamRead::Failed:
            m_nError = m_file.LastError();
            return traits_type::eof();
        case EStreamRead::Waiting:
            // a stalled producer: the read gives up when a stop is asked for
            if (CStopRequestGuard::Request() != 0)
                return traits_type::eof();
            break;
        }
    }
}

std::streamsize CStreamInput::xsgetn(char* pOut, std::streamsize nCount) {
    // what one read brings is handed on at once: a slow producer's lines are not held back until a
    // whole buffer has come
    std::streamsize nDone = 0;
    while (nDone < nCount) {
        if (gptr() == egptr() && (nDone > 0 || traits_type::eq_int_type(underflow(), traits_type::eof())))
            break;
        const std::streamsize nTake = std::min<std::streamsize>(nCount - nDone, egptr() - gptr());
        traits_type::copy(pOut + nDone, gptr(), static_cast<std::size_t>(nTake));
        gbump(static_cast<int>(nTake));
        nDone += nTake;
    }
    return nDone;
}

CStreamOutput::CStreamOutput(EStandardStream eStream) : m_file(eStream), m_buffer(g_nBufferSize) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CStreamOutput::~CStreamOutput() {
    WriteOut();
}

bool CStreamOutput::WriteOut() {
    const char* p = pbase();
    std::size_t nLeft = static_cast<std::size_t>(pptr() - pbase());
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    // once a write failed, the report is incomplete: nothing after the gap is written
    if (m_nError != 0)
        return false;
    if (nLeft > 0 && !m_file.Write(p, nLeft)) {
        m_nError = m_file.LastError();
        return false;
    }
    return true;
}

CStreamOutput::int_type CStreamOutput::overflow(int_type c) {
    if (!WriteOut())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CStreamOutput::sync() {
    return WriteOut() ? 0 : -1;
}

int ReadErrorOf(const std::istream& in) {
    const auto* pInput = dynamic_cast<const CStreamInput*>(in.rdbuf());
    return pInput != nullptr ? pInput->Error() : 0;
}

std::string WriteFailureOf(std::ostream& out) {
    if (out.flush())
        return {};
    const auto* pOutput = dynamic_cast<const CStreamOutput*>(out.rdbuf());
    return pOutput != nullptr && pOutput->Error() != 0 ? SystemErrorText(pOutput->Error()) : "the write failed";
}
