#include "json_writer.h"

#include <cstdio>

std::string JsonString(const std::string& strUtf8) {
    std::string strOut = "\"";
    for (unsigned char c : strUtf8) {
        switch (c) {
        case '"':
            strOut += "\\\"";
            break;
        case '\\':
            strOut += "\\\\";
            break;
        case '\n':
            strOut += "\\n";
            break;
        case '\r':
            strOut += "\\r";
            break;
        case '\t':
            strOut += "\\t";
            break;
        default:
            if (c < 0x20) {
                char szEscape[8];
                std::snprintf(szEscape, sizeof szEscape, "\\u%04x", c);
                strOut += szEscape;
            } else {
                strOut += static_cast<char>(c);
            }
        }
    }
    strOut += "\"";
    return strOut;
}
