/*
 * Feeds output samples to the FIFO in the board FPGA and programs how they are spread over the
 * channels, while the chip's own FIFO is kept as a pacer. The settings come from the base class;
 * programChannelOrder and programFIFOMode turn them into register writes, and write streams the
 * samples. clear raises the base's cleared mark and forgetCleared takes it down. Register access
 * starts from mapOrReport, and the methods that walk the channels also pass through orderOrReport,
 * so a bad entry is refused before it can index a register.
 */
#include "source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

#include <qx/dub/memory.h>

#include <cstring>

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
namespace nCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive");
constexpr std::uint32_t kAllocationLine = 40;
constexpr std::uint32_t kNoMapLine = 62;
constexpr std::uint32_t kNoDataLine = 81;
constexpr std::uint32_t kOrderFailedLine = 121;
constexpr std::uint32_t kBadChannelLine = 128;
constexpr std::uint32_t kNoChipFifoLine = 176;
constexpr std::uint32_t kUnsupportedLine = 294;

constexpr std::uint32_t kSampleBytes = 2;
// FIFO status: bit 20 (field 3) state 1, bit 21 (field 4) state 2, bit 22 (field 5) full; writing
// bit 24 clears the FIFO.
constexpr std::uint32_t kState1Field = 3;
constexpr std::uint32_t kState2Field = 4;
constexpr std::uint32_t kFullField = 5;
constexpr std::uint32_t kClearFifo = 0x1000000;
// Reset strobes of the channel order: 8 and 2 before the entries, 4 after them.
constexpr std::uint32_t kOrderResetFirst = 8;
constexpr std::uint32_t kOrderResetSecond = 2;
constexpr std::uint32_t kOrderResetDone = 4;
// The low 18 bits, so the largest count that can be read is 262143.
constexpr std::uint32_t kLatchedCountMask = 0x3FFFF;
// The chip paces the FPGA with one channel and two zero samples.
constexpr std::uint32_t kChipPacingZeros = 2;

}  // namespace

void* tTarvelAO_FIFOPrimitive::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kAllocationLine);
}

void tTarvelAO_FIFOPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

tTarvelAO_FIFOPrimitive::tTarvelAO_FIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper,
                                                 tKDX3AOTranslator* translator,
                                                 nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher,
                                                 tKDX3AO_FIFOPrimitive* chipFifo, nQXVEXORLP100::tTarvel* tarvelMap,
                                                 tStatus2& status)
    : tKDX3OutputFIFOPrimitive(helper, translator, dispatcher, status), aoTranslator_(translator),
      chipFifo_(chipFifo), tarvelMap_(tarvelMap) {}

// The accessor is checked together with the map because callers pass it straight to flushBlock.
nQXVEXORLP100::tTarvel* tTarvelAO_FIFOPrimitive::mapOrReport(tStatus2& status) const {
    if (tarvelMap_ == nullptr || tarvelMap_->accessor == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoMapLine);
        return nullptr;
    }
    return tarvelMap_;
}

// Checks the allocation before walking the vector, then every entry: 63 passes, 64 is refused. An
// empty order is accepted. The result points into the caller's settings, so it is good only as
// long as they are.
const nQXVEXOR100::tRecordVector<std::uint32_t>* tTarvelAO_FIFOPrimitive::orderOrReport(const tSettings& settings,
                                                                                        tStatus2& status) const {
    const auto& order = settings.channelOrder;
    if (order.allocationFailed()) {
        kSource.report(status, nCode::kOutOfMemory, kOrderFailedLine);
        return nullptr;
    }
    // The FPGA has one DAC register pair per channel: a larger entry would reach past them.
    for (const std::uint32_t channel : order) {
        if (channel >= kChannels) {
            kSource.report(status, nCode::kInvalidArgument, kBadChannelLine);
            return nullptr;
        }
    }
    return &order;
}

std::uint32_t tTarvelAO_FIFOPrimitive::write(const void* data, std::uint32_t byteCount, tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXVEXORLP100::tTarvel* const map = mapOrReport(status);
    if (map == nullptr) return 0;
    // An odd last byte is dropped: 5 bytes give 2 samples and a return value of 4. A null pointer
    // is accepted when no whole sample is asked for.
    const std::uint32_t samples = byteCount / kSampleBytes;
    if (data == nullptr && samples != 0) {
        kSource.report(status, nCode::kInvalidArgument, kNoDataLine);
        return 0;
    }
    auto& port = map->DirectDataRegMap.SampleFifoDirectDataRegister;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < samples; ++i) {
        std::uint16_t sample = 0;
        // Copied bytewise because the caller's buffer need not be aligned for 16-bit reads.
        std::memcpy(&sample, bytes + i * kSampleBytes, kSampleBytes);
        port.writeRegister(sample, &status);
        if (status.isFatal()) break;
        written += kSampleBytes;
    }
    // Reached after a failed write too; the return value then still counts the samples sent before
    // the failure.
    flushBlock(map->accessor, &status);
    return written;
}

