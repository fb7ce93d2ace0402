/*
 * Writes correlated output samples to the DO block as whole 32-bit words. The out-timer's mode
 * picks the destination register, the translator supplies the register map, and the zero fill goes
 * through the same write, so it follows the same choice.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"

#include <cstring>

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive");
constexpr std::uint32_t kNoMapLine = 41;
constexpr std::uint32_t kNoDataLine = 57;

constexpr std::uint32_t kFIFOData = 0x0C;
constexpr std::uint32_t kDirectData = 0x1C;
constexpr std::uint32_t kWordBytes = 4;
// Mode_2 bit 29: the out-timer takes its words from the FIFO.
constexpr std::uint32_t kFIFOModeBit = 29;

}  // namespace

tKDX3CDO_FIFOPrimitive::tKDX3CDO_FIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper, tKDX3DOTranslator* translator,
                                               nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher,
                                               tStatus2& status)
    : tKDX3OutputFIFOPrimitive(helper, translator, dispatcher, status), doTranslator_(translator) {}

nQXKDX3100::tDO* tKDX3CDO_FIFOPrimitive::doOrReport(tStatus2& status) const {
    return blockMapOrReport(doTranslator_, kSource, kNoMapLine, status);
}

std::uint32_t tKDX3CDO_FIFOPrimitive::write(const void* data, std::uint32_t byteCount, tStatus2& status) {
    if (status.isFatal()) return 0;
    // Both lookups run before the test, and each reports its own missing object.
    nQXKDX3100::tOutTimer* const timer = timerOrReport(status);
    nQXKDX3100::tDO* const map = doOrReport(status);
    if (timer == nullptr || map == nullptr) return 0;
    // Rounds down: 10 bytes give 2 words, and 3 bytes give none, which leaves only the flush and a
    // result of 0.
    const std::uint32_t words = byteCount / kWordBytes;
    // Null data is accepted when there is no whole word to write.
    if (data == nullptr && words != 0) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kNoDataLine);
        return 0;
    }
    // Chosen once from the shadow, without a register read, so all words of one call go to the
    // same register.
    const std::uint32_t target = (timer->Mode_2_Register.shadow >> kFIFOModeBit) & 1 ? kFIFOData : kDirectData;
    nQXKDX3100::iKDX3BusAccessor* const accessor = map->accessor;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < words; ++i) {
        std::uint32_t word = 0;
        // Copied bytewise because the caller's buffer need not be aligned for a 32-bit load.
        std::memcpy(&word, bytes + i * kWordBytes, kWordBytes);
        accessor->write32(target, word, &status);
        // The failing word is not counted: an error on the third word returns 8.
        if (status.isFatal()) break;
        written += kWordBytes;
    }
    // Also reached after a failed write, with the error still in the status.
    flushBlock(accessor, &status);
    return written;
}

void tKDX3CDO_FIFOPrimitive::programChannelOrder(tStatus2&) {}

void tKDX3CDO_FIFOPrimitive::fillZeros(tStatus2& status) {
    const std::uint32_t zero = 0;
    write(&zero, sizeof zero, status);
}

}  // namespace nQXVEXOP100
