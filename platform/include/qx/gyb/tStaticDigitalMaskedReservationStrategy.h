// Static digital library: the strategy that shares the lines of one digital port (or of the PFI
// lines, or of a latched primitive) between reservations. A reservation whose identifier carries a
// nQXWOF100::tPRAXMaskedIdentifier takes the lines of its mask; one without takes the whole port. A
// reservation that meets lines held already is refused with -50103; a release gives back exactly
// the lines it names and refuses (-50150) lines that are not held.
//
// Three held-line words: the lines held (64 bits), the number of masked reservations holding lines,
// and 1 while a whole-port reservation holds. Readers may look at them from any thread; changes are
// made under the strategy's lock.
//
// The five construction values describe the port to the library (the first is the number of the
// primitive it guards); the strategy keeps them and decides nothing by them.
#pragma once

#include <qx/ven/iReservationStrategy.h>
#include <qx/vux/tGUID.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace nQXGYB000 {

class tStaticDigitalMaskedReservationStrategy : public nQXVEN100::iReservationStrategy {
public:
    static constexpr std::uint32_t kMeetsHeldLinesLine = 57;
    static constexpr std::uint32_t kNotHeldLine = 92;

    // Nothing is reported here; the status is the library's form of the call.
    tStaticDigitalMaskedReservationStrategy(const nQXVUX100::tGUID& device, std::uint32_t value0,
                                            std::uint32_t value1, std::uint32_t value2, std::uint32_t value3,
                                            std::uint32_t value4, nQXHLOG100::tStatus2& status);
    tStaticDigitalMaskedReservationStrategy(const tStaticDigitalMaskedReservationStrategy&) = delete;
    tStaticDigitalMaskedReservationStrategy& operator=(const tStaticDigitalMaskedReservationStrategy&) = delete;
    ~tStaticDigitalMaskedReservationStrategy() override = default;

    // False at once on an error. A mask of 0 is granted and holds nothing.
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    // Returns at once on an error.
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

    std::uint64_t getLinesHeld() const { return linesHeld_.load(); }
    std::uint32_t getMaskedHolders() const { return maskedHolders_.load(); }
    std::uint32_t getWholeHeld() const { return wholeHeld_.load(); }

    const nQXVUX100::tGUID& getDevice() const { return device_; }
    std::uint32_t getValue(std::uint32_t index) const { return index < 5 ? values_[index] : 0; }

private:
    // The lines the identifier names: its mask, or every line (whole = true) without one.
    static std::uint64_t linesOf(const nQXVEN100::iResourceIdentifier* identifier, bool& whole);

    std::atomic<std::uint64_t> linesHeld_{0};
    std::atomic<std::uint32_t> maskedHolders_{0};
    std::uint32_t values_[5];
    nQXVUX100::tGUID device_;
    std::mutex lock_;
    std::atomic<std::uint32_t> wholeHeld_{0};
};

}  // namespace nQXGYB000
