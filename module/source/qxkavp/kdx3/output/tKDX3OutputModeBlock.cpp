/*
 * Turns five settings fields into engine mode bits: program() translates four of them, compares
 * the fifth with 1 and hands all results to the helper in a single call. It reads them through the
 * pointer kept by setSettings(), which therefore has to run first.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputModeBlock.h"

#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

namespace nQXVEXOP100 {

tKDX3OutputModeBlock::tKDX3OutputModeBlock(nQXKDX3100::tKDX3OutTimerHelper* helper)
    : helper_(helper), settings_(nullptr) {}

void tKDX3OutputModeBlock::setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status) {
    if (!status.isFatal()) settings_ = settings;
}

void tKDX3OutputModeBlock::program(tStatus2& status) {
    if (status.isFatal()) return;
    const nQXVEXOR100::tOutputTimingControllerConfig& s = *settings_;
    // Evaluated field 14, 13, 12, 5: the first refusal keeps its line.
    const std::uint32_t flag14 = translateOutModeFlag(s.mode2Bit21, status);
    const std::uint32_t flag13 = translateOutModeFlag(s.mode2Bit20, status);
    const std::uint32_t flag12 = translateOutModeFlag(s.mode2Bit19, status);
    const std::uint32_t kind = translateOutUIKind(s.updateSourceKind, status);
    // A select value other than 1 gives 0 here, so 2 is written like 0 and not refused.
    helper_->programModeBits(s.mode1Bit16Select == 1 ? 1 : 0, kind, flag12, flag13, flag14, status);
}

}  // namespace nQXVEXOP100
