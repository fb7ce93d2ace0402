/*
 * Applies the terminal's source and polarity to trigger-select group 0 through the translator,
 * while the mode bit goes straight to the out-timer.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputTriggerSelect0Block.h"

#include "qxkdx3/helperSequences.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

tKDX3OutputTriggerSelect0Block::tKDX3OutputTriggerSelect0Block(nQXKDX3100::tKDX3OutTimerHelper* helper,
                                                               iKDX3OutputTranslator* translator)
    : helper_(helper), translator_(translator) {}

void tKDX3OutputTriggerSelect0Block::program(tStatus2& status) {
    // The raw values are passed on; the translator encodes them and sets the enable to 1 only for
    // a nonzero source, so source 0 leaves the group disabled.
    if (!status.isFatal()) translator_->programTriggerSelect0(source_, polarity_, status);
}

void tKDX3OutputTriggerSelect0Block::setModeBit(std::uint32_t flag, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    timer.Mode_2_Register.setTriggerSelect0Mode(flag & 1, &status);
    timer.Mode_2_Register.flush(&status, false);
    flushBlock(timer.accessor, &status);
}

void tKDX3OutputTriggerSelect0Block::disable(tStatus2& status) {
    if (!status.isFatal()) translator_->setTriggerSelect0Enable(0, status);
}

}  // namespace nQXVEXOP100
