/*
 * Programs how an output start is triggered and issues the start itself when the source is 0.
 * Source and polarity come from setTerminal() in the base class and reach the hardware only
 * through program(), which also needs the pointer from setSettings().
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputStartTriggerBlock.h"

#include "qxkdx3/helperSequences.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

namespace {
constexpr std::uint32_t kStartCommand = 1;
}  // namespace

tKDX3OutputStartTriggerBlock::tKDX3OutputStartTriggerBlock(nQXKDX3100::tKDX3OutTimerHelper* helper,
                                                           iKDX3OutputTranslator* translator)
    : helper_(helper), translator_(translator), settings_(nullptr) {}

void tKDX3OutputStartTriggerBlock::setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings,
                                               tStatus2& status) {
    if (!status.isFatal()) settings_ = settings;
}

void tKDX3OutputStartTriggerBlock::program(tStatus2& status) {
    if (status.isFatal()) return;
    translator_->programTriggerSelect1(source_, polarity_, static_cast<std::uint32_t>(settings_->triggerFlag),
                                       status);
    const std::uint32_t select = translateOutMode2Select(settings_->mode2Bits7to8, status);
    helper_->programMode2Select(select, 0, status);
}

void tKDX3OutputStartTriggerBlock::softwareStart(tStatus2& status) {
    // With another source this returns and leaves the status untouched, so the primitive's start()
    // can call it without checking the source.
    if (status.isFatal() || source_ != 0) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    timer.Command_1_Register.writeRegister(kStartCommand, &status);
    flushBlock(timer.accessor, &status);
}

void tKDX3OutputStartTriggerBlock::clear(tStatus2& status) {
    // source_ and polarity_ stay as they are, so a later program() selects the same terminal
    // again.
    if (!status.isFatal()) translator_->clearTriggerSelect1(status);
}

}  // namespace nQXVEXOP100
