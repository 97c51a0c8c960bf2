/*
 * Lets the operator choose a protocol decoder for one direction, run it on that direction's
 * channels and browse the annotations it yields. D_ProtocolDecoding loads the chooser and fills
 * its lists; the chooser's callbacks then edit choices[d] and redraw what depends on the edit.
 * CollbakDecoderRun turns choices[d] into a decoder stack for StartProtocolDecode, and the outcome
 * comes back through decodingChanged, which updates the state line and the annotation table. The
 * two directions have their own panels and choices but share firstLevel, which must be filled
 * before chosen() can find a decoder.
 */
#include "data/decoding_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "core/decoding_uir.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/annotation_export.h"
#include "data/data_views.h"
#include "data/decoder_list.h"
#include "data/file_dialogs.h"
#include "data/protocol_decoding.h"
#include "data/timing_diagram.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/timing_axis.h"
#include "platform/file_messages.h"
#include "platform/ui.h"

// A failed load puts 0 back, so a value above 0 means a loaded panel, and the code tests for <= 0
// before it loads or fills one.
int panelPD[2] = {0, 0}, panelAN[2] = {0, 0};

namespace {

// What the chooser of a direction holds: the decoder (index into the list of those that
// read channels), the one stacked on it, the channel of each decoder channel (1..64, 0 none)
// and the values of the options changed from their defaults.
struct Choice {
    // Counts in firstLevel, not in DecoderList: with firstLevel = {0, 2, 5}, decoder 1 is entry 2
    // of the full list.
    int decoder = -1;
    int stacked = -1; // index into DecoderList
    // Keyed by the decoder channel's id. A missing key and a stored 0 both read as not mapped.
    std::map<std::string, int> channels;
    std::map<std::string, std::string> options[2]; // the decoder's, the stacked one's
};

// Nothing clears these when a chooser is reopened, so it comes back with the last decoder, mapping
// and options.
Choice choices[2];
// Each element is an index into DecoderList. Opening either direction's chooser rebuilds it for
// both.
std::vector<int> firstLevel; // the decoders that read channels, as the list shows them

// Drops the error text, since D_ProtocolDecoding has asked for the list and reported a failure
// before the panels use it. Callers keep pointers into the returned list, so these hold only while
// the list stays in place.
const std::vector<DecoderEntry> &decoders()
{
    std::string ignored;
    return DecoderList(ignored);
}

// A panel that is not the forming one counts as registration, so the handle must belong to the
// pair passed in.
int directionOf(int panel, const int (&panels)[2])
{
    return panel == panels[DIR_FORMING] ? DIR_FORMING : DIR_REGISTRATION;
}

// Null when nothing is chosen or the index lies outside firstLevel; callers must test for it.
const DecoderEntry *chosen(int d)
{
    const int i = choices[d].decoder;
    return i >= 0 && i < static_cast<int>(firstLevel.size()) ? &decoders()[firstLevel[i]] : nullptr;
}

// Unlike chosen(), this indexes the full decoder list directly, with no step through firstLevel.
// Null means no stacked decoder.
const DecoderEntry *stacked(int d)
{
    const int i = choices[d].stacked;
    return i >= 0 && i < static_cast<int>(decoders().size()) ? &decoders()[i] : nullptr;
}

// Here the channel counts from 0. The text on the strip's panel is preferred, and the stored
// channelName serves when the channel has no strip panel.
std::string stripName(int d, int channel)
{
    const int strip = dirData[d].chanPanel[channel];
    if (strip > 0 && ui::panelExists(strip))
        return ui::getText(strip, CH_STRING);
    return dirData[d].channelName[channel];
}

// Here the channel counts from 1, with 0 for not set, hence the step down for stripName. Channel 5
// on a strip named CLK gives "5: CLK", on an unnamed one just "5".
std::string channelLabel(int d, int channel)
{
    if (channel <= 0)
        return DECODING_NOT_SET;
    const std::string name = stripName(d, channel - 1);
    return std::to_string(channel) + (name.empty() ? "" : ": " + name);
}

// The option of the options list's line: level 0 the decoder's, 1 the stacked one's.
struct OptionAt {
    int level;
    const DecoderOptionEntry *option;
};
std::vector<OptionAt> optionLines(int d)
{
    std::vector<OptionAt> out;
    const DecoderEntry *levels[2] = {chosen(d), stacked(d)};
    for (int level = 0; level < 2; ++level)
        if (levels[level])
            for (const DecoderOptionEntry &o : levels[level]->options)
                out.push_back({level, &o});
    return out;
}

// Just the options the operator has set are stored, so an id that is not found has its default
// value.
std::string optionValue(int d, const OptionAt &at)
{
    const auto &values = choices[d].options[at.level];
    const auto found = values.find(at.option->id);
    return found != values.end() ? found->second : at.option->defaultValue;
}

void fillChannels(int d)
{
    const int panel = panelPD[d];
    const int keep = std::max(ui::currentIndex(panel, PD_CHANNELS), 0);
    ui::clearItems(panel, PD_CHANNELS);
    const DecoderEntry *e = chosen(d);
    if (!e)
        return;
    for (std::size_t i = 0; i < e->channels.size(); ++i) {
        const DecoderChannelEntry &c = e->channels[i];
        const auto mapped = choices[d].channels.find(c.id);
        const int channel = mapped == choices[d].channels.end() ? 0 : mapped->second;
        ui::insertItem(panel, PD_CHANNELS, -1,
                       c.id + (c.required ? " *" : "") + " (" + c.name + ") → " +
                           channelLabel(d, channel),
                       static_cast<int>(i));
    }
    if (!e->channels.empty())
        ui::setCurrentIndex(panel, PD_CHANNELS,
                            std::min(keep, static_cast<int>(e->channels.size()) - 1));
}

// The ring's item values are the channel numbers themselves, so the mapped number is set without a
// lookup. With no channel line selected the ring is dimmed and keeps its old value.
void showChannelRing(int d)
{
    const DecoderEntry *e = chosen(d);
    const int i = ui::currentIndex(panelPD[d], PD_CHANNELS);
    const bool any = e && i >= 0 && i < static_cast<int>(e->channels.size());
    ui::setDimmed(panelPD[d], PD_CHANNEL, !any);
    if (!any)
        return;
    const auto mapped = choices[d].channels.find(e->channels[static_cast<std::size_t>(i)].id);
    ui::setInt(panelPD[d], PD_CHANNEL, mapped == choices[d].channels.end() ? 0 : mapped->second);
}

// Keeps the selected line across the rebuild in the way fillChannels does, which lets a value be
// edited without losing one's place.
void fillOptions(int d)
{
    const int panel = panelPD[d];
    const int keep = std::max(ui::currentIndex(panel, PD_OPTIONS), 0);
    ui::clearItems(panel, PD_OPTIONS);
    const std::vector<OptionAt> lines = optionLines(d);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const OptionAt &at = lines[i];
        // Lines of level 1 exist only when there is a stacked decoder, so stacked(d) is not null
        // here. The prefix tells apart options of the two decoders that have the same id.
        const std::string owner = at.level == 1 ? stacked(d)->id + ": " : "";
        ui::insertItem(panel, PD_OPTIONS, -1,
                       owner + at.option->id + " = " + optionValue(d, at) + "  (" +
                           at.option->desc + ")",
                       static_cast<int>(i));
    }
    if (!lines.empty())
        ui::setCurrentIndex(panel, PD_OPTIONS, std::min(keep, static_cast<int>(lines.size()) - 1));
}

