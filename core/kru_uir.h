// Constants of the resource file "kru.uir": panel resource ids, control ids (PANEL_CONTROL,
// unique within their panel, starting at 2) and the menu bars with their menus and items
// (BAR_MENU_ITEM, unique within their bar; items of a submenu are named after their menu,
// MENU_INSTR_SELECT_REJIM1). The tables behind them are in resources/*.cpp.
//
// A new control goes to the end of its panel's block with the next free number; ids are
// never reused. Controls that repeat (channel buttons) are numbered consecutively, so that
// code can address the n-th one as FIRST + n - 1.
#pragma once

// The name the resource file is registered and its panels are loaded under.
constexpr const char *UIR_FILE = "kru.uir";

// ---- panels ---------------------------------------------------------------------------
// Id 10 is free.
constexpr int ABOUT = 1;
constexpr int CH = 2;
constexpr int CREATE = 3;
constexpr int CREATE2 = 4;
constexpr int DAN = 5;
constexpr int DM16 = 6;
constexpr int DM2 = 7;
constexpr int EKR = 8;
constexpr int TD = 9;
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
constexpr int CREATE_TREE = 6;     // folder tree
constexpr int CREATE_CHECKBOX = 7; // "Создание дополнительных файлов"
constexpr int CREATE_PATH = 8;     // the folder tree's folder, typed or pasted by the operator

// ---- CREATE2: folder chooser ----------------------------------------------------------
constexpr int CREATE2_TREE = 2;
constexpr int CREATE2_CLOSE = 3;
constexpr int CREATE2_PATH = 4; // the chooser's folder, typed or pasted by the operator

// ---- DAN: data panel (its scroll bars are created by code) ----------------------------

