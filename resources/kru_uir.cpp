/*
 * Gathers the panels of five builder functions, the menu bars and the toolbars into one
 * ResourceFile. The first call of kruUir() builds it; later calls return the same object.
 */
#include "resources/kru_resources.h"

#include <algorithm>

#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace {

ResourceFile buildKruUir()
{
    ResourceFile file;
    file.name = "kru.uir";
    for (auto group :
         {kru_resources::mainPanels, kru_resources::videoPanels, kru_resources::dataPanels,
          kru_resources::universalPanels, kru_resources::toolbarPanels}) {
        for (PanelDef &panel : group())
            file.panels.push_back(std::move(panel));
    }
    // The groups are appended one after another, so the ids are in ascending order only after this
    // sort.
    std::sort(file.panels.begin(), file.panels.end(),
              [](const PanelDef &a, const PanelDef &b) { return a.id < b.id; });
    file.menuBars = kru_resources::menuBars();
    file.toolbars = kru_resources::toolbars();
    return file;
}

} // namespace

const ResourceFile &kruUir()
{
    static const ResourceFile file = buildKruUir();
    return file;
}
