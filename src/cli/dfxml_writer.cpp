// SPDX-License-Identifier: MIT
#include "dfxml_writer.h"

#include "info_record.h"
#include "json_writer.h"
#include "scan_finding.h"

#include "unquelm_version.h"

// Walks the bytes once. ASCII bytes are escaped one at a time, and each byte from 0x80 up starts a
// UTF-8 sequence that is checked as a whole. A valid multi-byte character is copied unchanged, and
// a broken one costs a single replacement.
std::string XmlText(const std::string& strText) {
    std::string strOut;
    const auto* p = reinterpret_cast<const unsigned char*>(strText.data());
    for (size_t i = 0; i < strText.size(); ++i) {
        const unsigned char c = p[i];
        if (c >= 0x80) {
            // Utf8SequenceAt gets only the bytes that are left, so a sequence cut off by the end
            // of the text gives 0 rather than reading past it.
            const size_t nLength = Utf8SequenceAt(p + i, strText.size() - i);
            if (nLength == 0) {
                // Only the first byte of a bad sequence is replaced; the loop goes on at the next
                // byte, which may itself start a valid sequence.
                strOut += "\xEF\xBF\xBD";
            } else {
                strOut.append(strText, i, nLength);
                // Minus one because the loop's own increment steps past the last byte: a
                // three-byte character at i = 5 leaves i at 7, and the next pass reads byte 8.
                i += nLength - 1;
            }
            continue;
        }
        switch (c) {
        case '&':
            strOut += "&amp;";
            break;
        case '<':
            strOut += "&lt;";
            break;
        case '>':
            strOut += "&gt;";
            break;
        case '"':
            strOut += "&quot;";
            break;
        case '\'':
            strOut += "&apos;";
            break;
        default:
            // Carriage return is below 0x20 and is not excepted, so it is replaced too.
            if (c < 0x20 && c != '\t' && c != '\n')
                strOut += "\xEF\xBF\xBD";
            else
                strOut += static_cast<char>(c);
        }
    }
    return strOut;
}

namespace {

// The name goes in unescaped, so it must be a literal element name; only the text passes through
// XmlText.
std::string Element(const std::string& strName, const std::string& strText) {
    return "<" + strName + ">" + XmlText(strText) + "</" + strName + ">";
}

} // namespace

// The path is kept so that later write and close failures name the file. The root element is left
// open: Add appends fileobjects inside it and Close writes its end tag, so the calls must come in
// the order Open, Add, Close.
CRunError CDfxmlWriter::Open(const std::string& strPath, const std::vector<std::string>& evidence) {
    m_strPath = strPath;
    if (!m_file.Create(strPath))
        return {ERunError::CannotCreate, strPath, m_file.LastError(), {}};
    std::string strText = "<?xml version='1.0' encoding='UTF-8'?>\n"
                          "<dfxml xmlns='http://www.forensicswiki.org/wiki/Category:Digital_Forensics_XML'\n"
                          "       xmlns:dc='http://purl.org/dc/elements/1.1/'\n"
                          "       xmlns:uq='urn:unquelm:scan:1'\n"
                          "       version='1.1.1'>\n"
                          "  <metadata><dc:type>Carved Files</dc:type></metadata>\n"
                          "  <creator version='1.0'>\n"
                          "    " +
                          Element("program", "unquelm-cli") + "\n    " + Element("version", UNQUELM_VERSION) +
                          "\n  </creator>\n  <source>\n";
    // Each evidence path becomes one image_filename element, in the order given; with no evidence
    // the source element is empty.
    for (const std::string& strEvidence : evidence)
        strText += "    " + Element("image_filename", strEvidence) + "\n";
    return Write(strText + "  </source>\n");
}

