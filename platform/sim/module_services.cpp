// The simulated module's services: revision texts, self-test, the cabled "ОК отключен"
// checks, and the controllers' flash memory (loading, programming, verification).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/sim/driver_calls.h"

using sim::Cables;
using sim::Instrument;
using sim::Module;
using sim::Personality;
using sim::driver::copyText;
using sim::driver::onInstrument;
using sim::driver::onModule;
using namespace sim::fmt;

namespace {

const char *const kDriverRevision = "Драйвер КРЮ (имитатор) 1.0.0";

bool isPersonalityCode(uint16_t code)
{
    // Code 0 is universal and 1 is video; the type is unsigned, so no lower bound is needed.
    return code <= 1;
}

// Any nonzero code becomes Video, so callers must reject codes above 1 with isPersonalityCode
// first.
Personality personalityOf(uint16_t code)
{
    return code == 0 ? Personality::Universal : Personality::Video;
}

// Programming or loading the controllers starts them afresh: the module forgets its settings.
void loadControllers(Module &module, Personality personality)
{
    // The flash image is left alone here: krudrv_mPrgPLD replaces it before calling, while
    // krudrv_loadPLD passes in the personality it already holds.
    module.personality = personality;
    module.resetSettings();
}

// The units the self-test checks, by the bits of the module's fault word, and the flash.
struct SelfTestUnit {
    uint16_t faultBit;
    const char *name;
};
// A unit's position, not its faultBit, gives its bit in the self-test result: 0x0100 at index 2 is
// reported as 4. Reordering or inserting rows changes the result codes callers see, including the
// flash bit, which follows the last row.
constexpr SelfTestUnit kSelfTestUnits[] = {
    {0x0001, "питание 1,8 В"},
    {0x0002, "питание 3,3 В"},
    {0x0100, "ОЗУ регистрации"},
    {0x0200, "ОЗУ формирования"},
};

// Builds the report and fills result in one pass, so text and code agree; result is 0 exactly when
// the report names no unit. Example: faults 0x0101 select rows 0 and 2, giving result 1 | 4 = 5
// and two names joined by a comma.
std::string selfTestReport(const Module &module, int16_t &result)
{
    std::vector<std::string> failed;
    result = 0;
    const uint16_t faults = module.universal.module.faults;
    for (std::size_t i = 0; i < std::size(kSelfTestUnits); ++i)
        if (faults & kSelfTestUnits[i].faultBit) {
            failed.emplace_back(kSelfTestUnits[i].name);
            result = static_cast<int16_t>(result | (1 << i));
        }
    // Address 0 is a valid place for a mismatch, and -1 marks an intact image, hence the
    // comparison with >= 0.
    if (module.flash.mismatchAddress >= 0) {
        char flash[64];
        // The address is padded to six digits, so 0x1234 prints as 0x001234. Even sixteen digits
        // make 40 bytes in UTF-8, which fits the buffer with its terminator.
        std::snprintf(flash, sizeof flash, "РПЗУ (адрес 0x%06llX)",
                      static_cast<unsigned long long>(module.flash.mismatchAddress));
        failed.emplace_back(flash);
        // Takes the first bit after the table: with four units that is bit 4, value 16.
        result = static_cast<int16_t>(result | (1 << std::size(kSelfTestUnits)));
    }
    if (failed.empty())
        return "Самоконтроль модуля КРЮ: неисправностей не обнаружено";
    std::string report = "Самоконтроль модуля КРЮ: неисправны ";
    for (std::size_t i = 0; i < failed.size(); ++i)
        report += (i ? ", " : "") + failed[i];
    return report;
}

// One cabled check: the personality it runs in, and what it needs of the cabling, each with
// the status and text of its absence, in the order the check finds them.
struct CableNeed {
    // A pointer to member lets one loop test whichever cable a need names, read from the
    // instrument's description at the time of the call.
    bool Cables::*cable;
    int32_t status;
    const char *text;
};
struct CabledCheck {
    const char *function;
    int number;
    Personality personality;
    // Order matters: the first absent cable decides the status and text.
    std::vector<CableNeed> needs;
};

const CableNeed kSyncNeed{&Cables::sync, KRUDRV_ERROR_TEST_SYNC,
                          "нет сигналов в цепях \"КОНТРОЛЬ\", \"ЗАПУСК\" и \"СИНХР.\" "
                          "(кабель КРЮ-СИНХРО)"};
const CableNeed kLoopNeed{&Cables::loopback, KRUDRV_ERROR_TEST_CHANNELS,
                          "каналы 1-32 и 33-64 не проходят (кабель КРЮ-3)"};
const CableNeed kReceiverLowNeed{&Cables::receiverLow, KRUDRV_ERROR_TEST_VIDEO_LOW,
                                 "устройство КРЮ-R не отвечает по каналам 1-32"};
const CableNeed kReceiverHighNeed{&Cables::receiverHigh, KRUDRV_ERROR_TEST_VIDEO_HIGH,
                                  "устройство КРЮ-R не отвечает по каналам 33-64"};

// Shared body of the four cabled tests. It works on the Instrument rather than the Module because
// the cables belong to the bus description. A null pointer or wrong personality returns before
// result or text is written; a missing cable sets result to 1 and still gives a text along with
// the error status.
int32_t runCabledCheck(const CabledCheck &check, int32_t handle, int16_t *result, char *text)
{
    return onInstrument(check.function, args(handle, Out{result}, Out{text}), handle,
                        [&](Instrument &instrument) -> int32_t {
                            if (!result || !text)
                                return KRUDRV_ERROR_NULL_POINTER;
                            if (instrument.module->personality != check.personality)
                                return KRUDRV_ERROR_WRONG_MODE;
                            const std::string title = "Проверка " + std::to_string(check.number) +
                                                      " теста \"ОК отключен\": ";
                            // Stops at the first need not met, so later ones go unreported: with
                            // both sync and loopback absent, test 2 names the sync cable alone.
                            for (const CableNeed &need : check.needs)
                                if (!(instrument.description.cables.*(need.cable))) {
                                    *result = 1;
                                    copyText(text, title + need.text);
                                    return need.status;
                                }
                            *result = 0;
                            copyText(text, title + "ошибок не обнаружено");
                            return KRUDRV_SUCCESS;
                        });
}

} // namespace

