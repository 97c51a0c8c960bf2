/*
 * Moves values between the fields of the register panel and the module's registers over VISA,
 * driven by the table from registerFields(). A refresh walks the table in order, reads each
 * readable register, masks the value and shows it; the first bus error ends the walk. A write
 * button is looked up in the same table, and its field is sent to that entry's register. Reads and
 * writes both obey demoMode, which keeps them off the bus, and both leave their latest VISA status
 * in lastStatus.
 */
#include "registers/register_panel.h"

#include <algorithm>
#include <string>

#include "core/app_state.h"
#include "core/panels.h"
#include "platform/ui.h"
#include "platform/visa.h"
#include "registers/register_map.h"

namespace {

constexpr const char *BUS_ERROR_TEXT = "Ошибка шины данных.\n";

ViSession moduleSession()
{
    return static_cast<ViSession>(instrumentHandle);
}

// Fields with readWidth 0 are skipped: no refresh sets their colour back, so a grey mark would
// stay on them.
void markFields(int panel, std::span<const RegisterField> fields, int colour)
{
    for (const RegisterField &r : fields)
        if (r.readWidth != 0)
            ui::setAttr(panel, r.field, ui::Attr::TextColour, colour);
}

// A refresh ended at the first register of notRead: the operator is told, and the fields from
// it on, which still show what they held before, are marked as not current.
void reportFailedRefresh(int panel, std::span<const RegisterField> notRead)
{
    markFields(panel, notRead, REGISTER_NOT_CURRENT_COLOUR);
    ui::messagePopup(PANEL_TITLE, std::string(BUS_ERROR_TEXT) + "Состояние регистра " +
                                      notRead.front().name +
                                      " не считано. Поля, выделенные серым цветом, показывают "
                                      "прежние значения.");
}

// The write of one field to its register; in demo mode nothing is sent.
int writeField(int panel, const RegisterField &r)
{
    const auto value = static_cast<uint32_t>(ui::getInt(panel, r.field));
    if (demoMode)
        return 0;
    const ViStatus status = r.writeWidth == 16 ? viOut16(moduleSession(), r.space, r.offset,
                                                         static_cast<ViUInt16>(value))
                                               : viOut32(moduleSession(), r.space, r.offset, value);
    // A positive VISA status is a warning: it stays in lastStatus, but the caller gets 0.
    lastStatus = status;
    if (status < 0) {
        ui::messagePopup(PANEL_TITLE, BUS_ERROR_TEXT);
        return status;
    }
    return 0;
}

// A value read is shown whole, even where the register holds more than the operator may enter.
void showRead(int panel, const RegisterField &r, uint32_t value)
{
    // The limit is widened before the value is set, so that the value fits the range: fieldMax 15
    // and a read value of 200 give 0 to 200. CollbakRegisterField brings the limit back to 15 at
    // the operator's next commit in the field.
    ui::setLimits(panel, r.field, 0, static_cast<double>(std::max(r.fieldMax, value)));
    ui::setInt(panel, r.field, static_cast<int>(value));
}

const RegisterField *fieldOf(int control)
{
    for (const RegisterField &r : registerFields())
        if (r.field == control)
            return &r;
    return nullptr;
}

int writeButtonOf(int panel, int control, uint16_t space)
{
    const RegisterField *r = registerOfButton(control);
    // A button without a table entry, or one whose register lies in the other address space,
    // writes nothing and returns 0.
    if (r == nullptr || r->space != space)
        return 0;
    return writeField(panel, *r);
}

} // namespace

void OpenRegisterPanel()
{
    ui::displayPanel(panelPR);
}

int CollbakRegister(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // In demo mode nothing is read and each field shows its mask.
    ViUInt16 work16 = 0xFFFF;
    ViUInt32 work32 = 0xFFFFFFFFu;
    const std::span<const RegisterField> fields = registerFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const RegisterField &r = fields[i];
        if (r.readWidth == 0)
            continue;
        if (!demoMode) {
            const ViStatus status = r.readWidth == 16
                                        ? viIn16(moduleSession(), r.space, r.offset, &work16)
                                        : viIn32(moduleSession(), r.space, r.offset, &work32);
            lastStatus = status;
            if (status < 0) {
                // Since i is below fields.size(), the span passed on is never empty and its
                // front() is the register that failed. A failure at index 5 leaves the readable
                // fields of 0 to 4 in the current colour and greys those from 5 on.
                reportFailedRefresh(panel, fields.subspan(i));
                return status;
            }
        }
        const uint32_t value = (r.readWidth == 16 ? work16 : work32) & r.readMask;
        showRead(panel, r, value);
        ui::setAttr(panel, r.field, ui::Attr::TextColour, REGISTER_CURRENT_COLOUR);
    }
    return 0;
}

int CollbakRegisterSave1(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    return writeButtonOf(panel, control, VI_A16_SPACE);
}

int CollbakRegisterSave(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    return writeButtonOf(panel, control, VI_A24_SPACE);
}

int CollbakRegisterField(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const RegisterField *r = fieldOf(control);
    if (r == nullptr)
        return 0;
    ui::setLimits(panel, control, 0, static_cast<double>(r->fieldMax)); // cuts what is wider
    return 0;
}