// Shows the selected option's value in one of two controls: PD_CHOICE for an option with a fixed
// set of choices, PD_VALUE for free text.
void showOptionValue(int d)
{
    const int panel = panelPD[d];
    const std::vector<OptionAt> lines = optionLines(d);
    const int i = ui::currentIndex(panel, PD_OPTIONS);
    const bool any = i >= 0 && i < static_cast<int>(lines.size());
    const bool withChoices = any && !lines[static_cast<std::size_t>(i)].option->choices.empty();
    // With no option selected PD_CHOICE stays visible but dimmed, so that one of the two controls
    // is on the panel in each case.
    ui::setVisible(panel, PD_CHOICE, !any || withChoices);
    ui::setVisible(panel, PD_VALUE, any && !withChoices);
    ui::setDimmed(panel, PD_CHOICE, !any);
    if (!any)
        return;
    const OptionAt &at = lines[static_cast<std::size_t>(i)];
    const std::string value = optionValue(d, at);
    if (withChoices) {
        ui::clearItems(panel, PD_CHOICE);
        // If the value matches none of the choices, the first one is shown.
        int current = 0;
        for (std::size_t k = 0; k < at.option->choices.size(); ++k) {
            ui::insertItem(panel, PD_CHOICE, -1, at.option->choices[k], static_cast<int>(k));
            if (at.option->choices[k] == value)
                current = static_cast<int>(k);
        }
        ui::setInt(panel, PD_CHOICE, current);
    } else {
        ui::setText(panel, PD_VALUE, value);
    }
}