// ---- DM16, DM2: data-and-mask popups --------------------------------------------------
constexpr int DM16_TABLE = 2;  // row 1 the group's data value, row 2 its mask value
constexpr int DM2_CANVAS = 2;  // data bits above, mask bits below
constexpr int DM2_TEXTMSG = 3; // the channel numbers of the four cells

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
constexpr int IMAGES_OZU_READ = 13;    // "Чтение из ОЗУ" of the data panels' toolbars
constexpr int IMAGES_OZU_WRITE = 14;   // "Запись в ОЗУ"
constexpr int IMAGES_TEST_FAILED = 15; // result mark of a failed check (test tree picture 0)
constexpr int IMAGES_TEST_PASSED = 16; // result mark of a passed check (test tree picture 1)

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
// interface-part fields (A16), then their write buttons W_1..W_9 (RgS..RgZagr)
constexpr int PR_Rgla = 5;
constexpr int PR_Rgmod = 6;
constexpr int PR_RgS = 7;
constexpr int PR_RgSm = 8;
constexpr int PR_RgE = 9;
constexpr int PR_RgTTL1 = 10;
constexpr int PR_RgTTL2 = 11;
constexpr int PR_RgTTL3 = 12;
constexpr int PR_RgPr_E = 13;
constexpr int PR_RgD_E = 14;
constexpr int PR_RgZagr = 15;
constexpr int PR_W_1 = 16;
constexpr int PR_W_2 = 17;
constexpr int PR_W_3 = 18;
constexpr int PR_W_4 = 19;
constexpr int PR_W_5 = 20;
constexpr int PR_W_6 = 21;
constexpr int PR_W_7 = 22;
constexpr int PR_W_8 = 23;
constexpr int PR_W_9 = 24;
// registration controller: fields Rgn_KR and write buttons R_n, n = 1..32 (PR_Rg1_KR + n - 1,
// PR_R_1 + n - 1); forming controller likewise Rgn_KF and RR_n
constexpr int PR_Rg1_KR = 25;
constexpr int PR_Rg2_KR = 26;
constexpr int PR_Rg3_KR = 27;
constexpr int PR_Rg4_KR = 28;
constexpr int PR_Rg5_KR = 29;
constexpr int PR_Rg6_KR = 30;
constexpr int PR_Rg7_KR = 31;
constexpr int PR_Rg8_KR = 32;
constexpr int PR_Rg9_KR = 33;
constexpr int PR_Rg10_KR = 34;
constexpr int PR_Rg11_KR = 35;
constexpr int PR_Rg12_KR = 36;
constexpr int PR_Rg13_KR = 37;
constexpr int PR_Rg14_KR = 38;
constexpr int PR_Rg15_KR = 39;
constexpr int PR_Rg16_KR = 40;
constexpr int PR_Rg17_KR = 41;
constexpr int PR_Rg18_KR = 42;
constexpr int PR_Rg19_KR = 43;
constexpr int PR_Rg20_KR = 44;
constexpr int PR_Rg21_KR = 45;
constexpr int PR_Rg22_KR = 46;
constexpr int PR_Rg23_KR = 47;
constexpr int PR_Rg24_KR = 48;
constexpr int PR_Rg25_KR = 49;
constexpr int PR_Rg26_KR = 50;
constexpr int PR_Rg27_KR = 51;
constexpr int PR_Rg28_KR = 52;
constexpr int PR_Rg29_KR = 53;
constexpr int PR_Rg30_KR = 54;
constexpr int PR_Rg31_KR = 55;
constexpr int PR_Rg32_KR = 56;
constexpr int PR_R_1 = 57;
constexpr int PR_R_2 = 58;
constexpr int PR_R_3 = 59;
constexpr int PR_R_4 = 60;
constexpr int PR_R_5 = 61;
constexpr int PR_R_6 = 62;
constexpr int PR_R_7 = 63;
constexpr int PR_R_8 = 64;
constexpr int PR_R_9 = 65;
constexpr int PR_R_10 = 66;
constexpr int PR_R_11 = 67;
constexpr int PR_R_12 = 68;
constexpr int PR_R_13 = 69;
constexpr int PR_R_14 = 70;
constexpr int PR_R_15 = 71;
constexpr int PR_R_16 = 72;
constexpr int PR_R_17 = 73;
constexpr int PR_R_18 = 74;
constexpr int PR_R_19 = 75;
constexpr int PR_R_20 = 76;
constexpr int PR_R_21 = 77;
constexpr int PR_R_22 = 78;
constexpr int PR_R_23 = 79;
constexpr int PR_R_24 = 80;
constexpr int PR_R_25 = 81;
constexpr int PR_R_26 = 82;
constexpr int PR_R_27 = 83;
constexpr int PR_R_28 = 84;
constexpr int PR_R_29 = 85;
constexpr int PR_R_30 = 86;
constexpr int PR_R_31 = 87;
constexpr int PR_R_32 = 88;
constexpr int PR_Rg1_KF = 89;
constexpr int PR_Rg2_KF = 90;
constexpr int PR_Rg3_KF = 91;
constexpr int PR_Rg4_KF = 92;
constexpr int PR_Rg5_KF = 93;
constexpr int PR_Rg6_KF = 94;
constexpr int PR_Rg7_KF = 95;
constexpr int PR_Rg8_KF = 96;
constexpr int PR_Rg9_KF = 97;
constexpr int PR_Rg10_KF = 98;
constexpr int PR_Rg11_KF = 99;
constexpr int PR_Rg12_KF = 100;
constexpr int PR_Rg13_KF = 101;
constexpr int PR_Rg14_KF = 102;
constexpr int PR_Rg15_KF = 103;
constexpr int PR_Rg16_KF = 104;
constexpr int PR_Rg17_KF = 105;
constexpr int PR_Rg18_KF = 106;
constexpr int PR_Rg19_KF = 107;
constexpr int PR_Rg20_KF = 108;
constexpr int PR_Rg21_KF = 109;
constexpr int PR_Rg22_KF = 110;
constexpr int PR_Rg23_KF = 111;
constexpr int PR_Rg24_KF = 112;
constexpr int PR_Rg25_KF = 113;
constexpr int PR_Rg26_KF = 114;
constexpr int PR_Rg27_KF = 115;
constexpr int PR_Rg28_KF = 116;
constexpr int PR_Rg29_KF = 117;
constexpr int PR_Rg30_KF = 118;
constexpr int PR_Rg31_KF = 119;
constexpr int PR_Rg32_KF = 120;
constexpr int PR_RR_1 = 121;
constexpr int PR_RR_2 = 122;
constexpr int PR_RR_3 = 123;
constexpr int PR_RR_4 = 124;
constexpr int PR_RR_5 = 125;
constexpr int PR_RR_6 = 126;
constexpr int PR_RR_7 = 127;
constexpr int PR_RR_8 = 128;
constexpr int PR_RR_9 = 129;
constexpr int PR_RR_10 = 130;
constexpr int PR_RR_11 = 131;
constexpr int PR_RR_12 = 132;
constexpr int PR_RR_13 = 133;
constexpr int PR_RR_14 = 134;
constexpr int PR_RR_15 = 135;
constexpr int PR_RR_16 = 136;
constexpr int PR_RR_17 = 137;
constexpr int PR_RR_18 = 138;
constexpr int PR_RR_19 = 139;
constexpr int PR_RR_20 = 140;
constexpr int PR_RR_21 = 141;
constexpr int PR_RR_22 = 142;
constexpr int PR_RR_23 = 143;
constexpr int PR_RR_24 = 144;
constexpr int PR_RR_25 = 145;
constexpr int PR_RR_26 = 146;
constexpr int PR_RR_27 = 147;
constexpr int PR_RR_28 = 148;
constexpr int PR_RR_29 = 149;
constexpr int PR_RR_30 = 150;
constexpr int PR_RR_31 = 151;
constexpr int PR_RR_32 = 152;
// load and power controller: fields Rg2_KZ..Rg4_KZ, write buttons RRR_1..RRR_3
constexpr int PR_Rg2_KZ = 153;
constexpr int PR_Rg3_KZ = 154;
constexpr int PR_Rg4_KZ = 155;
constexpr int PR_RRR_1 = 156;
constexpr int PR_RRR_2 = 157;
constexpr int PR_RRR_3 = 158;
// headings, group frames and the legend of the marking
constexpr int PR_TEXTMSG = 159; // "Регистры интерфейсной части модуля"
constexpr int PR_TEXTMSG_2 = 160; // "А16"
constexpr int PR_TEXTMSG_3 = 161; // "Регистры исполнительной части модуля"
constexpr int PR_TEXTMSG_4 = 162; // "А24"
constexpr int PR_TEXTMSG_5 = 163; // registration controller, two lines
constexpr int PR_TEXTMSG_6 = 164;
constexpr int PR_TEXTMSG_7 = 165; // forming controller, two lines
constexpr int PR_TEXTMSG_8 = 166;
constexpr int PR_TEXTMSG_9 = 167;  // load and power controller
constexpr int PR_TEXTMSG_10 = 168; // legend
constexpr int PR_DECORATION = 169;
constexpr int PR_DECORATION_2 = 170;
constexpr int PR_DECORATION_3 = 171;
constexpr int PR_DECORATION_4 = 172;

