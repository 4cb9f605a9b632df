#include "string_table.h"

#include "program_info.h"
#include "resource_ids.h"

#include <map>

std::string LoadResString(int nId) {
    static const std::map<int, std::string> g_strings = {
        {IDS_PROGRAM_NAME, g_szProgramName},
        {IDS_SELECT_VALID_IMAGE, "Please select a valid image file first!"},
    };
    auto it = g_strings.find(nId);
    return it == g_strings.end() ? std::string() : it->second;
}
