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
constexpr int CH_STRING = 2;      // the channel's name
constexpr int CH_TEXTMSG = 3;     // the channel's number, 1..64
constexpr int CH_RADIOBUTTON = 4; // enables the channel in the strip's direction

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
// the frame texts " Код ЗАПУСКА" / " Код ОСТАНОВА" and " Маска ЗАПУСКА" / " Маска ОСТАНОВА"
constexpr int EKR_TEXTMSG = 3;
constexpr int EKR_TEXTMSG_2 = 4;
// code bits, code digits, mask bits, mask digits
constexpr int EKR_TABLE_1 = 5;
constexpr int EKR_TABLE_2 = 6;
constexpr int EKR_TABLE_3 = 7;
constexpr int EKR_TABLE_4 = 8;
// pattern buttons: 1..4 of the code, 5..8 of the mask; COMMANDBUTTON_n is
// EKR_COMMANDBUTTON_1 + n - 1
constexpr int EKR_COMMANDBUTTON_1 = 9;
constexpr int EKR_COMMANDBUTTON_2 = 10;
constexpr int EKR_COMMANDBUTTON_3 = 11;
constexpr int EKR_COMMANDBUTTON_4 = 12;
constexpr int EKR_COMMANDBUTTON_5 = 13;
constexpr int EKR_COMMANDBUTTON_6 = 14;
constexpr int EKR_COMMANDBUTTON_7 = 15;
constexpr int EKR_COMMANDBUTTON_8 = 16;
// the frames of the code and of the mask
constexpr int EKR_DECORATION = 17;
constexpr int EKR_DECORATION_2 = 18;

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
constexpr int OSN_TEXT = 2;
// channel buttons 1..64, the group buttons 65..68 (16 channels each) and 69 "все"; KANAL_n
// is OSN_KANAL_1 + n - 1
constexpr int OSN_KANAL_1 = 3;
constexpr int OSN_KANAL_2 = 4;
constexpr int OSN_KANAL_3 = 5;
constexpr int OSN_KANAL_4 = 6;
constexpr int OSN_KANAL_5 = 7;
constexpr int OSN_KANAL_6 = 8;
constexpr int OSN_KANAL_7 = 9;
constexpr int OSN_KANAL_8 = 10;
constexpr int OSN_KANAL_9 = 11;
constexpr int OSN_KANAL_10 = 12;
constexpr int OSN_KANAL_11 = 13;
constexpr int OSN_KANAL_12 = 14;
constexpr int OSN_KANAL_13 = 15;
constexpr int OSN_KANAL_14 = 16;
constexpr int OSN_KANAL_15 = 17;
constexpr int OSN_KANAL_16 = 18;
constexpr int OSN_KANAL_17 = 19;
constexpr int OSN_KANAL_18 = 20;
constexpr int OSN_KANAL_19 = 21;
constexpr int OSN_KANAL_20 = 22;
constexpr int OSN_KANAL_21 = 23;
constexpr int OSN_KANAL_22 = 24;
constexpr int OSN_KANAL_23 = 25;
constexpr int OSN_KANAL_24 = 26;
constexpr int OSN_KANAL_25 = 27;
constexpr int OSN_KANAL_26 = 28;
constexpr int OSN_KANAL_27 = 29;
constexpr int OSN_KANAL_28 = 30;
constexpr int OSN_KANAL_29 = 31;
constexpr int OSN_KANAL_30 = 32;
constexpr int OSN_KANAL_31 = 33;
constexpr int OSN_KANAL_32 = 34;
constexpr int OSN_KANAL_33 = 35;
constexpr int OSN_KANAL_34 = 36;
constexpr int OSN_KANAL_35 = 37;
constexpr int OSN_KANAL_36 = 38;
constexpr int OSN_KANAL_37 = 39;
constexpr int OSN_KANAL_38 = 40;
constexpr int OSN_KANAL_39 = 41;
constexpr int OSN_KANAL_40 = 42;
constexpr int OSN_KANAL_41 = 43;
constexpr int OSN_KANAL_42 = 44;
constexpr int OSN_KANAL_43 = 45;
constexpr int OSN_KANAL_44 = 46;
constexpr int OSN_KANAL_45 = 47;
constexpr int OSN_KANAL_46 = 48;
constexpr int OSN_KANAL_47 = 49;
constexpr int OSN_KANAL_48 = 50;
constexpr int OSN_KANAL_49 = 51;
constexpr int OSN_KANAL_50 = 52;
constexpr int OSN_KANAL_51 = 53;
constexpr int OSN_KANAL_52 = 54;
constexpr int OSN_KANAL_53 = 55;
constexpr int OSN_KANAL_54 = 56;
constexpr int OSN_KANAL_55 = 57;
constexpr int OSN_KANAL_56 = 58;
constexpr int OSN_KANAL_57 = 59;
constexpr int OSN_KANAL_58 = 60;
constexpr int OSN_KANAL_59 = 61;
constexpr int OSN_KANAL_60 = 62;
constexpr int OSN_KANAL_61 = 63;
constexpr int OSN_KANAL_62 = 64;
constexpr int OSN_KANAL_63 = 65;
constexpr int OSN_KANAL_64 = 66;
constexpr int OSN_KANAL_65 = 67;
constexpr int OSN_KANAL_66 = 68;
constexpr int OSN_KANAL_67 = 69;
constexpr int OSN_KANAL_68 = 70;
constexpr int OSN_KANAL_69 = 71;
// channel end state, exchange mode, generator, sources
constexpr int OSN_KK = 72;
constexpr int OSN_RING = 73;
constexpr int OSN_BESKON = 74;
constexpr int OSN_POSCHAG = 75;
constexpr int OSN_SOURS = 76;
constexpr int OSN_FAZA = 77;
constexpr int OSN_DIAPAZON = 78;
constexpr int OSN_PERIOD = 79;
constexpr int OSN_SoursTRIGGER = 80;
constexpr int OSN_SoursSTOP = 81;
constexpr int OSN_PRED = 82;
// output levels (forming only) and their texts
constexpr int OSN_R_1 = 83;
constexpr int OSN_R_2 = 84;
constexpr int OSN_R_3 = 85;
constexpr int OSN_R_4 = 86;
constexpr int OSN_T_65 = 87;
constexpr int OSN_T_66 = 88;
constexpr int OSN_T_67 = 89;
constexpr int OSN_T_68 = 90;
constexpr int OSN_TEXTMSG_27 = 91;
constexpr int OSN_TEXTMSG_28 = 92;
constexpr int OSN_TEXTMSG_29 = 93;
constexpr int OSN_TEXTMSG_30 = 94;
constexpr int OSN_TEXTMSG_31 = 95;
// packet table
constexpr int OSN_KolPaket = 96;
constexpr int OSN_PAKET1 = 97;
constexpr int OSN_PAKET2 = 98;
constexpr int OSN_KolPeriod = 99;
constexpr int OSN_KolCikl = 100;
constexpr int OSN_COMMANDBUTTON_6 = 101;
constexpr int OSN_COMMANDBUTTON_7 = 102;
constexpr int OSN_TABLE = 103;
// synchronisation codes, run control, data
constexpr int OSN_KodZapuska = 104;
constexpr int OSN_KodOstanova = 105;
constexpr int OSN_ZAPUSK = 106;
constexpr int OSN_ZAPUSK2 = 107;
constexpr int OSN_LEDrab = 108;
constexpr int OSN_LEDojd = 109;
constexpr int OSN_LEDost = 110;
constexpr int OSN_TIMER = 111;
constexpr int OSN_BINARYSWITCH = 112;
constexpr int OSN_COMMANDBUTTON = 113;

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
