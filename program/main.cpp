/*
 * Registers the interface resources first, then KruMain's result becomes the exit code.
 */
#include "app/startup.h"
#include "platform/ui.h"
#include "resources/kru_resources.h"

int main(int argc, char **argv)
{
    ui::registerResourceFile(kruUir());
    return KruMain(argc, argv);
}