// ---- PRM: frame reception -------------------------------------------------------------
// settings and technology switches
constexpr int PRM_FREG = 2;
constexpr int PRM_KADR = 3;
constexpr int PRM_RB1 = 4;
constexpr int PRM_RB2 = 5;
// files and run
constexpr int PRM_TREE22 = 6;
constexpr int PRM_ZAPUSK22 = 7;
constexpr int PRM_RADIOBUTTON1 = 8;
constexpr int PRM_RADIOBUTTON2 = 9;
constexpr int PRM_NUMERIC = 10;
constexpr int PRM_NUM = 11;
constexpr int PRM_NUM2 = 12;
constexpr int PRM_NUM22 = 13;
constexpr int PRM_NUM23 = 14;
constexpr int PRM_NumTekKADR = 15;
constexpr int PRM_TEXTMSG = 16;
constexpr int PRM_LEDost = 17;
constexpr int PRM_LEDojd = 18;
constexpr int PRM_LEDrab = 19;
constexpr int PRM_TIMER = 20;
constexpr int PRM_FRAMES_CAPTION = 21; // what the two numbers of the frame toolbar are

// ---- PTB, PTB5: toolbar hosts (the toolbar kit fills them) ----------------------------

// ---- toolbars (resources/panels_toolbars.cpp; ui::loadToolbar builds one with its host) --
enum KruToolbar : int {
    TB_OUTPUT_FOLDERS = 1,    // CREATE2 of frame output: the two drives
    TB_RECEPTION_FOLDERS = 2, // CREATE2 of reception: the two drives and a new folder
    TB_CREATE = 3,            // CREATE: mode and type rings, the two drives
    TB_WYD_FOLDER = 4,        // WYD: the folder and files chooser
    TB_PRM_FOLDER = 5,        // PRM: the folder chooser
    TB_PRM_FRAMES = 6,        // PRM: first frame and frame count
    TB_MODULE_RAM = 7,        // DAN: read from and write to the module RAM
};

