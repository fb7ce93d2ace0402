/*
 * Carries out the supervisor's one command: a 32-bit value from the input block goes to the
 * primitive that the base's reserve stored. A reservation must therefore come first, and after
 * unreserve the command is refused again.
 */
#include "source/qxkavr/cal/tCalPWMSupervisor.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tCalPWMSupervisor)

namespace nQXVEXOR100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/cal/tCalPWMSupervisor");
namespace nCode = nQXQuarl000::nStatusCode;

}  // namespace

tCalPWMSupervisor::tCalPWMSupervisor() : tCalibrationAidSupervisor(kSource) {}

void tCalPWMSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                nQXVEN100::iControlParameterBlock*, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // Tested first, so an unknown code gets kActionNotSupported even without a block or a
    // reservation.
    if (code != kSetValueCommand) {
        kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine);
        return;
    }
    nQXVEXOP100::iReferenceVoltagePrimitive* primitive = getPrimitive();
    if (in == nullptr || primitive == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoBlockOrPrimitiveLine);
        return;
    }
    // The block reports into a code of its own; value may be used only once checkBlockStatus has
    // carried that code into status.
    std::int32_t block = 0;
    const std::uint32_t value = in->readU32(block);
    tParameterBlockValidateHelper::checkBlockStatus(block, status);
    if (status.isNotFatal()) primitive->setValue(value, status);
}

}  // namespace nQXVEXOR100
