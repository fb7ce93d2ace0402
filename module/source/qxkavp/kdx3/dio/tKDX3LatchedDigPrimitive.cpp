/*
 * Binds the inherited change-latch behaviour to the port's latch register through one constant
 * traits record, which also carries the report source and the values that reports from this class
 * use; no logic of its own.
 */
#include "source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive");

constexpr tChangeLatchTraits kTraits{
    .readLatch = &readLatchRegister<&nQXKDX3100::tDI::DI_ChangeDetectLatchedDI_Register>,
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