// Offers the decoders that read no channels themselves and can take the chosen decoder's output.
// The item values are indices into the full list, as stacked() expects.
void fillStacks(int d)
{
    const int panel = panelPD[d];
    ui::clearItems(panel, PD_STACK);
    // The value -1 is also the "none" of Choice::stacked, so CollbakDecoderStack can store the
    // ring's value as it is.
    ui::insertItem(panel, PD_STACK, -1, DECODING_NO_STACK, -1);
    const DecoderEntry *e = chosen(d);
    int current = -1;
    if (e)
        for (std::size_t i = 0; i < decoders().size(); ++i) {
            const DecoderEntry &upper = decoders()[i];
            if (!upper.takesChannels() && upper.takesFrom(*e)) {
                ui::insertItem(panel, PD_STACK, -1, upper.id + " — " + upper.longname,
                               static_cast<int>(i));
                if (static_cast<int>(i) == choices[d].stacked)
                    current = choices[d].stacked;
            }
        }
    // A stacked decoder that is no longer on offer falls back to -1 here. The options list is
    // built from this field, so it must be filled after this point.
    choices[d].stacked = current;
    ui::setInt(panel, PD_STACK, current);
}

// Redraws the chooser from choices[d], and is needed whenever the decoder itself changes; smaller
// edits redraw only their own lists.
void showDecoder(int d)
{
    const DecoderEntry *e = chosen(d);
    const int panel = panelPD[d];
    ui::clearText(panel, PD_DESCRIPTION);
    if (e) {
        ui::appendTextLine(panel, PD_DESCRIPTION, e->longname);
        ui::appendTextLine(panel, PD_DESCRIPTION, e->desc);
    }
    // The order matters: the ring reads the line fillChannels selects, fillStacks may drop the
    // stacked decoder whose options fillOptions lists, and showOptionValue reads the line
    // fillOptions selects.
    fillChannels(d);
    showChannelRing(d);
    fillStacks(d);
    fillOptions(d);
    showOptionValue(d);
}

