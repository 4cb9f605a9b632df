// SPDX-License-Identifier: MIT
// Dialog templates kept as data: every control of a dialog with its id, kind, rectangle in dialog
// units, style bits and text. A builder turns a template into widgets; nothing here depends on Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Style bits, numbered as the Windows dialog templates number them, so a template reads like the
// resource it stands for.
namespace dlgstyle {
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t DS_MODALFRAME = 0x80;
constexpr uint32_t DS_SETFONT = 0x40;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t SS_ICON = 0x3;
constexpr uint32_t SS_ETCHEDHORZ = 0x10;
constexpr uint32_t SS_BITMAP = 0xE;
constexpr uint32_t SS_NOPREFIX = 0x80;
constexpr uint32_t SS_NOTIFY = 0x100;
constexpr uint32_t SS_SUNKEN = 0x1000;
constexpr uint32_t ES_PASSWORD = 0x20;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
constexpr uint32_t LVS_REPORT = 0x1;
constexpr uint32_t WS_EX_APPWINDOW = 0x40000;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x200;
constexpr uint32_t WS_EX_STATICEDGE = 0x20000;
} // namespace dlgstyle

enum class EControlKind {
    Static,      // a text label
    StaticIcon,  // shows icon nImage
    StaticImage, // shows bitmap nImage at the bitmap's own size
    StaticFrame, // an empty sunken frame (a separator line, a framed box)
    GroupBox,
    PushButton,
    CheckBox,
    Edit,
    ListView,
    ProgressBar,
};

struct SDlgItem {
    int nId;
    EControlKind eKind;
    int x, y, cx, cy; // dialog units
    uint32_t nStyle;
    uint32_t nExStyle;
    std::string strText;
    int nImage = 0; // icon or bitmap resource of a StaticIcon or StaticImage
};

struct SDlgTemplate {
    int nId;
    int cx, cy; // dialog units
    uint32_t nStyle;
    uint32_t nExStyle;
    std::string strCaption;
    std::string strFontName; // "MS Sans Serif": the platform's default UI font stands for it
    int nPointSize;
    std::vector<SDlgItem> items;

    const SDlgItem* FindItem(int nItemId) const;
};

// The template of dialog nId; null for a number no dialog has.
const SDlgTemplate* FindDialogTemplate(int nId);