bool tTarvelAO_FIFOPrimitive::fifoStatusBit(std::uint32_t field, tStatus2& status) {
    if (status.isFatal()) return false;
    nQXVEXORLP100::tTarvel* const map = mapOrReport(status);
    if (map == nullptr) return false;
    const std::uint32_t bit = map->AO_HwFifo_Status_Register.readField(field, &status);
    // A failed read also gives false, so a caller must look at the status before taking false to
    // mean that the bit is down.
    return !status.isFatal() && bit != 0;
}

bool tTarvelAO_FIFOPrimitive::isFIFOState1(tStatus2& status) { return fifoStatusBit(kState1Field, status); }
bool tTarvelAO_FIFOPrimitive::isFIFOFull(tStatus2& status) { return fifoStatusBit(kFullField, status); }
bool tTarvelAO_FIFOPrimitive::isFIFOState2(tStatus2& status) { return fifoStatusBit(kState2Field, status); }

bool tTarvelAO_FIFOPrimitive::readStatusBit17(tStatus2& status) {
    if (!status.isFatal()) kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine);
    return false;
}

bool tTarvelAO_FIFOPrimitive::readStatusBit26(tStatus2& status) {
    if (status.isFatal()) return false;
    const tSettings* const settings = settingsOrReport(status);
    nQXVEXORLP100::tTarvel* const map = settings != nullptr ? mapOrReport(status) : nullptr;
    if (map == nullptr) return false;
    auto& latched = map->AO_Latched_Fifo_Count_Register;
    latched.refresh(&status);
    const std::uint32_t count = static_cast<std::uint32_t>(latched.shadow) & kLatchedCountMask;
    if (settings->channelOrder.allocationFailed()) {
        kSource.report(status, nCode::kOutOfMemory, kOrderFailedLine);
        return false;
    }
    // With four channels in the order, a latched count of 3 gives true and 4 gives false, so true
    // means that less than one sample per channel is counted. With an empty order the result is
    // false whatever the count.
    return !status.isFatal() && count < settings->channelOrder.size();
}

void tTarvelAO_FIFOPrimitive::clear(tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEXORLP100::tTarvel* const map = mapOrReport(status);
    if (map == nullptr) return;
    // The zeros have to go in before the clear bit is written. If the state read fails it returns
    // false, the fill is skipped, and the failed status keeps the mark from being raised below.
    if (isFIFOState1(status)) fillZeros(status);
    map->AO_HwFifo_Status_Register.writeRegister(kClearFifo, &status);
    // A clear that did not reach the FPGA leaves the mark down, so that clearIfNeeded tries again.
    if (status.isFatal()) return;
    setCleared(true);
}

