#include "source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

using nQXQuarl000::nStatusCode::kActionNotSupported;
using nQXQuarl000::nStatusCode::kInvalidArgument;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive");
constexpr std::uint32_t kWriteLine = 75;
constexpr std::uint32_t kLineStatesLine = 99;
constexpr std::uint32_t kSampleWidthLine = 112;
constexpr std::uint32_t kFullWidthLine = 121;

}  // namespace

tKDX3PFILatchedDigPrimitive::tKDX3PFILatchedDigPrimitive(nQXKDX3100::tDI* di) : di_(di) {}

tKDX3PFILatchedDigPrimitive::~tKDX3PFILatchedDigPrimitive() = default;

bool tKDX3PFILatchedDigPrimitive::readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) {
    if (value == nullptr) {
        kSource.report(status, kInvalidArgument, 0);
        return false;
    }
    *value = 0;
    if (status.isFatal()) return false;
    di_->DI_ChangeDetectLatchedPFI_Register.refresh(&status);
    if (status.isNotFatal()) *value = di_->DI_ChangeDetectLatchedPFI_Register.shadow & mask;
    return true;
}

bool tKDX3PFILatchedDigPrimitive::writeLines(std::uint32_t, std::uint32_t, tStatus2& status) {
    kSource.report(status, kActionNotSupported, kWriteLine);
    return false;
}

void tKDX3PFILatchedDigPrimitive::setLineDirection(std::uint32_t, std::uint32_t, tStatus2&) {}

void tKDX3PFILatchedDigPrimitive::applyLineStates(const tLineStateRecord*, bool, tStatus2& status) {
    kSource.report(status, kActionNotSupported, kLineStatesLine);
}

void tKDX3PFILatchedDigPrimitive::setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2& status) {
    kSource.report(status, kActionNotSupported, kSampleWidthLine);
}

void tKDX3PFILatchedDigPrimitive::selectFullWidthOutput(tStatus2& status) {
    kSource.report(status, kActionNotSupported, kFullWidthLine);
}

void tKDX3PFILatchedDigPrimitive::captureInputs(tStatus2&) {}

}  // namespace nQXVEXOP100
