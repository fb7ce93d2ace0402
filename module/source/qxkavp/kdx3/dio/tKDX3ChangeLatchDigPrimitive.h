// What the port and PFI change-detection latch readers share: a read answers the latch register &
// mask; writing, line states and sample formats are refused with -50256 at the reader's own report
// source and lines; direction changes and input capture do nothing. No lock: its callers serialise it.
#pragma once

#include "qxkdx3/tDI.gen.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"

#include <cstdint>

namespace nQXVEXOP100 {

// One reader's own part: its latch register and where it reports.
struct tChangeLatchTraits {
    // Refreshes the latch register and answers its shadow.
    std::uint32_t (*readLatch)(nQXKDX3100::tDI* di, nQXHLOG100::tStatus2& status);
    const nQXQuarl000::tReportSource* source;
    std::uint32_t writeLine;
    std::uint32_t lineStatesLine;
    std::uint32_t sampleWidthLine;
    std::uint32_t fullWidthLine;
};

// A readLatch over the DI map's register kLatch.
template <auto kLatch> std::uint32_t readLatchRegister(nQXKDX3100::tDI* di, nQXHLOG100::tStatus2& status) {
    (di->*kLatch).refresh(&status);
    return (di->*kLatch).shadow;
}

class tKDX3ChangeLatchDigPrimitive : public iKDX3ImmedDigPrim {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    tKDX3ChangeLatchDigPrimitive(const tKDX3ChangeLatchDigPrimitive&) = delete;
    tKDX3ChangeLatchDigPrimitive& operator=(const tKDX3ChangeLatchDigPrimitive&) = delete;

    // *value = the latched register & mask (0 first, also on an error status).
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override;
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override;
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override;
    ~tKDX3ChangeLatchDigPrimitive() override;
    void applyLineStates(const tLineStateRecord* record, bool useRecord, tStatus2& status) override;
    void setSampleWidth(std::uint32_t width, std::uint32_t lane, std::uint32_t lineUse, tStatus2& status) override;
    void selectFullWidthOutput(tStatus2& status) override;
    void captureInputs(tStatus2& status) override;

protected:
    // traits: a record with static storage.
    tKDX3ChangeLatchDigPrimitive(nQXKDX3100::tDI* di, const tChangeLatchTraits& traits);

private:
    nQXKDX3100::tDI* di_;
    const tChangeLatchTraits* traits_;
};

}  // namespace nQXVEXOP100
