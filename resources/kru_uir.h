// Constants of the resource file "kru.uir": panel resource ids, control ids (PANEL_CONTROL,
// unique within their panel, starting at 2) and the menu bars with their menus and items
// (BAR_MENU_ITEM, unique within their bar; items of a submenu are named after their menu,
// MENU_INSTR_SELECT_REJIM1). The tables behind them are in resources/*.cpp.
//
// A new control goes to the end of its panel's block with the next free number; ids are
// never reused. Controls that repeat (channel buttons) are numbered consecutively, so that
// code can address the n-th one as FIRST + n - 1.
#pragma once

// ---- panels ---------------------------------------------------------------------------
// Ids 9 and 10 are free.
constexpr int ABOUT = 1;
constexpr int CH = 2;
constexpr int CREATE = 3;
constexpr int CREATE2 = 4;
constexpr int DAN = 5;
constexpr int DM16 = 6;
constexpr int DM2 = 7;
constexpr int EKR = 8;
constexpr int FF = 11;
constexpr int HINT = 12;
constexpr int IMAGES = 13;
constexpr int M = 14;
constexpr int MP = 15;
constexpr int MS = 16;
constexpr int NF = 17;
constexpr int OSN = 18;
constexpr int PR = 19;
constexpr int PRM = 20;
constexpr int PTB = 21;
constexpr int PTB5 = 22;
constexpr int RED = 23;
constexpr int SI = 24;
constexpr int SOO = 25;
constexpr int SOO2 = 26;
constexpr int SRAVN = 27;
constexpr int VR = 28;
constexpr int WW = 29;
constexpr int WWW = 30;
constexpr int WYD = 31;

// ---- ABOUT: versions ------------------------------------------------------------------
constexpr int ABOUT_CLOSE = 2;
constexpr int ABOUT_DRVR_VERSION = 3;
constexpr int ABOUT_SOFT_VERSION = 4;
constexpr int ABOUT_DEV_VERSION = 5;
constexpr int ABOUT_CANVAS = 6;
constexpr int ABOUT_TEXTMSG = 7;

// ---- CH: channel strip of the bit grid ------------------------------------------------

// ---- CREATE: frame-file preparation ---------------------------------------------------
constexpr int CREATE_CLOSE = 2;
constexpr int CREATE_COMMANDBUTTON = 3;
constexpr int CREATE_TREE22 = 4;
constexpr int CREATE_TREE23 = 5;

// ---- CREATE2: folder chooser ----------------------------------------------------------
constexpr int CREATE2_TREE = 2;
constexpr int CREATE2_CLOSE = 3;

// ---- DAN: data panel (its scroll bars are created by code) ----------------------------

// ---- DM16, DM2: data-and-mask popups --------------------------------------------------

// ---- EKR: synchronisation code --------------------------------------------------------
constexpr int EKR_CLOSE = 2;

// ---- FF: progress ---------------------------------------------------------------------
constexpr int FF_NUM = 2;
constexpr int FF_TEXTMSG = 3;

// ---- HINT: go-to-line box -------------------------------------------------------------
constexpr int HINT_TEXTMSG = 2;

// ---- IMAGES: pictures and control templates (never shown) -----------------------------
constexpr int IMAGES_MM_37 = 2; // folder and files chooser
constexpr int IMAGES_MM_39 = 3; // drive C:
constexpr int IMAGES_MM_40 = 4; // drive D:
constexpr int IMAGES_MM_41 = 5; // new folder
constexpr int IMAGES_OSN1 = 6;  // background of the CREATE toolbar
constexpr int IMAGES_OSN2 = 7;  // background of the WYD and PRM folder strips
constexpr int IMAGES_OSN22 = 8; // background of the PRM frame-number toolbar
constexpr int IMAGES_RING1 = 9;
constexpr int IMAGES_RING2 = 10;
constexpr int IMAGES_NumKADR = 11;
constexpr int IMAGES_KolKADR = 12;

// ---- M: bit grid ----------------------------------------------------------------------
constexpr int M_CANVAS = 2;
constexpr int M_CANVAS2 = 3;
constexpr int M_TABL = 4;

// ---- MP: universal main panel ---------------------------------------------------------
// session
constexpr int MP_CLOSE = 2;
constexpr int MP_LED = 3;
constexpr int MP_I = 4;
constexpr int MP_K = 5;
constexpr int MP_S = 6;
constexpr int MP_REGISTR = 7;
// operator messages
constexpr int MP_LIST = 8;
constexpr int MP_COMMANDBUTTON_2 = 9;
constexpr int MP_RESET_3 = 10;
// module settings
constexpr int MP_RING = 11;
constexpr int MP_EVENT = 12;
constexpr int MP_TEXTMSG = 13; // "50 Ом на входе"
constexpr int MP_Om_1 = 14;
constexpr int MP_Om_2 = 15;
constexpr int MP_F = 16;
constexpr int MP_SOST = 17;
// synchronous run
constexpr int MP_ZAPUSK = 18;
constexpr int MP_ZAPUSK2 = 19;
constexpr int MP_ZAPUSK3 = 20;
constexpr int MP_COMMANDBUTTON_3 = 21;
constexpr int MP_KolZapuck = 22;
// service
constexpr int MP_RESET = 23;
constexpr int MP_SELFTEST = 24;
constexpr int MP_TEST = 25;
constexpr int MP_TREE = 26;
constexpr int MP_LED2 = 27;

