// SPDX-License-Identifier: MIT
// Numbers of the program's resources and of the controls inside its dialogs. The numbers are fixed:
// pages find their controls by them, and commands arrive under them.
#pragma once

// dialogs
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_WIZARD = 103;
constexpr int IDD_WELCOME = 106;
constexpr int IDD_IMAGE = 107;
constexpr int IDD_FILELIST = 108;
constexpr int IDD_EXTRACT = 110;

// strings
constexpr int IDS_TEMP_FILE = 102;
constexpr int IDS_SELECT_VALID_IMAGE = 107;

// icons and bitmaps
constexpr int IDR_MAINFRAME = 128;
constexpr int IDI_REMOVE = 133;
constexpr int IDI_DELALL = 134;
constexpr int IDI_ADD = 135;
constexpr int IDI_BACK = 136;
constexpr int IDI_NEXT = 137;
constexpr int IDI_CLOSE = 138;
constexpr int IDI_FOLDER = 140;
constexpr int IDI_HELP = 141;
constexpr int IDB_SIDE_PICTURE = 142;

// menu, tool bar and commands
constexpr int IDR_HELPMENU = 238;
constexpr int IDR_TOOLBAR = 277;
constexpr int ID_TOOL_239 = 239;
constexpr int ID_TOOL_240 = 240;
constexpr int ID_HELP_HELP = 271;
constexpr int ID_HELP_SUPPORT = 272;
constexpr int ID_HELP_ABOUT = 275;

// controls
constexpr int IDOK_BUTTON = 1; // the dialog's OK command: Close on the frame, OK in the About box
constexpr int IDC_NEXT = 1000;
constexpr int IDC_LINK = 1000;
constexpr int IDC_BACK = 1002;
constexpr int IDC_PROGRESS = 1003;
constexpr int IDC_STATUS = 1004;
constexpr int IDC_PATH = 1005;
constexpr int IDC_OPEN = 1006;
constexpr int IDC_PREVIEW = 1007;
constexpr int IDC_FILELIST = 1008;
constexpr int IDC_ADD = 1009;
constexpr int IDC_REMOVE = 1010;
constexpr int IDC_DELALL = 1011;
constexpr int IDC_INFO = 1012;
constexpr int IDC_PASSWORD_PROMPT = 1014;
constexpr int IDC_PASSWORD = 1015;
constexpr int IDC_TARGET = 1017;
constexpr int IDC_BROWSE = 1018;
constexpr int IDC_SIDE_PICTURE = 1020;
constexpr int IDC_SEPARATOR = 1022;
constexpr int IDC_CLEAN = 1023;
constexpr int IDC_CAPTION = 1025;
constexpr int IDC_HELP_BUTTON = 1026;
constexpr int IDC_STATIC = -1; // a control nobody looks up
