// SPDX-License-Identifier: MIT
// Menu and tool bar resources kept as data.
#pragma once

#include <string>
#include <vector>

struct SMenuItem {
    int nCommand;                 // 0 for a separator
    std::string strText;          // caption, a tab, then the shortcut text (when it has one)
    std::vector<SMenuItem> popup; // the items of a popup entry
};

// The top-level entries of menu nId (each a popup); empty for an unknown menu.
const std::vector<SMenuItem>& LoadMenuResource(int nId);

struct SToolBarResource {
    int nImageWidth;
    int nImageHeight;
    std::vector<int> commands; // one per image of the strip, left to right
    const char* szImagePath;   // the strip, a Qt resource path
};

// Tool bar nId; null when there is none of that number.
const SToolBarResource* FindToolBarResource(int nId);