// Shows the decode's state and leaves exactly one of the two buttons usable: cancel while a decode
// runs, decode otherwise. The listener may call it for a direction whose chooser was not opened,
// hence the early return.
void showState(int d)
{
    const int panel = panelPD[d];
    if (panel <= 0)
        return;
    const DecodedResult &r = decodedResult(d);
    char text[1024] = "";
    switch (r.state) {
    case DecodeState::None:
        break;
    case DecodeState::Running:
        // The progress is a fraction and the cast cuts it down: 0.427 shows as 42.
        std::snprintf(text, sizeof text, DECODE_RUNNING, static_cast<int>(r.progress * 100));
        break;
    case DecodeState::Done:
        std::snprintf(text, sizeof text, DECODE_DONE, static_cast<long long>(r.annotations.size()));
        break;
    case DecodeState::Failed:
        std::snprintf(text, sizeof text, DECODE_FAILED, r.message.c_str());
        break;
    case DecodeState::Cancelled:
        std::snprintf(text, sizeof text, "%s", DECODE_CANCELLED);
        break;
    }
    ui::setText(panel, PD_PROGRESS, text);
    ui::setDimmed(panel, PD_CANCEL, r.state != DecodeState::Running);
    ui::setDimmed(panel, PD_DECODE, r.state == DecodeState::Running);
}

// Returns 0 when periods cannot be turned into seconds. That takes clockSource and stepRun both at
// 0 and a finite period above 0; callers must treat 0 as "not known", not as a length.
double periodSeconds(int d)
{
    const DirectionData &dir = dirData[d];
    const bool known =
        dir.clockSource == 0 && dir.stepRun == 0 && std::isfinite(dir.period) && dir.period > 0;
    return known ? dir.period : 0.0;
}

// The start is counted in periods. At a period of 0.001 s a start of 250 is formatted as 0.25 s;
// with no known period it is formatted as 250 periods.
std::string annotationTime(int d, std::int64_t start)
{
    const double seconds = periodSeconds(d);
    if (seconds <= 0)
        return FormatPeriods(static_cast<double>(start));
    return FormatSeconds(static_cast<double>(start) * seconds);
}

// Redraws the table from the current result, which may be empty. With 12000 annotations it makes
// 5000 rows, and the count line gives both numbers; with 300 it makes 300 rows and gives the plain
// count.
void fillTable(int d)
{
    const int panel = panelAN[d];
    if (panel <= 0)
        return;
    const DecodedResult &r = decodedResult(d);
    const int rows =
        static_cast<int>(std::min<std::size_t>(r.annotations.size(), ANNOTATION_TABLE_ROWS));
    ui::setTableSize(panel, AN_TABLE, rows, 3);
    ui::setColumnLabel(panel, AN_TABLE, 1, "Время");
    ui::setColumnLabel(panel, AN_TABLE, 2, "Строка");
    ui::setColumnLabel(panel, AN_TABLE, 3, "Текст");
    ui::setColumnWidth(panel, AN_TABLE, 1, 120);
    ui::setColumnWidth(panel, AN_TABLE, 2, 170);
    ui::setColumnWidth(panel, AN_TABLE, 3, 290);
    for (int i = 0; i < rows; ++i) {
        const DecodedAnnotation &a = r.annotations[static_cast<std::size_t>(i)];
        // An annotation holds just the index of its row; the decoder's name and the description
        // come from the result's rows.
        const DecodedRow &row = r.rows[static_cast<std::size_t>(a.row)];
        ui::setCellText(panel, AN_TABLE, 1, i + 1, annotationTime(d, a.start));
        ui::setCellText(panel, AN_TABLE, 2, i + 1, row.decoder + ": " + row.desc);
        // An annotation may carry several texts and the table takes the first, so each must have
        // at least one.
        ui::setCellText(panel, AN_TABLE, 3, i + 1, a.texts.front());
    }
    char text[128];
    if (static_cast<int>(r.annotations.size()) > rows)
        std::snprintf(text, sizeof text, ANNOTATION_COUNT_CUT,
                      static_cast<long long>(r.annotations.size()), ANNOTATION_TABLE_ROWS);
    else
        std::snprintf(text, sizeof text, ANNOTATION_COUNT,
                      static_cast<long long>(r.annotations.size()));
    ui::setText(panel, AN_COUNT, text);
}

