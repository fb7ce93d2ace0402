/*
 * Feeds samples to the AO block's FIFO register one 16-bit word at a time, and programs the order
 * in which channels take them. Both go through the translator to reach the AO map, while the
 * channel count goes through the base class's output timer. The order comes from the stored
 * settings, so these must be in place before programChannelOrder is called. Zero filling is built
 * on the ordinary write.
 */
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"

#include <cstring>

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kInvalidArgument;
using nQXQuarl000::nStatusCode::kOutOfMemory;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive");
constexpr std::uint32_t kNoMapLine = 58;
constexpr std::uint32_t kNoDataLine = 77;
constexpr std::uint32_t kOrderFailedLine = 121;
constexpr std::uint32_t kBadChannelLine = 139;

// The FIFO data register of the AO block, written 16 bits at a time.
constexpr std::uint32_t kFIFOData = 0x58;
constexpr std::uint32_t kSampleBytes = 2;
// Samples that push a FIFO in state 1 on before its reset.
constexpr std::uint32_t kZeroFill = 16;
constexpr std::size_t kMostEntries = 256;

}  // namespace

// The translator is kept here as well as given to the base, because this class needs its AO type
// to reach the AO map and helper.
tKDX3AO_FIFOPrimitive::tKDX3AO_FIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper, tKDX3AOTranslator* translator,
                                             nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher,
                                             tStatus2& status)
    : tKDX3OutputFIFOPrimitive(helper, translator, dispatcher, status), aoTranslator_(translator) {}

nQXKDX3100::tAO* tKDX3AO_FIFOPrimitive::aoOrReport(tStatus2& status) const {
    return blockMapOrReport(aoTranslator_, kSource, kNoMapLine, status);
}

std::uint32_t tKDX3AO_FIFOPrimitive::write(const void* data, std::uint32_t byteCount, tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tAO* const map = aoOrReport(status);
    if (map == nullptr) return 0;
    // An odd last byte is dropped: 5 bytes make 2 samples and a result of 4. Null data is
    // therefore accepted when no whole sample is asked for.
    const std::uint32_t samples = byteCount / kSampleBytes;
    if (data == nullptr && samples != 0) {
        kSource.report(status, kInvalidArgument, kNoDataLine);
        return 0;
    }
    nQXKDX3100::iKDX3BusAccessor* const accessor = map->accessor;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < samples; ++i) {
        std::uint16_t sample = 0;
        // The caller's buffer may start at an odd address, so the sample is copied out instead of
        // read through a 16-bit pointer.
        std::memcpy(&sample, bytes + i * kSampleBytes, kSampleBytes);
        accessor->write16(kFIFOData, sample, &status);
        if (status.isFatal()) break;
        // Counted only after a clean write, so on failure the result tells how many bytes were
        // written before the failing sample.
        written += kSampleBytes;
    }
    flushBlock(accessor, &status);
    return written;
}

void tKDX3AO_FIFOPrimitive::programChannelOrder(tStatus2& status) {
    if (status.isFatal()) return;
    const tSettings* const settings = settingsOrReport(status);
    if (settings == nullptr) return;
    nQXKDX3100::tOutTimer* const timer = timerOrReport(status);
    nQXKDX3100::tAO* const map = aoOrReport(status);
    if (timer == nullptr || map == nullptr) return;
    const auto& order = settings->channelOrder;
    // Checked before the entries are read, so that a list which failed to allocate is reported as
    // a memory shortage and not taken for a shorter order.
    if (order.allocationFailed()) {
        kSource.report(status, kOutOfMemory, kOrderFailedLine);
        return;
    }
    // The helper keeps only the low four bits of an entry: a larger one would name another DAC.
    bool valid = order.size() <= kMostEntries;
    // A bad entry makes valid false for good. The whole list is checked before the first register
    // changes, so a refused order leaves the hardware as it was.
    for (const std::uint32_t channel : order) valid = valid && channel < kChannels;
    if (!valid) {
        kSource.report(status, kInvalidArgument, kBadChannelLine);
        return;
    }
    // The register takes the count less one: 4 entries give 3, and the most allowed, 256, give
    // 255. The count is flushed before the helper writes the entries.
    timer->Output_Control_Register.setChannelCount(static_cast<std::uint32_t>(order.size()) - 1, &status);
    timer->Output_Control_Register.flush(&status, false);
    flushBlock(timer->accessor, &status);
    aoTranslator_->getHelper()->writeChannelOrder(order.begin(), order.size(), status);
}

void tKDX3AO_FIFOPrimitive::fillZeros(tStatus2& status) {
    const std::uint16_t zero = 0;
    // Each zero is a full write with its own block flush, and the first failure ends the loop with
    // its error in the status.
    for (std::uint32_t i = 0; i < kZeroFill && !status.isFatal(); ++i) write(&zero, sizeof zero, status);
}

}  // namespace nQXVEXOP100
