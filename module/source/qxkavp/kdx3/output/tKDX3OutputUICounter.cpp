/*
 * Drives the update-interval counter from a terminal and the shared settings: programSource
 * selects what it counts, load supplies both intervals, and setInterval changes the later one
 * while keeping the settings in step. The settings are held by pointer, so setSettings must come
 * before these three.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputUICounter.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/tStatusRef.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

namespace {
constexpr std::uint32_t kParkedSource = 28;
}  // namespace

tKDX3OutputUICounter::tKDX3OutputUICounter(nQXKDX3100::tKDX3OutTimerHelper* helper)
    : helper_(helper), settings_(nullptr), armed_(0) {}

void tKDX3OutputUICounter::setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status) {
    if (!status.isFatal()) settings_ = settings;
}

void tKDX3OutputUICounter::programSource(tStatus2& status) {
    if (status.isFatal()) return;
    // Evaluated kind, polarity, source: the first refusal keeps its line.
    const std::uint32_t kind = translateOutUIKind(settings_->updateSourceKind, nQXQuarl000::tStatusRef(status));
    // All three translators run even after a refusal; the helper receives the same status and so
    // programs nothing from a refused value.
    const std::uint32_t polarity =
        translateOutUIPolarity(static_cast<std::int32_t>(polarity_), nQXQuarl000::tStatusRef(status));
    const std::uint32_t source =
        translateOutUISource(static_cast<std::int32_t>(source_), nQXQuarl000::tStatusRef(status));
    helper_->programUISource(source, polarity, kind, status);
}

void tKDX3OutputUICounter::load(tStatus2& status) {
    if (status.isFatal()) return;
    helper_->loadUI(settings_->firstUpdateInterval, settings_->updateInterval, status);
    // Set only after a successful load, and parkSource does not reset it.
    if (!status.isFatal()) armed_ = 1;
}

void tKDX3OutputUICounter::arm(tStatus2& status) {
    if (!status.isFatal()) helper_->armUI = 1;
}

void tKDX3OutputUICounter::setInterval(std::uint32_t interval, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    // The register takes one less than the interval: 1000 is loaded as 999, while the settings
    // keep 1000.
    timer.UI_Load_B_Register.setRegister(countLoad(interval), &status);
    timer.UI_Load_B_Register.flush(&status, false);
    flushBlock(timer.accessor, &status);
    // Updated last, so a failed write leaves the previous interval in the settings.
    if (!status.isFatal()) settings_->updateInterval = interval;
}

void tKDX3OutputUICounter::parkSource(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    // This raw field value bypasses the translator and leaves source_ alone, so a later
    // programSource selects the terminal's source again.
    timer.Mode_1_Register.setUI_Source(kParkedSource, &status);
    timer.Mode_1_Register.flush(&status, false);
    flushBlock(timer.accessor, &status);
}

}  // namespace nQXVEXOP100
