#include "source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive");

std::uint32_t readLatch(nQXKDX3100::tDI* di, nQXHLOG100::tStatus2& status) {
    di->DI_ChangeDetectLatchedDI_Register.refresh(&status);
    return di->DI_ChangeDetectLatchedDI_Register.shadow;
}

constexpr tChangeLatchTraits kTraits{
    .readLatch = &readLatch,
    .source = &kSource,
    .writeLine = 75,
    .lineStatesLine = 87,
    .sampleWidthLine = 112,
    .fullWidthLine = 121,
};

}  // namespace

tKDX3LatchedDigPrimitive::tKDX3LatchedDigPrimitive(nQXKDX3100::tDI* di) : tKDX3ChangeLatchDigPrimitive(di, kTraits) {}

tKDX3LatchedDigPrimitive::~tKDX3LatchedDigPrimitive() = default;

}  // namespace nQXVEXOP100
