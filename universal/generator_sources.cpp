#include "universal/generator_sources.h"

#include "universal/settings.h"

int GeneratorCollback(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::Generator, panel, control, event);
}

int SoursTriggerCollback(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::StartSource, panel, control, event);
}

int SoursStopCollback(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::StopByCode, panel, control, event);
}

int RejimObmenaCallback(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::ExchangeMode, panel, control, event);
}

int UroveniCollback(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::Levels, panel, control, event);
}

int PredCollback(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::PreTrigger, panel, control, event);
}

int Collback50(int panel, int control, int event, void *, int, int)
{
    return commitSetting(control == MP_Om_1 ? Setting::Input1 : Setting::Input2, panel, control,
                         event);
}

int CollbackF(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::ExternalGenerator, panel, control, event);
}
