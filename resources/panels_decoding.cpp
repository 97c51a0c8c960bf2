// The panels of "decoding.uir": the decoder chooser and the annotation table of protocol
// decoding, opened from a data panel's "Данные" - "Декодирование протоколов...".
#include "core/decoding_uir.h"
#include "data/decoding_panels.h"
#include "resources/callbacks.h"
#include "resources/kru_resources.h"
#include "resources/resource_builders.h"

namespace {

using kru_resources::control;

PanelDef chooser()
{
    PanelDef p = KRU_PANEL(PD, "Декодирование протоколов", 80, 80, 500, 780);
    // The window's close box goes through the PD_CLOSE button, and so through its ClosePanel
    // callback. Cancelling a decoding has its own button and callback, separate from closing.
    p.closeControl = PD_CLOSE;
    // CHOICE and VALUE lie on the same spot with the same caption and callback: a ring for options
    // with a fixed set of values and a text field for free input. VALUE starts hidden, and code
    // that shows one has to hide the other, or they would overlap. The shared callback must read
    // the control that is in use.
    p.controls = {
        KRU_CTRL(ListBox, PD, DECODERS, "Декодер")
            .at(24, 8)
            .size(330, 360)
            .on(UI_CALLBACK(CollbakDecoderChoice)),
        KRU_CTRL(TextBox, PD, DESCRIPTION).at(362, 8).size(84, 360).indicator(),
        KRU_CTRL(ListBox, PD, CHANNELS, "Каналы декодера")
            .at(24, 380)
            .size(120, 390)
            .on(UI_CALLBACK(CollbakDecoderChannel)),
        KRU_CTRL(Ring, PD, CHANNEL, "Канал")
            .at(166, 380)
            .size(20, 390)
            .on(UI_CALLBACK(CollbakDecoderChannelMap)),
        KRU_CTRL(Ring, PD, STACK, "Поверх него")
            .at(210, 380)
            .size(20, 390)
            .on(UI_CALLBACK(CollbakDecoderStack)),
        KRU_CTRL(ListBox, PD, OPTIONS, "Параметры")
            .at(254, 380)
            .size(130, 390)
            .on(UI_CALLBACK(CollbakDecoderOption)),
        KRU_CTRL(Ring, PD, CHOICE, "Значение")
            .at(406, 380)
            .size(20, 390)
            .on(UI_CALLBACK(CollbakDecoderOptionValue)),
        KRU_CTRL(String, PD, VALUE, "Значение")
            .at(406, 380)
            .size(20, 390)
            .hidden()
            .on(UI_CALLBACK(CollbakDecoderOptionValue)),
        KRU_CTRL(TextMessage, PD, PROGRESS).at(440, 380).size(20, 390),
        KRU_CTRL(CommandButton, PD, DECODE, "Декодировать")
            .at(464, 8)
            .size(28, 130)
            .on(UI_CALLBACK(CollbakDecoderRun)),
        KRU_CTRL(CommandButton, PD, CANCEL, "Отмена")
            .at(464, 146)
            .size(28, 90)
            .on(UI_CALLBACK(CollbakDecoderCancel)),
        KRU_CTRL(CommandButton, PD, TABLE, "Таблица аннотаций...")
            .at(464, 380)
            .size(28, 170)
            .on(UI_CALLBACK(CollbakAnnotationTable)),
        KRU_CTRL(CommandButton, PD, CLOSE, "Закрыть")
            .at(464, 690)
            .size(28, 80)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

PanelDef annotationTable()
{
    PanelDef p = KRU_PANEL(AN, "Аннотации", 120, 120, 560, 640);
    p.closeControl = AN_CLOSE;
    // The table starts with no rows and three text columns, so rows must be added before cells are
    // written. It ends at 508, above the count and the buttons that start at 520; a taller table
    // would run into them.
    p.controls = {
        kru_resources::tableOf(KRU_CTRL(Table, AN, TABLE)
                                   .at(8, 8)
                                   .size(500, 624)
                                   .on(UI_CALLBACK(CollbakAnnotationCell)),
                               0, 3, ui::CellType::Text),
        KRU_CTRL(TextMessage, AN, COUNT).at(526, 8).size(20, 300),
        KRU_CTRL(CommandButton, AN, EXPORT, "Экспорт аннотаций...")
            .at(520, 380)
            .size(28, 170)
            .on(UI_CALLBACK(CollbakAnnotationExport)),
        KRU_CTRL(CommandButton, AN, CLOSE, "Закрыть")
            .at(520, 556)
            .size(28, 76)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

} // namespace

// Returns a reference to one object that lives until the program ends, so callers may keep it and
// need not free it. They all see the same definition, which is const; changes belong in a copy.
const ResourceFile &decodingUir()
{
    // The lambda runs once, on the first call, and C++ guarantees this even when several threads
    // make that call together. It lets the file be filled step by step and still be stored as
    // const; later calls return it without rebuilding the panels.
    static const ResourceFile file = [] {
        ResourceFile f;
        f.name = DECODING_UIR;
        f.panels = {chooser(), annotationTable()};
        return f;
    }();
    return file;
}
