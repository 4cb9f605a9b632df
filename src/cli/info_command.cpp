#include "info_command.h"

#include "code_page.h"
#include "json_writer.h"
#include "quelm_project.h"

#include <ostream>

void CInfoCommand::PrintUsage(std::ostream& out) const {
    out << "Usage: unquelm-cli info IMAGE [--json]\n"
           "\n"
           "Shows the format and size of IMAGE, whether files are hidden in it, and which.\n"
           "\n"
           "  --json    print one JSON object instead of the facts text\n";
}

namespace {

void PrintJson(const CQuelmProject& project, std::ostream& out) {
    int nCodePage = AnsiCodePage();
    out << "{\"path\": " << JsonString(project.m_strSourcePath)
        << ", \"format\": " << JsonString(ImageFormatWord(project.m_nImageType))
        << ", \"type\": " << project.m_nImageType << ", \"width\": " << project.m_nWidth
        << ", \"height\": " << project.m_nHeight
        << ", \"has_payload\": " << (project.m_bPayloadFound ? "true" : "false");
    if (project.m_bPayloadFound) {
        out << ", \"mode\": " << project.m_nPayloadMode
            << ", \"compressed\": " << (project.m_bPayloadCompressed ? "true" : "false")
            << ", \"payload_size\": " << project.m_nPayloadSize << ", \"header_length\": " << project.m_nHeaderLength;
    } else {
        out << ", \"mode\": null, \"compressed\": null, \"payload_size\": null, \"header_length\": null";
    }
    out << ", \"image_length\": " << project.m_nImageLength << ", \"files\": [";
    const char* szSeparator = "";
    for (const auto& pEntry : project.m_arrFiles) {
        out << szSeparator << "{\"name\": " << JsonString(AnsiToUtf8(pEntry->m_strName, nCodePage))
            << ", \"size\": " << pEntry->m_nSize << "}";
        szSeparator = ", ";
    }
    out << "]}\n";
}

} // namespace

int CInfoCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string strImage;
    bool bJson = false;
    for (const auto& strArg : args) {
        if (strArg == "--help" || strArg == "-h") {
            PrintUsage(out);
            return g_nExitSuccess;
        }
        if (strArg == "--json") {
            bJson = true;
        } else if (!strArg.empty() && strArg[0] == '-' && strArg != "-") {
            err << "unquelm-cli info: unknown option " << strArg << "\n";
            PrintUsage(err);
            return g_nExitUsage;
        } else if (strImage.empty()) {
            strImage = strArg;
        } else {
            err << "unquelm-cli info: only one IMAGE may be given\n";
            PrintUsage(err);
            return g_nExitUsage;
        }
    }
    if (strImage.empty()) {
        PrintUsage(err);
        return g_nExitUsage;
    }

    CQuelmProject& project = theProject;
    project.Reset();
    project.m_nOperation = 1;
    if (!project.ProbeImage(strImage)) {
        err << "unquelm-cli: " << strImage << ": not an image that can be read (or the file cannot be opened)\n";
        return g_nExitFailure;
    }
    if (project.m_nOperation)
        project.AdoptPayload();
    if (bJson)
        PrintJson(project, out);
    else
        out << project.GetInfoText();
    return g_nExitSuccess;
}