// ---- RED: data editing ----------------------------------------------------------------
constexpr int RED_CLOSE = 2;
// "Данные для заданных каналов": packets, periods, cycles, channels (from, to, increment),
// the data bit and the mask bit with their "Записать" buttons
constexpr int RED_PAK1 = 3;
constexpr int RED_PAK2 = 4;
constexpr int RED_PAK3 = 5;
constexpr int RED_PER1 = 6;
constexpr int RED_PER2 = 7;
constexpr int RED_PER3 = 8;
constexpr int RED_CIKL1 = 9;
constexpr int RED_CIKL2 = 10;
constexpr int RED_CIKL3 = 11;
constexpr int RED_KAN1 = 12;
constexpr int RED_KAN2 = 13;
constexpr int RED_KAN3 = 14;
constexpr int RED_DAN = 15;
constexpr int RED_COMMANDBUTTON = 16;
constexpr int RED_MAS = 17;
constexpr int RED_COMMANDBUTTON_2 = 18;
// "Данные для заданных периодов": packets, periods, cycles, the two data words and the two
// mask words with their buttons
constexpr int RED_PAK1_2 = 19;
constexpr int RED_PAK2_2 = 20;
constexpr int RED_PAK3_2 = 21;
constexpr int RED_PER1_2 = 22;
constexpr int RED_PER2_2 = 23;
constexpr int RED_PER3_2 = 24;
constexpr int RED_CIKL1_2 = 25;
constexpr int RED_CIKL2_2 = 26;
constexpr int RED_CIKL3_2 = 27;
constexpr int RED_DAN_1 = 28;
constexpr int RED_DAN_2 = 29;
constexpr int RED_COMMANDBUTTON_3 = 30;
constexpr int RED_MAS_1 = 31;
constexpr int RED_MAS_2 = 32;
constexpr int RED_COMMANDBUTTON_4 = 33;
// section titles and row labels
constexpr int RED_TEXTMSG = 34;   // "Данные для заданных каналов"
constexpr int RED_TEXTMSG_2 = 35; // "Данные для заданных периодов"
constexpr int RED_T_PAK = 36;     // "Номера пакетов"
constexpr int RED_T_PER = 37;     // "Номера периодов"
constexpr int RED_T_CIKL = 38;    // "Номера циклов"
constexpr int RED_T_KAN = 39;     // "Номера каналов"
constexpr int RED_T_DAN = 40;     // "Данные"
constexpr int RED_T_MAS = 41;     // "Маска"
constexpr int RED_T_PAK_2 = 42;
constexpr int RED_T_PER_2 = 43;
constexpr int RED_T_CIKL_2 = 44;
constexpr int RED_T_DAN_2 = 45;
constexpr int RED_T_MAS_2 = 46;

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
constexpr int SRAVN_REPORT = 7;        // "Отчёт о различиях..."
constexpr int SRAVN_NEXT_DIFF = 8;     // "Следующее различие"
constexpr int SRAVN_FIND_DELAY = 9;    // "Найти задержку"
constexpr int SRAVN_SEARCH_RANGE = 10; // "Поиск ±": the search's K, 0..64 periods
constexpr int SRAVN_DELAY = 11; // "Задержка": registration row r + delay against row r
constexpr int SRAVN_DELAY_FOUND = 12; // what the search found
constexpr int SRAVN_FAIL_LOG = 13;    // "Журнал отказов..."
constexpr int SRAVN_FOLD = 14;        // "Свернуть повторы"
constexpr int SRAVN_CONTEXT = 15;     // "Контекст": rows around each fail
constexpr int SRAVN_LIMIT = 16;       // "Не более записей": 0 for no limit

// ---- TD: timing diagram of a data panel's direction ------------------------------------
constexpr int TD_CANVAS = 2;    // channel names, time axis, traces and cursors
constexpr int TD_FIT = 3;       // "Весь диапазон"
constexpr int TD_PREV_EDGE = 4; // "предыдущий фронт"
constexpr int TD_NEXT_EDGE = 5; // "следующий фронт"
constexpr int TD_READOUT = 6;   // the cursors' times, their difference and its inverse
constexpr int TD_CLOSE = 7;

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
// sub-mode and technology switches
constexpr int WYD_RADIOGROUP = 2;
constexpr int WYD_RING2 = 3;
constexpr int WYD_CHASTOTA = 4;
constexpr int WYD_PKI = 5;
constexpr int WYD_RB1 = 6;
constexpr int WYD_RB2 = 7;
// files and run
constexpr int WYD_TREE22 = 8;
constexpr int WYD_ZAPUSK22 = 9;
constexpr int WYD_RADIOBUTTON1 = 10;
constexpr int WYD_RADIOBUTTON2 = 11;
constexpr int WYD_KADR = 12;
constexpr int WYD_NUMERIC = 13;
constexpr int WYD_NUM = 14;
constexpr int WYD_NUM2 = 15;
constexpr int WYD_NUM22 = 16;
constexpr int WYD_NUM23 = 17;
constexpr int WYD_NumTekKADR = 18;
constexpr int WYD_TEXTMSG = 19;
constexpr int WYD_LEDost = 20;
constexpr int WYD_LEDojd = 21;
constexpr int WYD_LEDrab = 22;
constexpr int WYD_TIMER = 23;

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
constexpr int MENU2_FILE_VCD_EXPORT = 15;
constexpr int MENU2_FILE_VCD_IMPORT = 16;
constexpr int MENU2_DAN_TIMING = 17; // "Временная диаграмма..."
constexpr int MENU2_DAN_DECODE = 18; // "Декодирование протоколов..."