// ---- MS: wait message -----------------------------------------------------------------
constexpr int MS_TEXTMSG = 2;
constexpr int MS_CLOSE = 3;

// ---- NF: new folder name --------------------------------------------------------------
constexpr int NF_TEXTBOX2 = 2;
constexpr int NF_CL2 = 3;
constexpr int NF_CLOSE = 4;

// ---- OSN: universal work panel (one per direction) ------------------------------------

// ---- PR: registers --------------------------------------------------------------------
constexpr int PR_CLOSE = 2;
constexpr int PR_CLOSE_2 = 3; // "Считать состояния регистров"
constexpr int PR_CLOSE_3 = 4;

// ---- PRM: frame reception -------------------------------------------------------------

// ---- PTB, PTB5: toolbar hosts (the toolbar kit fills them) ----------------------------

// ---- RED: data editing ----------------------------------------------------------------
constexpr int RED_CLOSE = 2;

// ---- SI: instrument selection ---------------------------------------------------------
constexpr int SI_LIST = 2;
constexpr int SI_OK = 3;
constexpr int SI_CLOSE = 4;

// ---- SOO: creation wait notice --------------------------------------------------------
constexpr int SOO_TEXTMSG = 2;
constexpr int SOO_CLOSE = 3;

// ---- SOO2: wait notice of the video panels --------------------------------------------
constexpr int SOO2_TEXTMSG = 2;
constexpr int SOO2_CLOSE = 3;

// ---- SRAVN: comparison ----------------------------------------------------------------
constexpr int SRAVN_KAN1 = 2;
constexpr int SRAVN_KAN2 = 3;
constexpr int SRAVN_CHECKBOX = 4;
constexpr int SRAVN_COMMANDBUTTON = 5;
constexpr int SRAVN_CLOSE = 6;

// ---- VR: video main panel -------------------------------------------------------------
// session
constexpr int VR_CLOSE = 2;
constexpr int VR_LED = 3;
constexpr int VR_I = 4;
constexpr int VR_K = 5;
constexpr int VR_S = 6;
// operator messages
constexpr int VR_LIST = 7;
constexpr int VR_COMMANDBUTTON_5 = 8;
// process
constexpr int VR_EVENT = 9;
constexpr int VR_NAME = 10;
constexpr int VR_TEXT = 11;
constexpr int VR_RADIOGROUP2 = 12;
// service
constexpr int VR_RESET = 13;
constexpr int VR_SELFTEST = 14;
constexpr int VR_TEST = 15;
constexpr int VR_TREE = 16;
constexpr int VR_LED2 = 17;

// ---- WW: listing view -----------------------------------------------------------------
constexpr int WW_TEXTBOX_2 = 2;
constexpr int WW_TEXTBOX = 3;
constexpr int WW_CANVAS = 4;

// ---- WWW: hex view --------------------------------------------------------------------
constexpr int WWW_TABLE_2 = 2;

// ---- WYD: frame output ----------------------------------------------------------------

// ---- menu bar MENU (on MP and on VR) --------------------------------------------------
constexpr int MENU = 1;
constexpr int MENU_FILE = 2;
constexpr int MENU_FILE_OPEN = 3;
constexpr int MENU_FILE_SAVE = 4;
constexpr int MENU_FILE_SAVE_OZU = 5;
constexpr int MENU_FILE_SEPARATOR = 6;
constexpr int MENU_FILE_EXIT = 7;
constexpr int MENU_INSTR = 8;
constexpr int MENU_INSTR_SELECT_REJIM = 9;
constexpr int MENU_INSTR_SELECT_REJIM0 = 10;
constexpr int MENU_INSTR_SELECT_VIDEO = 11;
constexpr int MENU_INSTR_SELECT_REJIM1 = 12;
constexpr int MENU_INSTR_SELECT_REJIM2 = 13;
constexpr int MENU_INSTR_SELECT = 14;
constexpr int MENU_EXE = 15;
constexpr int MENU_EXE_RESET = 16;
constexpr int MENU_EXE_SELFTEST = 17;
constexpr int MENU_EXE_RECONFIG_RPZU = 18;
constexpr int MENU_EXE_RECONFIG_DREIVER = 19;
constexpr int MENU_EXE_UNIV = 20;
constexpr int MENU_EXE_VID = 21;
constexpr int MENU_EXE_VRF = 22;
constexpr int MENU_ABOUT = 23;
constexpr int MENU_ABOUT_PANEL = 24;
constexpr int MENU_ABOUT_VERS = 25;

// ---- menu bar MENU2 (on DAN) ----------------------------------------------------------
constexpr int MENU2 = 2;
constexpr int MENU2_FILE = 2;
constexpr int MENU2_FILE_OPEN = 3;
constexpr int MENU2_FILE_SAVE = 4;
constexpr int MENU2_FILE_EXIT = 5;
constexpr int MENU2_KANAL = 6;
constexpr int MENU2_KANAL_KANAL1_64 = 7;
constexpr int MENU2_KANAL_KANAL64_1 = 8;
constexpr int MENU2_DAN = 9;
constexpr int MENU2_DAN_DAN_0 = 10;
constexpr int MENU2_DAN_DAN_1 = 11;
constexpr int MENU2_DAN_DAN_01 = 12;
constexpr int MENU2_DAN_DAN = 13;
constexpr int MENU2_DAN_SRAVN2 = 14;
