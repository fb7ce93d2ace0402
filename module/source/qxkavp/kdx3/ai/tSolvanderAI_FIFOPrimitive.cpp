/*
 * Serves an input FIFO over two routes: emptiness and samples come through the stream circuit,
 * while arming and disarming set bits in the FPGA's own registers. The pointers for both routes
 * are taken as they come, null included, and a missing one is reported by the method that needs
 * it. Once the status is fatal, the methods that touch hardware leave it alone and hand back a
 * neutral value. A reader therefore has to look at the status, not at the value, to learn of a
 * failure.
 */
#include "source/qxkavp/kdx3/ai/tSolvanderAI_FIFOPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

using nQXQuarl000::nStatusCode::kMissingObject;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tSolvanderAI_FIFOPrimitive");
constexpr std::uint32_t kNoFpgaLine = 41;
// Shared by a missing accessor and a missing register map, so the reported line alone does not
// tell which of the two was null.
constexpr std::uint32_t kNoStreamLine = 47;
constexpr std::uint32_t kBit14Line = 62;
constexpr std::uint32_t kBit13Line = 67;
constexpr std::uint32_t kBit1Line = 72;
constexpr std::uint32_t kUnsupported9Line = 96;

// Stream control/status bit 18: the circuit holds no sample.
constexpr std::uint32_t kEmptyBit = 18;

}  // namespace

tSolvanderAI_FIFOPrimitive::tSolvanderAI_FIFOPrimitive(nQXVEXORLP100::tSolvanderFpgaRegMap* fpga,
                                                       nQXKDX3100::iKDX3BusAccessor* streamAccessor,
                                                       nQXKDX3100::tStreamCircuitRegMap* streamCircuit, tStatus2&)
    : fpga_(fpga), streamAccessor_(streamAccessor), streamCircuit_(streamCircuit) {}

// A null bus becomes three null pointers instead of a failure here; the report comes from the
// first method that needs one of them.
tSolvanderAI_FIFOPrimitive::tSolvanderAI_FIFOPrimitive(tDrevokSolvanderBus* bus, tStatus2& status)
    : tSolvanderAI_FIFOPrimitive(bus != nullptr ? bus->fpgaMap : nullptr,
                                 bus != nullptr ? bus->streamCircuitAccessor : nullptr,
                                 bus != nullptr ? bus->streamCircuitMap : nullptr, status) {}

tSolvanderAI_FIFOPrimitive::~tSolvanderAI_FIFOPrimitive() = default;

// Callers must stop on null: the report is already made, and the map address is formed from fpga_,
// which cannot be done without it.
nQXVEXORLP100::tSolvanderKmioRegMap* tSolvanderAI_FIFOPrimitive::kmioOrReport(tStatus2& status) const {
    if (fpga_ == nullptr) {
        kSource.report(status, kMissingObject, kNoFpgaLine);
        return nullptr;
    }
    return &fpga_->SolvanderKmioRegMap;
}

nQXKDX3100::iKDX3BusAccessor* tSolvanderAI_FIFOPrimitive::streamOrReport(tStatus2& status) const {
    if (streamAccessor_ == nullptr) kSource.report(status, kMissingObject, kNoStreamLine);
    return streamAccessor_;
}

// Failure counts as empty, so a loop that reads while samples remain ends instead of spinning on a
// dead status.
std::uint32_t tSolvanderAI_FIFOPrimitive::isEmpty(tStatus2& status) {
    if (status.isFatal()) return 1;
    if (streamCircuit_ == nullptr) {
        kSource.report(status, kMissingObject, kNoStreamLine);
        return 1;
    }
    const std::uint32_t word = streamCircuit_->StreamControlStatusReg.readRegister(&status);
    // The word cannot be relied on after a failed read, so its bit 18 is not looked at.
    if (status.isFatal()) return 1;
    // Shifts the flag down to 0 or 1: 0x00040000 gives 1, 0x0003FFFF gives 0.
    return (word >> kEmptyBit) & 1;
}

std::uint32_t tSolvanderAI_FIFOPrimitive::readStatusBit14(tStatus2& status) {
    return refuse(kSource, kBit14Line, status);
}
std::uint32_t tSolvanderAI_FIFOPrimitive::readStatusBit13(tStatus2& status) {
    return refuse(kSource, kBit13Line, status);
}
std::uint32_t tSolvanderAI_FIFOPrimitive::readStatusBit1(tStatus2& status) {
    return refuse(kSource, kBit1Line, status);
}

// A result of 0 may be a real sample or a failure; the status tells them apart.
std::uint16_t tSolvanderAI_FIFOPrimitive::readData16(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::iKDX3BusAccessor* const accessor = streamOrReport(status);
    return accessor != nullptr ? accessor->read16(0, &status) : 0;
}

std::uint32_t tSolvanderAI_FIFOPrimitive::readData32(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::iKDX3BusAccessor* const accessor = streamOrReport(status);
    return accessor != nullptr ? accessor->read32(0, &status) : 0;
}

void tSolvanderAI_FIFOPrimitive::unsupported9(tStatus2& status) { refuse(kSource, kUnsupported9Line, status); }

void tSolvanderAI_FIFOPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEXORLP100::tSolvanderKmioRegMap* const kmio = kmioOrReport(status);
    if (kmio == nullptr) return;
    // The overflow interrupt is enabled and flushed ahead of acquisition, so that an overflow
    // among the first samples already finds it on. Each set call prepares the field and the flush
    // after it sends the register out.
    kmio->InterruptRegister.setOverflowEnable(1, &status);
    kmio->InterruptRegister.flush(&status, false);
    kmio->AcquisitionEnable.setAcqEnable(1, &status);
    kmio->AcquisitionEnable.flush(&status, false);
}

void tSolvanderAI_FIFOPrimitive::disarm(tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEXORLP100::tSolvanderKmioRegMap* const kmio = kmioOrReport(status);
    if (kmio == nullptr) return;
    // A pending overflow is acknowledged in a write of its own before the interrupt is disabled;
    // merging the two flushes would put both bits into one register write and lose that order.
    kmio->InterruptRegister.setOverflowAcknowledge(1, &status);
    kmio->InterruptRegister.flush(&status, false);
    kmio->InterruptRegister.setOverflowDisable(1, &status);
    kmio->InterruptRegister.flush(&status, false);
}

}  // namespace nQXVEXOP100
