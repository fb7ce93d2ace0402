#include "source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive");

std::uint32_t readLatch(nQXKDX3100::tDI* di, nQXHLOG100::tStatus2& status) {
    di->DI_ChangeDetectLatchedPFI_Register.refresh(&status);
    return di->DI_ChangeDetectLatchedPFI_Register.shadow;
}

constexpr tChangeLatchTraits kTraits{
    .readLatch = &readLatch,
    .source = &kSource,
    .writeLine = 75,
    .lineStatesLine = 99,
    .sampleWidthLine = 112,
    .fullWidthLine = 121,
};

}  // namespace

tKDX3PFILatchedDigPrimitive::tKDX3PFILatchedDigPrimitive(nQXKDX3100::tDI* di)
    : tKDX3ChangeLatchDigPrimitive(di, kTraits) {}

tKDX3PFILatchedDigPrimitive::~tKDX3PFILatchedDigPrimitive() = default;

}  // namespace nQXVEXOP100
