// The system's callbacks that the resource tables name, from the headers of the layers that
// define them; a layer's header joins here when one of its callbacks is bound in a table.
#pragma once

#include "app/session.h" // instrument selection, session, close commands, ClosePanel
#include "platform/ui_resources.h"
#include "registers/register_panel.h" // the register panel
#include "universal/operator_messages.h" // operator message lists
