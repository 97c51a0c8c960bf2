// State of the video personality shared by its panels: the output sub-mode with its table,
// the preparation panel's mode, the technology switches and the two menu items video mode
// adds.
#pragma once

// One output sub-mode: which picture channel the module serves.
struct OutputSubModeRow {
    const char *radioLabel;    // item of WYD RADIOGROUP
    const char *channelName;   // VR TEXT
    const char *frequencyText; // WYD CHASTOTA
    int pkiDefault;            // WYD PKI
    int driverCode;            // krudrv_mSet_modeKF
    int outputRate;            // words per second
    const char *family;        // WYD RING2 label
    const char *outputPrefix;  // output frame names of the sub-mode
};

extern const OutputSubModeRow outputSubModes[3];
// The row of a sub-mode; a value outside 1..3 (an unexpected readback) shows the first row.
const OutputSubModeRow &subModeRow(int subMode);

extern int outputSubMode; // 1..3, initially 1
// The frame-file preparation panel's mode: its convert button and its file trees follow it.
extern int createMode; // 1 wide-field "ШПК", 2 narrow-field "УПК", 3 fragmentary "ФРУК"
extern int techFunctionsOn; // 1 while the technology switches are shown
extern int modulationItem; // menu item "Отключение фазовой манипуляции"
extern int createFileItem; // menu item "Создать файл"

// The menu bar that VR carries (0 when it has none).
int videoMenuBar();