extern "C" {

// Handle 0 is accepted and asks for the driver's revision without a module, so the session lookup
// may yield no instrument and the null check is made here. Both buffers are required even then.
int32_t krudrv_revision_query(int32_t handle, char *driverRevision, char *instrumentRevision)
{
    sim::Simulator &s = sim::Simulator::instance();
    return s.call(
        __func__, args(handle, Out{driverRevision}, Out{instrumentRevision}),
        [&] { return s.instrumentOfSession(static_cast<uint32_t>(handle), true); },
        [&](Instrument *instrument) -> int32_t {
            if (!driverRevision || !instrumentRevision)
                return KRUDRV_ERROR_NULL_POINTER;
            // Copied before the handle is judged, so the driver text is filled in even when the
            // call ends with an invalid handle error.
            copyText(driverRevision, kDriverRevision);
            if (handle == 0) {
                // There is no module to describe, so the caller gets an empty string rather than
                // an untouched buffer.
                instrumentRevision[0] = '\0';
                return KRUDRV_SUCCESS;
            }
            if (!instrument)
                return KRUDRV_ERROR_INVALID_HANDLE;
            copyText(instrumentRevision, instrument->module->personality == Personality::Universal
                                             ? "КРЮ, универсальный режим, контроллеры 1.0"
                                             : "КРЮ, видеорежим, контроллеры 1.0");
            return KRUDRV_SUCCESS;
        });
}

int32_t krudrv_self_test(int32_t handle, int16_t *result, char *text)
{
    return onModule(__func__, args(handle, Out{result}, Out{text}), handle,
                    [&](Module &module) -> int32_t {
                        if (!result || !text)
                            return KRUDRV_ERROR_NULL_POINTER;
                        // selfTestReport writes *result by reference, so this must come before the
                        // status below is chosen from it. The text is delivered on failure too.
                        copyText(text, selfTestReport(module, *result));
                        return *result == 0 ? KRUDRV_SUCCESS : KRUDRV_ERROR_SELF_TEST;
                    });
}

// Restarts the controllers from flash: the personality comes from the stored image, not from the
// one now running.
int32_t krudrv_loadPLD(int32_t handle)
{
    return onModule(__func__, args(handle), handle, [](Module &module) -> int32_t {
        // Checked before anything changes, so a corrupted image leaves the running personality and
        // settings as they were.
        if (module.flash.mismatchAddress >= 0)
            return KRUDRV_ERROR_FLASH_MISMATCH;
        loadControllers(module, module.flash.image);
        return KRUDRV_SUCCESS;
    });
}

int32_t krudrv_mPrgPLD(int32_t handle, uint16_t personality)
{
    return onModule(__func__, args(handle, personality), handle, [&](Module &module) -> int32_t {
        if (!isPersonalityCode(personality))
            return KRUDRV_ERROR_FLAG;
        // Replacing the whole image also clears any recorded mismatch, so a later load or
        // verification of this personality succeeds until the image is corrupted again.
        module.flash = sim::FlashImage{personalityOf(personality), -1};
        loadControllers(module, personalityOf(personality));
        return KRUDRV_SUCCESS;
    });
}

// Compares without changing the flash, the running personality or the settings.
int32_t krudrv_mVrfPLD(int32_t handle, uint16_t personality)
{
    return onModule(__func__, args(handle, personality), handle, [&](Module &module) -> int32_t {
        if (!isPersonalityCode(personality))
            return KRUDRV_ERROR_FLAG;
        const sim::FlashImage &flash = module.flash;
        // The other personality's image is reported ahead of a mismatch: verifying code 1 against
        // a corrupted universal image gives the other-mode error.
        if (flash.image != personalityOf(personality))
            return KRUDRV_ERROR_FLASH_OTHER_MODE;
        if (flash.mismatchAddress >= 0)
            return KRUDRV_ERROR_FLASH_MISMATCH;
        return KRUDRV_SUCCESS;
    });
}

int32_t krudrv_testOK_off_1(int32_t handle, int16_t *result, char *text)
{
    // Static, so the list of needs is built once, at the first call; __func__ also has static
    // storage, so the stored name pointer stays valid.
    static const CabledCheck check{__func__, 1, Personality::Universal, {kSyncNeed}};
    return runCabledCheck(check, handle, result, text);
}

int32_t krudrv_testOK_off_2(int32_t handle, int16_t *result, char *text)
{
    // The sync cable is tested before the channel loop.
    static const CabledCheck check{__func__, 2, Personality::Universal, {kSyncNeed, kLoopNeed}};
    return runCabledCheck(check, handle, result, text);
}

int32_t krudrv_mTestOK_off_3(int32_t handle, int16_t *result, char *text)
{
    static const CabledCheck check{__func__, 3, Personality::Video, {kReceiverLowNeed}};
    return runCabledCheck(check, handle, result, text);
}

int32_t krudrv_mTestOK_off_4(int32_t handle, int16_t *result, char *text)
{
    // With neither half answering, the status is the one for channels 1-32, as that need is listed
    // first.
    static const CabledCheck check{
        __func__, 4, Personality::Video, {kReceiverLowNeed, kReceiverHighNeed}};
    return runCabledCheck(check, handle, result, text);
}

} // extern "C"