void tTarvelAO_FIFOPrimitive::programChannelOrder(tStatus2& status) {
    if (status.isFatal()) return;
    const tSettings* const settings = settingsOrReport(status);
    if (settings == nullptr) return;
    nQXVEXORLP100::tTarvel* const map = mapOrReport(status);
    if (map == nullptr) return;
    // Fetched before the first register write, so a refused order leaves both the chip and the
    // FPGA as they were.
    const auto* const order = orderOrReport(*settings, status);
    if (order == nullptr) return;
    // Sets the chip up as a pacer: its order is the single channel 0, and its FIFO is emptied
    // before it gets the two zeros, so that nothing older stays in front of them. The real channel
    // order goes only to the FPGA, further down.
    if (settings->fifoStartMode != 0) {
        nQXKDX3100::tOutTimer* const timer = timerOrReport(status);
        nQXKDX3100::tKDX3AOHelper* const ao = aoTranslator_ != nullptr ? aoTranslator_->getHelper() : nullptr;
        if (timer == nullptr) return;
        if (ao == nullptr || chipFifo_ == nullptr) {
            kSource.report(status, nCode::kMissingObject, kNoChipFifoLine);
            return;
        }
        timer->Output_Control_Register.setChannelCount(0, &status);
        timer->Output_Control_Register.flush(&status, false);
        flushBlock(timer->accessor, &status);
        const std::uint32_t pacing[] = {0};
        if (!status.isFatal()) ao->writeChannelOrder(pacing, 1, status);
        chipFifo_->clear(status);
        const std::uint16_t zeros[kChipPacingZeros] = {};
        // The size is in bytes: two 16-bit zeros make 4.
        chipFifo_->write(zeros, sizeof zeros, status);
    }
    // The entries must lie between strobes 8 and 2 on one side and strobe 4 on the other. The
    // block is flushed after each strobe, and after the last entry, to keep these steps apart.
    map->AO_Reset_Register.writeRegister(kOrderResetFirst, &status);
    flushBlock(map->accessor, &status);
    map->AO_Reset_Register.writeRegister(kOrderResetSecond, &status);
    flushBlock(map->accessor, &status);
    auto& entry = map->AO_Order_Config_Data_Register;
    for (const std::uint32_t channel : *order) {
        if (status.isFatal()) break;
        entry.setAO_Waveform_Bitfield_Order(channel, &status);
        // Forced, so that an entry is written even when it equals the value already held, as with
        // channel 3 listed twice in a row.
        entry.flush(&status, true);
    }
    flushBlock(map->accessor, &status);
    map->AO_Reset_Register.writeRegister(kOrderResetDone, &status);
    flushBlock(map->accessor, &status);
}

void tTarvelAO_FIFOPrimitive::programFIFOMode(tStatus2& status) {
    if (status.isFatal()) return;
    const tSettings* const settings = settingsOrReport(status);
    if (settings == nullptr || timerOrReport(status) == nullptr) return;
    nQXVEXORLP100::tTarvel* const map = mapOrReport(status);
    if (map == nullptr) return;
    // The FPGA holds the samples: the chip's FIFO runs in mode 0 with its flag on.
    const std::uint32_t mode = translateOutFIFOMode(0, status);
    if (status.isFatal()) return;
    helper()->programFIFOMode(settings->fifoStartMode, mode, 1, status);
    // With the flag at 1 these are two separate writes, 0x80 and then 0x20; with 0 both write 0.
    // The masks keep higher flag bits out of the register.
    map->AO_Reset_Register.writeRegister((settings->fifoModeFlag << 7) & 0xFF, &status);
    map->AO_Reset_Register.writeRegister((settings->fifoModeFlag << 5) & 0x20, &status);
}

void tTarvelAO_FIFOPrimitive::forgetCleared(tStatus2& status) {
    if (status.isFatal()) return;
    const tSettings* const settings = settingsOrReport(status);
    if (settings == nullptr) return;
    nQXVEXORLP100::tTarvel* const map = mapOrReport(status);
    if (map == nullptr) return;
    // A flag of 1 writes 0x40, a flag of 0 writes 0. This comes before the DAC values are put
    // back.
    map->AO_Reset_Register.writeRegister((settings->fifoModeFlag << 6) & 0x40, &status);
    const auto* const order = orderOrReport(*settings, status);
    if (order != nullptr) {
        for (const std::uint32_t channel : *order) {
            if (status.isFatal()) break;
            auto& shadow = map->AO_DacShadow_t[channel];
            shadow.refresh(&status);
            if (status.isFatal()) break;
            // The low 16 bits are the DAC's two's-complement code: the channel keeps its last output.
            const auto code = static_cast<std::int16_t>(static_cast<std::uint32_t>(shadow.shadow) & 0xFFFF);
            // A shadow of 0x1FFFE is cut to 0xFFFE, read as -2 and written as 0xFFFFFFFE, the same
            // widening that a direct write to the DAC uses.
            map->AO_Direct_Data_t[channel].writeRegister(static_cast<std::uint32_t>(std::int32_t{code}), &status);
        }
    }
    // Taken down even when the order was refused or a register access failed in the loop, so the
    // next clearIfNeeded still clears. Only the early returns above leave the mark alone.
    setCleared(false);
}

void tTarvelAO_FIFOPrimitive::fillZeros(tStatus2& status) {
    const std::uint16_t zero = 0;
    // Each pass is a full write call with one sample and its own flush, and the loop ends at the
    // first error. The chip's FIFO is called afterwards in either case and receives the same
    // status.
    for (std::uint32_t i = 0; i < kZeroFill && !status.isFatal(); ++i) write(&zero, sizeof zero, status);
    if (chipFifo_ != nullptr) chipFifo_->fillZeros(status);
}

}  // namespace nQXVEXOP100
