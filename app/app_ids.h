#pragma once
// Control ids, menu ids and command ids of the main window and its small dialogs.

// Main window controls.
inline constexpr int IDC_FILE_LIST = 1014;
inline constexpr int IDC_MENU_FILES = 1091;
inline constexpr int IDC_MENU_EDIT = 1092;
inline constexpr int IDC_MENU_TOOLS = 1094;
inline constexpr int IDC_MENU_HELP = 1099;
inline constexpr int IDC_ADD = 1016;
inline constexpr int IDC_ADD_DVD = 1020;
inline constexpr int IDC_EDIT = 1032;
inline constexpr int IDC_SETTING_LARGE = 1004;
inline constexpr int IDC_REMOVE = 1019;
inline constexpr int IDC_CLEAR = 1013;
inline constexpr int IDC_SETTING = 1029;
inline constexpr int IDC_GO = 1000;
inline constexpr int IDC_SELECT_FORMAT = 1031;
inline constexpr int IDC_FORMAT_LABEL = 1102;
inline constexpr int IDC_OUTPUT_LABEL = 1104;
inline constexpr int IDC_OUTPUT_FOLDER = 1030;
inline constexpr int IDC_BROWSE = 1035;
inline constexpr int IDC_OPEN = 1100;
inline constexpr int IDC_HOME = 1005;
inline constexpr int IDC_MIN = 10;
inline constexpr int IDC_MAX = 11;
inline constexpr int IDC_CLOSE = 12;
inline constexpr int IDC_RESTORE = 13;

// About box and its controls.
inline constexpr int IDOK_ABOUT = 1;
inline constexpr int IDC_ABOUT_CLOSE = 1006;
inline constexpr int IDC_ABOUT_PRODUCT = 1106;
inline constexpr int IDC_ABOUT_LINK = 1113;

// Menus.
inline constexpr int IDR_MENU_EDIT = 141;
inline constexpr int IDR_MENU_FILES = 142;
inline constexpr int IDR_MENU_HELP = 143;
inline constexpr int IDR_MENU_TOOLS = 144;
inline constexpr int IDR_MENU_LIST = 147;
// The window menu the caption strip offers (right click, Alt+Space).
inline constexpr int IDR_MENU_SYSTEM = 1;

// Menu commands.
inline constexpr int ID_TOOLS_SETTING = 32770;
inline constexpr int ID_EDIT_REMOVE = 32771;
inline constexpr int ID_FILES_ADD = 32772;
// Adds a DVD folder; no menu holds it and its button is hidden.
inline constexpr int ID_ADD_DVD = 32773;
inline constexpr int ID_FILES_EXIT = 32774;
inline constexpr int ID_HELP_HELP = 32775;
inline constexpr int ID_HELP_ABOUT = 32778;
inline constexpr int ID_TOOLS_CUSTOMIZE = 32789;
inline constexpr int ID_LIST_REMOVE = 32790;
inline constexpr int ID_LIST_CLEAR = 32791;
inline constexpr int ID_LIST_SETTING = 32792;
inline constexpr int ID_LIST_CUSTOMIZE = 32793;
inline constexpr int ID_EDIT_CLEAR = 57632;
// Stops every running task; no control sends it.
inline constexpr int ID_STOP_ALL_TASKS = 1007;
// Formats are commands by their ids.
inline constexpr int ID_FORMAT_FIRST = 20000;
inline constexpr int ID_FORMAT_LAST = 21000;
// Window menu commands.
inline constexpr int IDM_ABOUTBOX = 16;
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_CLOSE = 0xF060;
