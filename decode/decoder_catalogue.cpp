/*
 * Copies the library's decoder descriptions out of its GLib lists and variants into DecoderInfo
 * values. loadedDecoder() looks up one id and loadedDecoders() walks the whole list; both convert
 * through info(). Neither loads anything, so srd_decoder_load() or srd_decoder_load_all() has to
 * run first. info() also works out which display row each annotation class belongs to, which the
 * output code relies on when it indexes rowOfClass.
 */
#include "decode/decoder_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <libsigrokdecode/libsigrokdecode.h>

namespace {

// Building a std::string from a null pointer is undefined, so null becomes empty.
std::string text(const char *s)
{
    return s ? s : "";
}

std::vector<std::string> strings(const GSList *list)
{
    std::vector<std::string> out;
    for (const GSList *l = list; l; l = l->next)
        out.push_back(text(static_cast<const char *>(l->data)));
    return out;
}

std::vector<DecoderChannel> channels(const GSList *list)
{
    std::vector<DecoderChannel> out;
    for (const GSList *l = list; l; l = l->next) {
        const auto *ch = static_cast<const srd_channel *>(l->data);
        out.push_back({text(ch->id), text(ch->name), text(ch->desc)});
    }
    return out;
}

// Strings are taken out directly because g_variant_print would put quotes around them. Integers
// and doubles become plain text that optionValue() can parse back with strtoll and strtod.
std::string variantText(GVariant *value)
{
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return g_variant_get_string(value, nullptr);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64))
        return std::to_string(g_variant_get_int64(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
        char number[32];
        // 15 digits keep decimal defaults short: 0.1 stays "0.1", where 17 digits would show
        // 0.10000000000000001.
        std::snprintf(number, sizeof number, "%.15g", g_variant_get_double(value));
        return number;
    }
    gchar *printed = g_variant_print(value, FALSE);
    std::string out = printed;
    // g_variant_print returns a string the caller owns, freed once it is copied.
    g_free(printed);
    return out;
}

DecoderOption option(const srd_decoder_option *o)
{
    DecoderOption out;
    out.id = text(o->id);
    out.desc = text(o->desc);
    // The kind follows the type of the default value. With no default, or one of another type, it
    // keeps the value DecoderOption starts with.
    if (o->def) {
        if (g_variant_is_of_type(o->def, G_VARIANT_TYPE_INT64))
            out.kind = OptionKind::Integer;
        else if (g_variant_is_of_type(o->def, G_VARIANT_TYPE_DOUBLE))
            out.kind = OptionKind::Number;
        out.defaultValue = variantText(o->def);
    }
    for (const GSList *l = o->values; l; l = l->next)
        out.choices.push_back(variantText(static_cast<GVariant *>(l->data)));
    return out;
}

DecoderInfo info(const srd_decoder *d)
{
    DecoderInfo out;
    out.id = text(d->id);
    out.name = text(d->name);
    out.longname = text(d->longname);
    out.desc = text(d->desc);
    out.license = text(d->license);
    out.inputs = strings(d->inputs);
    out.outputs = strings(d->outputs);
    out.channels = channels(d->channels);
    out.optionalChannels = channels(d->opt_channels);
    for (const GSList *l = d->options; l; l = l->next)
        out.options.push_back(option(static_cast<const srd_decoder_option *>(l->data)));
    // The classes must be read before the rows, whose class numbers are checked against the size
    // of this list.
    for (const GSList *l = d->annotations; l; l = l->next) {
        // Each class is a NULL-ended array of its id and description.
        const auto *pair = static_cast<char *const *>(l->data);
        // If the first entry is null the array ends there, so the second is not read.
        out.annotations.push_back({text(pair[0]), pair[0] ? text(pair[1]) : ""});
    }
    for (const GSList *l = d->annotation_rows; l; l = l->next) {
        const auto *row = static_cast<const srd_decoder_annotation_row *>(l->data);
        AnnotationRow r{text(row->id), text(row->desc), {}};
        // A row may name a class its decoder does not have (a slip in the decoder): left out.
        for (const GSList *c = row->ann_classes; c; c = c->next)
            if (const int k = GPOINTER_TO_INT(c->data);
                k >= 0 && k < static_cast<int>(out.annotations.size()))
                r.classes.push_back(k);
        out.rows.push_back(std::move(r));
    }
    // Starting as a copy keeps the indices of rows valid in displayRows; extra rows only go after
    // them.
    out.displayRows = out.rows;
    // -1 marks a class no row has claimed yet. When several rows name a class, the first one keeps
    // it.
    out.rowOfClass.assign(out.annotations.size(), -1);
    for (std::size_t r = 0; r < out.rows.size(); ++r)
        for (const int c : out.rows[r].classes)
            if (c >= 0 && c < static_cast<int>(out.rowOfClass.size()) && out.rowOfClass[c] < 0)
                out.rowOfClass[c] = static_cast<int>(r);
    for (std::size_t c = 0; c < out.annotations.size(); ++c)
        if (out.rowOfClass[c] < 0) {
            // The size before push_back is the index of the row about to be added. With three
            // classes and one row naming 0 and 2, rowOfClass goes from {0, -1, 0} to {0, 1, 0},
            // and displayRows gets a second row holding class 1 alone.
            out.rowOfClass[c] = static_cast<int>(out.displayRows.size());
            out.displayRows.push_back(
                {out.annotations[c].id, out.annotations[c].desc, {static_cast<int>(c)}});
        }
    return out;
}

} // namespace

// out is left untouched when the id is not among the loaded decoders.
bool loadedDecoder(const std::string &id, DecoderInfo &out)
{
    const srd_decoder *d = srd_decoder_get_by_id(id.c_str());
    if (!d)
        return false;
    out = info(d);
    return true;
}

std::vector<DecoderInfo> loadedDecoders()
{
    std::vector<DecoderInfo> out;
    for (const GSList *l = srd_decoder_list(); l; l = l->next)
        out.push_back(info(static_cast<const srd_decoder *>(l->data)));
    // Sorted by id so that the order does not depend on how the library lists them.
    std::sort(out.begin(), out.end(),
              [](const DecoderInfo &a, const DecoderInfo &b) { return a.id < b.id; });
    return out;
}
