// The system's callbacks that the resource tables name, from the headers of the layers that
// define them; a layer's header joins here when one of its callbacks is bound in a table.
#pragma once

#include "app/menu_commands.h"      // the main menu bar
#include "app/module_tests.h"       // "ОК отключен", self-test
#include "app/resets.h"             // module reset
#include "app/session.h"            // instrument selection, session, close commands, ClosePanel
#include "core/operator_messages.h" // operator message lists
#include "data/comparison_panel.h"  // comparison panel
#include "data/data_editing.h"      // data menu, range edits, strip drags
#include "data/data_files.h"        // data text files, raw RAM file
#include "data/data_popups.h"       // data-and-mask popups
#include "data/data_views.h"        // data panel and its views
#include "data/decoding_panels.h"   // protocol decoding: chooser, annotation table
#include "data/difference_report_panel.h" // difference report, next difference
#include "data/fail_log_panel.h"          // fail log, delay search
#include "data/module_ram.h"              // the module RAM toolbar
#include "data/timing_diagram.h"          // timing diagram
#include "data/vcd_commands.h"            // VCD export and import
#include "platform/ui_resources.h"
#include "registers/register_panel.h" // the register panel
#include "universal/channels.h"       // channel buttons, end state, strip buttons
#include "universal/configuration_commands.h" // "Загрузить/Сохранить конфигурацию"
#include "universal/generator_sources.h" // generator, sources, exchange mode, levels
#include "universal/module_parameters.h" // synchronisation mode, "Прерывание", parameters
#include "universal/packet_table.h"      // packet count, "Задать", table cells
#include "universal/run_control.h"       // run buttons, "Кол. запусков", mask switch
#include "universal/settings.h"          // the callbacks of settings written beside their rows
#include "universal/status_poll.h"       // the 0.2 s poll of the work panels
#include "universal/sync_codes.h" // code panels, "Код запуска" / "Код останова"
#include "video/folder_trees.h"   // folder choosers, file trees, new folders
#include "video/frame_creation.h"     // frame-file preparation
#include "video/frame_output.h"       // frame output: start, poll, frame count
#include "video/frame_reception.h"    // frame reception: start, poll
#include "video/reception_settings.h" // reception frequency and frame count
#include "video/video_mode.h"         // video panels, sub-mode, technology functions
