// SPDX-License-Identifier: MIT
#include "dialog_template.h"

#include "program_info.h"
#include "resource_ids.h"

#include <QtGlobal>

#include <string>

using namespace dlgstyle;

namespace {

constexpr uint32_t CHILD_PAGE = WS_CHILD | DS_SETFONT;
constexpr uint32_t BUTTON = WS_VISIBLE | WS_TABSTOP;
constexpr uint32_t LABEL = WS_VISIBLE;

const std::string g_strWebAddress = g_szWebAddress;
const std::string g_strProductName = g_szProgramName;

std::vector<SDlgTemplate> MakeTemplates() {
    std::vector<SDlgTemplate> templates;

    templates.push_back(
        {IDD_ABOUTBOX,
         235,
         62,
         DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
         0,
         "About " + g_strProductName,
         "MS Sans Serif",
         8,
         {
             {IDC_STATIC, EControlKind::StaticIcon, 11, 17, 20, 20, LABEL | SS_ICON, 0, "", IDR_MAINFRAME},
             {IDC_STATIC, EControlKind::Static, 40, 10, 132, 8, LABEL | SS_NOPREFIX, 0,
              g_strProductName + " Version " + g_szProgramVersion},
             {IDC_STATIC, EControlKind::Static, 40, 25, 119, 8, LABEL, 0,
              QT_TRANSLATE_NOOP("Dialog", "(C) 2026 The UnQuelm developers")},
             {IDOK_BUTTON, EControlKind::PushButton, 178, 7, 50, 14, BUTTON | WS_GROUP | BS_DEFPUSHBUTTON, 0,
              QT_TRANSLATE_NOOP("Dialog", "OK")},
         }});

    templates.push_back(
        {IDD_WIZARD,
         320,
         226,
         DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT,
         WS_EX_APPWINDOW,
         g_strProductName + " Wizard",
         "MS Sans Serif",
         8,
         {
             {IDC_NEXT, EControlKind::PushButton, 202, 200, 50, 19, BUTTON, 0, QT_TRANSLATE_NOOP("Dialog", "&Next")},
             {IDOK_BUTTON, EControlKind::PushButton, 262, 200, 50, 19, BUTTON, 0,
              QT_TRANSLATE_NOOP("Dialog", "&Close")},
             {IDC_BACK, EControlKind::PushButton, 141, 200, 50, 19, BUTTON, 0, QT_TRANSLATE_NOOP("Dialog", "&Back")},
             {IDC_SIDE_PICTURE, EControlKind::StaticImage, 7, 7, 81, 217, LABEL | SS_BITMAP | SS_SUNKEN, 0, "",
              IDB_SIDE_PICTURE},
             {IDC_SEPARATOR, EControlKind::StaticFrame, 7, 195, 305, 1, LABEL | SS_ETCHEDHORZ | SS_SUNKEN, 0, ""},
             {IDC_HELP_BUTTON, EControlKind::PushButton, 7, 202, 38, 14, BUTTON, 0,
              QT_TRANSLATE_NOOP("Dialog", "Help")},
         }});

    templates.push_back(
        {IDD_WELCOME,
         224,
         183,
         CHILD_PAGE,
         0,
         "",
         "MS Sans Serif",
         8,
         {
             {IDC_CAPTION, EControlKind::Static, 6, 2, 214, 14, LABEL, 0, QT_TRANSLATE_NOOP("Dialog", "Caption")},
             {IDC_STATIC, EControlKind::GroupBox, 7, 19, 214, 77, LABEL | BS_GROUPBOX, 0, ""},
             {IDC_STATIC, EControlKind::Static, 19, 20, 57, 8, LABEL, 0, QT_TRANSLATE_NOOP("Dialog", "File RaDozozez")},
             {IDC_STATIC, EControlKind::Static, 18, 34, 192, 59, LABEL, 0,
              QT_TRANSLATE_NOOP(
                  "Dialog",
                  "  >> Unquelm can restore your secret data from image files, only the person who  has correct right "
                  "can release the data.\n\n  >> Clean the image file will remove the data from it. In another words, "
                  "the data will be remove when you have correct password.")},
             {IDC_STATIC, EControlKind::Static, 7, 100, 214, 53, LABEL, 0,
              "   " + g_strProductName +
                  " is free software. It releases the files that the companion hiding tool hid inside images; "
                  "that tool keeps your secrets inside ordinary image files. More about it, and the tool itself, "
                  "can be had from the address below:"},
             {IDC_LINK, EControlKind::Static, 71, 147, 101, 8, LABEL | SS_NOTIFY, 0, g_strWebAddress},
         }});

    templates.push_back(
        {IDD_IMAGE,
         223,
         180,
         CHILD_PAGE,
         0,
         "",
         "MS Sans Serif",
         8,
         {
             {IDC_CAPTION, EControlKind::Static, 6, 2, 214, 14, LABEL, 0, ""},
             {IDC_STATIC, EControlKind::Static, 6, 22, 145, 8, LABEL, 0,
              QT_TRANSLATE_NOOP("Dialog", "Click \"Open\" button to select image:")},
             {IDC_PATH, EControlKind::Edit, 6, 38, 164, 14, BUTTON | WS_BORDER | ES_AUTOHSCROLL, 0, ""},
             {IDC_OPEN, EControlKind::PushButton, 177, 38, 42, 14, BUTTON, 0, QT_TRANSLATE_NOOP("Dialog", "Open")},
             {IDC_STATIC, EControlKind::Static, 6, 57, 61, 8, LABEL, 0, QT_TRANSLATE_NOOP("Dialog", "Image Preview: ")},
             {IDC_PREVIEW, EControlKind::StaticFrame, 6, 72, 114, 102, LABEL | SS_SUNKEN, 0, ""},
             {IDC_STATIC, EControlKind::GroupBox, 126, 68, 94, 102, LABEL | BS_GROUPBOX, 0,
              QT_TRANSLATE_NOOP("Dialog", "Image Info:")},
             {IDC_INFO, EControlKind::Static, 135, 78, 78, 75, LABEL, 0, ""},
         }});

    templates.push_back(
        {IDD_FILELIST,
         223,
         185,
         CHILD_PAGE,
         0,
         "",
         "MS Sans Serif",
         8,
         {
             {IDC_CAPTION, EControlKind::Static, 6, 2, 214, 14, LABEL, 0, ""},
             {IDC_FILELIST, EControlKind::ListView, 3, 25, 217, 137, BUTTON | WS_BORDER | LVS_REPORT, 0, ""},
             {IDC_ADD, EControlKind::PushButton, 5, 167, 44, 14, BUTTON, 0, QT_TRANSLATE_NOOP("Dialog", "Add")},
             {IDC_REMOVE, EControlKind::PushButton, 54, 167, 44, 14, BUTTON, 0, QT_TRANSLATE_NOOP("Dialog", "Remove")},
             {IDC_DELALL, EControlKind::PushButton, 103, 167, 44, 14, BUTTON, 0,
              QT_TRANSLATE_NOOP("Dialog", "Del All")},
         }});

    templates.push_back(
        {IDD_EXTRACT,
         223,
         180,
         CHILD_PAGE,
         0,
         "",
         "MS Sans Serif",
         8,
         {
             {IDC_CAPTION, EControlKind::Static, 6, 2, 214, 14, LABEL, 0, ""},
             {IDC_STATIC, EControlKind::Static, 6, 19, 146, 11, LABEL, 0,
              QT_TRANSLATE_NOOP("Dialog", "Click \"Browse\" to Select")},
             {IDC_TARGET, EControlKind::Edit, 6, 33, 161, 14, BUTTON | WS_BORDER | ES_AUTOHSCROLL, 0, ""},
             {IDC_BROWSE, EControlKind::PushButton, 170, 33, 50, 14, BUTTON, 0, QT_TRANSLATE_NOOP("Dialog", "Browse")},
             {IDC_CLEAN, EControlKind::CheckBox, 6, 57, 91, 10, BUTTON | BS_AUTOCHECKBOX, 0,
              QT_TRANSLATE_NOOP("Dialog", "Clean the file")},
             {IDC_PASSWORD_PROMPT, EControlKind::Static, 6, 73, 156, 14, LABEL, 0,
              QT_TRANSLATE_NOOP("Dialog", "Protected fiile, enter the password:")},
             {IDC_PASSWORD, EControlKind::Edit, 6, 88, 154, 14, BUTTON | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0,
              ""},
             {IDC_STATUS, EControlKind::Static, 3, 119, 171, 8, 0, 0, ""},
             {IDC_PROGRESS, EControlKind::ProgressBar, 3, 134, 217, 14, WS_BORDER, 0, ""},
         }});

    return templates;
}

} // namespace

const SDlgItem* SDlgTemplate::FindItem(int nItemId) const {
    for (const SDlgItem& item : items) {
        if (item.nId == nItemId && nItemId != IDC_STATIC) {
            return &item;
        }
    }
    return nullptr;
}

const SDlgTemplate* FindDialogTemplate(int nId) {
    static const std::vector<SDlgTemplate> g_templates = MakeTemplates();
    for (const SDlgTemplate& dlg : g_templates) {
        if (dlg.nId == nId) {
            return &dlg;
        }
    }
    return nullptr;
}
