/*
 * Walks the setting rows to carry out an operator's commit, a single send or the whole
 * configuration load. Each path looks up the row and calls its function pointers.
 */
#include "universal/settings.h"

#include "datafiles/channel_data.h"
#include "platform/ui.h"
#include "universal/universal_state.h"

int commitSetting(Setting setting, int panel, int control, int event)
{
    if (event != EVENT_COMMIT)
        return 0;
    const SettingRow &row = settingRow(setting);
    const int d = directionOfPanel(panel);
    if (row.take != nullptr)
        row.take(d, panel, control);
    if (row.send == nullptr)
        return 0;
    const int status = row.send(d, row.sharedInSync ? sharedSettingCode(d) : directionCode(d));
    // Tested before afterSend, so a row that ignores failures returns 0 without running one.
    if (row.failureIgnored)
        return 0;
    if (row.afterSend == nullptr)
        return status;
    if (status < 0)
        return -1;
    row.afterSend();
    return 0;
}

int sendSetting(Setting setting, int d)
{
    // The row must have a send; FormingWithoutMask has none.
    return settingRow(setting).send(d, directionCode(d));
}

namespace {

template <std::size_t N> bool loadRows(const Setting (&order)[N], int d, bool (*gone)())
{
    for (Setting setting : order) {
        if (gone())
            return false;
        const SettingRow &row = settingRow(setting);
        if (row.load != nullptr)
            row.load(d);
        else
            row.send(d, directionCode(d));
    }
    return !gone();
}

} // namespace

void loadSettings(bool (*gone)(), void (*progress)())
{
    // The result can be dropped: if the module goes here, the first gone() check in the direction
    // loop ends the load, after one progress().
    loadRows(LOAD_FIRST, DIR_REGISTRATION, gone);
    progress();
    for (int d = 0; d < 2; ++d)
        if (!loadRows(LOAD_PER_DIRECTION, d, gone))
            return;
    loadRows(LOAD_AFTER, DIR_REGISTRATION, gone);
    progress();
}