// Loads the table panel on first use. After a failed load the handle goes back to 0, so the next
// call tries again and fillTable does nothing.
bool ensureTable(int d)
{
    if (panelAN[d] <= 0 && (panelAN[d] = ui::loadPanel(0, DECODING_UIR, AN)) < 0) {
        panelAN[d] = 0;
        return false;
    }
    ui::setPanelTitle(panelAN[d], ANNOTATION_TITLES[d]);
    return true;
}

// The decoding's listener: the chooser's state line, and the table once a decode ended.
void decodingChanged(int d)
{
    showState(d);
    const DecodedResult &r = decodedResult(d);
    // While the decode runs the table is left alone and just the state line moves.
    if (r.state == DecodeState::Running)
        return;
    // Only a finished decode brings the table up. In the other end states a table that is already
    // loaded is refreshed, so it does not keep old rows, but it is not opened.
    if (r.state == DecodeState::Done && ensureTable(d)) {
        fillTable(d);
        ui::displayPanel(panelAN[d]);
    } else {
        fillTable(d);
    }
    // The popup is for an operator who has the chooser on screen; a loaded but hidden chooser gets
    // the failure in its state line alone.
    if (r.state == DecodeState::Failed && panelPD[d] > 0 && ui::isPanelVisible(panelPD[d])) {
        char text[1024];
        std::snprintf(text, sizeof text, DECODE_FAILED, r.message.c_str());
        ui::messagePopup(ERROR_TITLE, text);
    }
}

// The stack the chooser describes; empty with the message shown when it is not complete.
std::vector<DecodeStackItem> chosenStack(int d)
{
    const DecoderEntry *e = chosen(d);
    if (!e) {
        ui::messagePopup(KRU_TITLE, DECODING_NO_DECODER);
        return {};
    }
    DecodeStackItem first{e->id, {}};
    for (const DecoderChannelEntry &c : e->channels) {
        const auto mapped = choices[d].channels.find(c.id);
        // Channels and options go into one settings list as pairs of text: a channel mapped to 7
        // becomes its id with "7". An optional channel without a mapping is left out, while a
        // required one stops the run.
        if (mapped != choices[d].channels.end() && mapped->second > 0)
            first.settings.emplace_back(c.id, std::to_string(mapped->second));
        else if (c.required) {
            char text[256];
            std::snprintf(text, sizeof text, DECODING_NO_CHANNEL, c.id.c_str(), e->id.c_str());
            ui::messagePopup(KRU_TITLE, text);
            return {};
        }
    }
    std::vector<DecodeStackItem> stack{first};
    // The stacked decoder gets no channel settings, since fillStacks offers only decoders that
    // read none.
    if (const DecoderEntry *upper = stacked(d))
        stack.push_back({upper->id, {}});
    // The level is the index both into the stack and into the options, 0 for the decoder and 1 for
    // the stacked one. Options never set are not sent.
    for (int level = 0; level < static_cast<int>(stack.size()); ++level)
        for (const auto &[id, value] : choices[d].options[level])
            stack[static_cast<std::size_t>(level)].settings.emplace_back(id, value);
    return stack;
}

} // namespace

