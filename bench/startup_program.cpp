// The panel's start as the operator sees it: the program started and its first screen shown
// and painted (the moment printed on standard output), then the rest of start-up, then the
// process ends. kru_bench_startup times it beside a bare Qt window.
#include "app/startup.h"
#include "bench/first_paint_stamp.h"
#include "platform/ui.h"
#include "resources/kru_resources.h"

int main(int argc, char **argv)
{
    ui::registerResourceFile(kruUir());
    return StartProgram(argc, argv, printFirstPaintStamp) == 0 ? 0 : 1;
}
