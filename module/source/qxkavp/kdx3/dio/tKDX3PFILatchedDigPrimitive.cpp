/*
 * Gives the inherited change-latch behaviour its register, here the one latching PFI changes,
 * together with its report source and values.
 */
#include "source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive.h"

namespace nQXVEXOP100 {

namespace {

// Must stay at namespace scope: the constexpr traits below store its address, which requires
// static storage.
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive");

constexpr tChangeLatchTraits kTraits{
    .readLatch = &readLatchRegister<&nQXKDX3100::tDI::DI_ChangeDetectLatchedPFI_Register>,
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
