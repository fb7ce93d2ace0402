/*
 * Grants digital lines as bits of a 64-bit mask, either the whole or a masked subset. Reserve and
 * release both turn the identifier into a mask through linesOf, then check and update the held
 * lines, the whole flag and the holder count under one lock. A reservation that meets a held line
 * fails and changes nothing.
 */
#include "report.h"

#include <qx/gyb/tStaticDigitalMaskedReservationStrategy.h>
#include <qx/ven/iResourceIdentifier.h>
#include <qx/ven/tExclusiveReservationStrategy.h>
#include <qx/wof/tPRAXMaskedIdentifier.h>

namespace nQXGYB000 {

namespace {
constexpr char kFile[] = "gyb/tStaticDigitalMaskedReservationStrategy";
constexpr std::uint64_t kEveryLine = ~std::uint64_t{0};
}  // namespace

tStaticDigitalMaskedReservationStrategy::tStaticDigitalMaskedReservationStrategy(
    const nQXVUX100::tGUID& device, std::uint32_t value0, std::uint32_t value1, std::uint32_t value2,
    std::uint32_t value3, std::uint32_t value4, nQXHLOG100::tStatus2&)
    : values_{value0, value1, value2, value3, value4}, device_(device) {}

std::uint64_t tStaticDigitalMaskedReservationStrategy::linesOf(const nQXVEN100::iResourceIdentifier* identifier,
                                                               bool& whole) {
    // Without a sub-identifier, or with one that is not a masked identifier, the request stands
    // for the whole and takes all 64 bits.
    const nQXVEN100::iResourceIdentifier* sub = identifier != nullptr ? identifier->getSubIdentifier() : nullptr;
    const void* masked =
        sub != nullptr ? sub->___TEXHUNDynamicCast(&nQXWOF100::tPRAXMaskedIdentifier::___classID) : nullptr;
    whole = masked == nullptr;
    return whole ? kEveryLine : static_cast<const nQXWOF100::tPRAXMaskedIdentifier*>(masked)->getMask();
}

bool tStaticDigitalMaskedReservationStrategy::reserve(const nQXVEN100::iResourceIdentifier* identifier,
                                                      nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    bool whole = false;
    const std::uint64_t lines = linesOf(identifier, whole);
    // An empty mask succeeds without being recorded, and release accepts it the same way.
    if (lines == 0) return true;
    std::lock_guard<std::mutex> guard(lock_);
    if ((linesHeld_.load() & lines) != 0) {
        detail::reportError(status, nQXVEN100::kResourceReserved, kFile, kMeetsHeldLinesLine);
        return false;
    }
    linesHeld_.store(linesHeld_.load() | lines);
    if (whole) wholeHeld_.store(1);
    else maskedHolders_.store(maskedHolders_.load() + 1);
    return true;
}

void tStaticDigitalMaskedReservationStrategy::release(const nQXVEN100::iResourceIdentifier* identifier,
                                                      nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    bool whole = false;
    const std::uint64_t lines = linesOf(identifier, whole);
    if (lines == 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    // A whole reservation goes back only as a whole, masked lines only if all of them are held:
    // with 0x3 held, releasing 0x6 fails because bit 2 is free.
    const bool held = whole ? wholeHeld_.load() != 0 : wholeHeld_.load() == 0 && (linesHeld_.load() & lines) == lines;
    if (!held) {
        detail::reportError(status, qxstatus::kInvalidArgument, kFile, kNotHeldLine);
        return;
    }
    linesHeld_.store(linesHeld_.load() & ~lines);
    if (whole) {
        wholeHeld_.store(0);
    } else {
        // A release may name the lines of several reservations at once: no lines left, no holders.
        const std::uint32_t holders = maskedHolders_.load();
        // With 0x3 and 0xC held by two holders, releasing 0xF leaves no lines and stores 0, while
        // releasing 0x3 leaves 0xC and stores 1.
        maskedHolders_.store(linesHeld_.load() == 0 || holders == 0 ? 0 : holders - 1);
    }
}

}  // namespace nQXGYB000
