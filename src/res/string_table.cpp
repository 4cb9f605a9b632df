// SPDX-License-Identifier: MIT
#include "string_table.h"

#include "resource_ids.h"

#include <QtGlobal>

#include <map>

std::string LoadResString(int nId) {
    // Built once, on the first call; QT_TRANSLATE_NOOP only marks the texts for translation, so
    // the stored strings are the untranslated source text.
    static const std::map<int, std::string> g_strings = {
        // five leading blanks included
        {IDS_TEMP_FILE, QT_TRANSLATE_NOOP("Messages", "     Can't create temporary file for compressing, please "
                                                      "insure there is enough space in your temp directory")},
        {IDS_SELECT_VALID_IMAGE, QT_TRANSLATE_NOOP("Messages", "Please select a valid image file first!")},
    };
    // An unknown number yields an empty string rather than an error.
    auto it = g_strings.find(nId);
    return it == g_strings.end() ? std::string() : it->second;
}
