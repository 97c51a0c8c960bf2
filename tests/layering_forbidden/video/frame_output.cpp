// A video source that reaches into the universal mode: the layering check must refuse it.
#include "universal/run_control.h"
#include "core/app_state.h"
