/*
 * Gives the shared input translator body the digital block's FIFO reads, each of which refreshes
 * the data register and returns its shadow. The two empty overrides are settings this block does
 * not take here.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3DITranslator.h"

namespace nQXVEXOP100 {

tKDX3DITranslator::tKDX3DITranslator(nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher,
                                     nQXKDX3100::tKDX3DIHelper* diHelper, tStatus2&)
    : tKDX3InputTranslatorBody(dispatcher, diHelper) {}

tKDX3DITranslator::~tKDX3DITranslator() = default;

void tKDX3DITranslator::programDataWidth(const tDataFormat*, tStatus2&) {}

std::uint16_t tKDX3DITranslator::readFIFOData16(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return 0;
    auto& data = helper->map->DI_FIFO_Data_Register16;
    data.refresh(&status);
    // A failed refresh yields 0, not the shadow's content.
    return status.isFatal() ? 0 : data.shadow;
}

std::uint32_t tKDX3DITranslator::readFIFOData32(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3DIHelper* const helper = helperOrReport(status);
    if (helper == nullptr) return 0;
    auto& data = helper->map->DI_FIFO_Data_Register;
    data.refresh(&status);
    // Returned whatever the refresh reported, so the caller must check the status before using the
    // value.
    return data.shadow;
}

void tKDX3DITranslator::programTriggerSelectReg2Group2(std::int32_t, std::int32_t, bool, tStatus2&) {}

}  // namespace nQXVEXOP100
