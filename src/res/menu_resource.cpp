// SPDX-License-Identifier: MIT
#include "menu_resource.h"

#include "resource_ids.h"

const std::vector<SMenuItem>& LoadMenuResource(int nId) {
    static const std::vector<SMenuItem> g_helpMenu = {
        {0,
         "Help",
         {
             {ID_HELP_HELP, "&Help", {}},
             {ID_HELP_SUPPORT, "&Support", {}},
             {0, "", {}},
             {ID_HELP_ABOUT, "&About", {}},
         }},
    };
    static const std::vector<SMenuItem> g_none;
    return nId == IDR_HELPMENU ? g_helpMenu : g_none;
}

const SToolBarResource* FindToolBarResource(int nId) {
    static const SToolBarResource g_toolBar = {
        16, 16, {ID_TOOL_239, ID_HELP_HELP, ID_TOOL_240, ID_HELP_SUPPORT}, ":/unquelm/res/toolbar277.png"};
    return nId == IDR_TOOLBAR ? &g_toolBar : nullptr;
}