void D_ProtocolDecoding(int, int, void *, int panel)
{
    HideHint();
    const int d = directionOfMenu(panel);
    std::string error;
    {
        // Asks for the list under the busy cursor and keeps the error text for the message below.
        // The inner block ends the busy cursor before a popup can appear.
        WaitCursor busy;
        DecoderList(error);
    }
    if (decoders().empty()) {
        char text[1024];
        std::snprintf(text, sizeof text, DECODING_NO_LIST, error.c_str());
        ui::messagePopup(ERROR_TITLE, text);
        return;
    }
    if (panelPD[d] <= 0 && (panelPD[d] = ui::loadPanel(0, DECODING_UIR, PD)) < 0) {
        panelPD[d] = 0;
        return;
    }
    AddDecodeListener(decodingChanged);
    const int pd = panelPD[d];
    ui::setPanelTitle(pd, DECODING_TITLES[d]);
    // The list and firstLevel are rebuilt together, so a line's position is also its index in
    // firstLevel. CollbakDecoderChoice stores that position directly and relies on the match.
    firstLevel.clear();
    ui::clearItems(pd, PD_DECODERS);
    for (std::size_t i = 0; i < decoders().size(); ++i) {
        const DecoderEntry &e = decoders()[i];
        if (!e.takesChannels())
            continue;
        ui::insertItem(pd, PD_DECODERS, -1, e.id + " — " + e.longname,
                       static_cast<int>(firstLevel.size()));
        firstLevel.push_back(static_cast<int>(i));
    }
    // Filled anew at each opening so that the labels carry the current strip names. The loop
    // includes both ends: 0 is "not set" and 1 to CHANNELS are the channels.
    ui::clearItems(pd, PD_CHANNEL);
    for (int n = 0; n <= CHANNELS; ++n)
        ui::insertItem(pd, PD_CHANNEL, -1, channelLabel(d, n), n);
    // The list opens on the decoder chosen last, the first time on the UART's (the most
    // asked for), so that what the list marks and what the panel shows agree.
    if (choices[d].decoder < 0 && !firstLevel.empty()) {
        choices[d].decoder = 0;
        // If no decoder has this id, position 0 set above stands.
        for (std::size_t i = 0; i < firstLevel.size(); ++i)
            if (decoders()[firstLevel[i]].id == "uart")
                choices[d].decoder = static_cast<int>(i);
    }
    if (choices[d].decoder >= 0)
        ui::setCurrentIndex(pd, PD_DECODERS, choices[d].decoder);
    showDecoder(d);
    showState(d);
    ui::displayPanel(pd);
}

int CollbakDecoderChoice(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    const int d = directionOf(panel, panelPD);
    const int index = ui::currentIndex(panel, control);
    // A repeated event for the same line must end here, or it would wipe the mapping and options
    // already entered.
    if (index == choices[d].decoder)
        return 0;
    // The mapping and the options are keyed by ids of the previous decoder, so they mean nothing
    // for the new one. The stacked decoder is reset as well.
    choices[d] = {};
    choices[d].decoder = index;
    showDecoder(d);
    return 0;
}

// Selecting another channel line changes no mapping; the ring just follows to that line's channel.
int CollbakDecoderChannel(int panel, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT || event == EVENT_VAL_CHANGED)
        showChannelRing(directionOf(panel, panelPD));
    return 0;
}

// Stores the ring's channel under the id of the selected line. Choosing "not set" stores 0, which
// chosenStack treats like a missing mapping.
int CollbakDecoderChannelMap(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOf(panel, panelPD);
    const DecoderEntry *e = chosen(d);
    const int i = ui::currentIndex(panel, PD_CHANNELS);
    if (!e || i < 0 || i >= static_cast<int>(e->channels.size()))
        return 0;
    choices[d].channels[e->channels[static_cast<std::size_t>(i)].id] = ui::getInt(panel, control);
    fillChannels(d);
    return 0;
}

int CollbakDecoderStack(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOf(panel, panelPD);
    choices[d].stacked = ui::getInt(panel, control);
    // These were keyed by ids of the previous stacked decoder. The channel mapping and the first
    // decoder's options stay.
    choices[d].options[1].clear();
    fillOptions(d);
    showOptionValue(d);
    return 0;
}

int CollbakDecoderOption(int panel, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT || event == EVENT_VAL_CHANGED)
        showOptionValue(directionOf(panel, panelPD));
    return 0;
}

