// The system's callbacks that the resource tables name, from the headers of the layers that
// define them; a layer's header joins here when one of its callbacks is bound in a table.
#pragma once

#include "app/session.h"           // instrument selection, session, close commands, ClosePanel
#include "data/comparison_panel.h" // comparison panel
#include "data/data_editing.h"     // data menu, range edits, strip drags
#include "data/data_files.h"       // data text files, raw RAM file
#include "data/data_popups.h"      // data-and-mask popups
#include "data/data_views.h"       // data panel and its views
#include "platform/ui_resources.h"
#include "universal/operator_messages.h" // operator message lists
