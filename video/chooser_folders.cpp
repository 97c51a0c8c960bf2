#include "video/chooser_folders.h"

#include "platform/settings.h"

namespace {

const char *keyOf(Chooser chooser)
{
    switch (chooser) {
    case Chooser::Output:
        return "folders/output";
    case Chooser::Reception:
        return "folders/reception";
    case Chooser::Create:
        return "folders/create";
    }
    return "folders/output";
}

} // namespace

std::string lastChooserFolder(Chooser chooser)
{
    return platform::keptValue(keyOf(chooser));
}

void keepChooserFolder(Chooser chooser, const std::string &folder)
{
    if (!folder.empty() && folder != lastChooserFolder(chooser))
        platform::keepValue(keyOf(chooser), folder);
}