// Serves both value controls, and the control's id tells which one was used. PD_CHOICE gives an
// index that is turned into the choice's text; PD_VALUE gives the text itself.
int CollbakDecoderOptionValue(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOf(panel, panelPD);
    const std::vector<OptionAt> lines = optionLines(d);
    const int i = ui::currentIndex(panel, PD_OPTIONS);
    if (i < 0 || i >= static_cast<int>(lines.size()))
        return 0;
    const OptionAt &at = lines[static_cast<std::size_t>(i)];
    std::string value;
    if (control == PD_CHOICE) {
        const int k = ui::getInt(panel, control);
        if (k < 0 || k >= static_cast<int>(at.option->choices.size()))
            return 0;
        value = at.option->choices[static_cast<std::size_t>(k)];
    } else {
        value = ui::getText(panel, control);
    }
    // A value equal to the default is stored too, and is then sent with the settings.
    choices[d].options[at.level][at.option->id] = value;
    fillOptions(d);
    return 0;
}

int CollbakDecoderRun(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOf(panel, panelPD);
    const std::vector<DecodeStackItem> stack = chosenStack(d);
    // An empty stack means chosenStack has already told the operator what is missing.
    if (stack.empty())
        return 0;
    std::string error;
    StartProtocolDecode(d, stack, error);
    return 0;
}

// Touches neither the state line nor the buttons; these follow when decodingChanged is called.
int CollbakDecoderCancel(int panel, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        CancelProtocolDecode(directionOf(panel, panelPD));
    return 0;
}

// Opens the table at any time, even before a decode: an empty result gives a table without rows.
int CollbakAnnotationTable(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOf(panel, panelPD);
    if (!ensureTable(d))
        return 0;
    fillTable(d);
    ui::displayPanel(panelAN[d]);
    return 0;
}

int CollbakAnnotationCell(int panel, int control, int event, void *, int eventData1, int)
{
    if (event != EVENT_ACTIVE_CELL_CHANGE && event != EVENT_COMMIT)
        return 0;
    const int d = directionOf(panel, panelAN);
    const DecodedResult &r = decodedResult(d);
    const int row = eventData1 - 1; // the table counts from 1
    // Also drops a row number of 0, which becomes -1 after the shift.
    if (row < 0 || row >= static_cast<int>(r.annotations.size()))
        return 0;
    if (event == EVENT_COMMIT) { // a typed cell: the table shows what was decoded
        const DecodedAnnotation &a = r.annotations[static_cast<std::size_t>(row)];
        const DecodedRow &decodedRow = r.rows[static_cast<std::size_t>(a.row)];
        // The same three cells as in fillTable, so a change of their contents must be made in both
        // places.
        ui::setCellText(panel, control, 1, row + 1, annotationTime(d, a.start));
        ui::setCellText(panel, control, 2, row + 1, decodedRow.decoder + ": " + decodedRow.desc);
        ui::setCellText(panel, control, 3, row + 1, a.texts.front());
        return 0;
    }
    const std::int64_t start = r.annotations[static_cast<std::size_t>(row)].start;
    // A negative firstChannel is raised to 0, so the diagram opens at the first channel.
    ShowTimingPeriod(d, start, std::max(r.firstChannel, 0));
    ShowDataEntry(d, static_cast<int>(start));
    return 0;
}

int CollbakAnnotationExport(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOf(panel, panelAN);
    const DecodedResult &r = decodedResult(d);
    const std::string path =
        chooseFile(ANNOTATION_PATTERN, ANNOTATION_EXPORT_TITLE, FileDialogMode::Save);
    if (path.empty())
        return 0;
    FileStatus written;
    {
        // The inner block ends the busy cursor before the outcome is shown.
        WaitCursor busy;
        // Takes the whole result, not the table's rows, so the cut at ANNOTATION_TABLE_ROWS does
        // not apply. A period of 0 tells the writer that time in seconds is not known.
        written = WriteAnnotations(path, r, periodSeconds(d));
    }
    if (written != FileStatus::Done) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(written));
        return 0;
    }
    char text[512];
    std::snprintf(text, sizeof text, ANNOTATION_WRITTEN, fileNameOf(path).c_str(),
                  static_cast<long long>(r.annotations.size()));
    printMessage(text);
    return 0;
}
