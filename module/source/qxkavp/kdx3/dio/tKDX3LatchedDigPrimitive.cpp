#include "source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

using nQXQuarl000::nStatusCode::kActionNotSupported;
using nQXQuarl000::nStatusCode::kInvalidArgument;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive");
constexpr std::uint32_t kWriteLine = 75;
constexpr std::uint32_t kLineStatesLine = 87;
constexpr std::uint32_t kSampleWidthLine = 112;
constexpr std::uint32_t kFullWidthLine = 121;

}  // namespace

tKDX3LatchedDigPrimitive::tKDX3LatchedDigPrimitive(nQXKDX3100::tDI* di) : di_(di) {}

tKDX3LatchedDigPrimitive::~tKDX3LatchedDigPrimitive() = default;

bool tKDX3LatchedDigPrimitive::readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) {
    if (value == nullptr) {
        kSource.report(status, kInvalidArgument, 0);
        return false;
    }
    *value = 0;
    if (status.isFatal()) return false;
    di_->DI_ChangeDetectLatchedDI_Register.refresh(&status);
    if (status.isNotFatal()) *value = di_->DI_ChangeDetectLatchedDI_Register.shadow & mask;
    return true;
}

bool tKDX3LatchedDigPrimitive::writeLines(std::uint32_t, std::uint32_t, tStatus2& status) {
    kSource.report(status, kActionNotSupported, kWriteLine);
    return false;
}

void tKDX3LatchedDigPrimitive::setLineDirection(std::uint32_t, std::uint32_t, tStatus2&) {}

void tKDX3LatchedDigPrimitive::applyLineStates(const tLineStateRecord*, bool, tStatus2& status) {
    kSource.report(status, kActionNotSupported, kLineStatesLine);
}

void tKDX3LatchedDigPrimitive::setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2& status) {
    kSource.report(status, kActionNotSupported, kSampleWidthLine);
}

void tKDX3LatchedDigPrimitive::selectFullWidthOutput(tStatus2& status) {
    kSource.report(status, kActionNotSupported, kFullWidthLine);
}

void tKDX3LatchedDigPrimitive::captureInputs(tStatus2&) {}

}  // namespace nQXVEXOP100
