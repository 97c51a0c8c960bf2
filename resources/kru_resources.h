// The resource file "kru.uir": every panel and both menu bars, built once.
#pragma once

#include "platform/ui_resources.h"

// Register it with ui::registerResourceFile before the first panel is loaded.
const ResourceFile &kruUir();
// The resource file "decoding.uir": the panels of protocol decoding.
const ResourceFile &decodingUir();