// Builds the whole fileobject in memory and hands it to a single Write call at the end.
CRunError CDfxmlWriter::Add(const SInfoRecord& record, const SFindingPlace& place) {
    std::string strText = "  <fileobject>\n";
    auto line = [&strText](const std::string& strElement) { strText += "    " + strElement + "\n"; };
    if (!place.strFsPath.empty())
        // DFXML names a file by its path below the file system's root, without the leading separator
        line(Element("filename", place.strFsPath.substr(1)));
    if (place.partitionOffset)
        line("<uq:partition_offset>" + std::to_string(*place.partitionOffset) + "</uq:partition_offset>");
    line("<filesize>" + std::to_string(record.nFileBytes) + "</filesize>");
    // Allocation is written only when the finding lies in a file system: bDeleted gives 0,
    // otherwise 1.
    if (!place.strFileSystem.empty())
        line(std::string("<alloc>") + (place.bDeleted ? "0" : "1") + "</alloc>");
    // An id starting with 'v' carries the inode after "/i"; for example, "v1/i345" gives 345.
    if (place.strId.size() > 1 && place.strId[0] == 'v')
        line("<inode>" + place.strId.substr(place.strId.find("/i") + 2) + "</inode>");
    static const char* const aTimes[] = {"mtime", "atime", "ctime", "crtime"};
    // Slot i of known and times pairs with the name at index i in aTimes. A time is left out when
    // it is unknown or when IsoTime gives an empty string for it.
    for (size_t i = 0; i < 4; ++i)
        if (place.times.known[i] && !IsoTime(place.times.times[i]).empty())
            line(Element(aTimes[i], IsoTime(place.times.times[i])));
    if (place.strId.size() > 1 && place.strId[0] == 'o') {
        // a carved carrier is one run of the raw stream: "o<offset>+<length>"
        const size_t nPlus = place.strId.find('+');
        // For the id "o4096+512" the run is img_offset='4096' len='512', starting at offset 0 of
        // the carved file.
        line("<byte_runs><byte_run file_offset='0' img_offset='" + place.strId.substr(1, nPlus - 1) + "' len='" +
             place.strId.substr(nPlus + 1) + "'/></byte_runs>");
    }
    if (!place.strSha256.empty())
        line("<hashdigest type='sha256'>" + place.strSha256 + "</hashdigest>");
    line(Element("uq:evidence", place.strEvidence));
    if (!place.strId.empty())
        line(Element("uq:item", place.strId));
    line(Element("uq:location", LocationWord(place.eLocation)));
    // A negative payload offset is left out.
    if (place.nPayloadOffset >= 0)
        line("<uq:payload_offset>" + std::to_string(place.nPayloadOffset) + "</uq:payload_offset>");
    // A record without a payload carries its error instead, so each fileobject holds either the
    // payload facts or uq:error.
    if (record.bPayload) {
        line("<uq:payload_bytes>" + std::to_string(record.nPayloadBytes) + "</uq:payload_bytes>");
        line(Element("uq:protection", ProtectionWord(record.nMode)));
        // Hidden file names pass through XmlText; the size goes in an attribute.
        for (const auto& [strName, nSize] : record.files)
            line("<uq:hidden_file size='" + std::to_string(nSize) + "'>" + XmlText(strName) + "</uq:hidden_file>");
    } else {
        line(Element("uq:error", record.strError));
    }
    return Write(strText + "  </fileobject>\n");
}

// The end tag must be written before the file is closed. If that write fails, Close returns at
// once and does not close the file.
CRunError CDfxmlWriter::Close() {
    if (CRunError error = Write("</dfxml>\n"))
        return error;
    if (!m_file.Close())
        return {ERunError::CannotWrite, m_strPath, m_file.LastError(), {}};
    return {};
}

// A failed write becomes a CannotWrite error that names the path and carries the file's last error
// code.
CRunError CDfxmlWriter::Write(const std::string& strText) {
    if (!m_file.Write(strText.data(), strText.size()))
        return {ERunError::CannotWrite, m_strPath, m_file.LastError(), {}};
    return {};
}
