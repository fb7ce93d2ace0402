// The port lines' change-detection latches of the DI block as a read-only digital primitive: a read
// answers the lines whose change was latched. Writing, line states and sample formats are refused
// with -50256; direction changes and input capture do nothing. No lock: its callers serialise it.
#pragma once

#include "qxkdx3/tDI.gen.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3LatchedDigPrimitive : public iKDX3ImmedDigPrim {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tKDX3LatchedDigPrimitive(nQXKDX3100::tDI* di);
    tKDX3LatchedDigPrimitive(const tKDX3LatchedDigPrimitive&) = delete;
    tKDX3LatchedDigPrimitive& operator=(const tKDX3LatchedDigPrimitive&) = delete;

    // *value = the latched register & mask (0 first, also on an error status).
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override;
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override;
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override;
    ~tKDX3LatchedDigPrimitive() override;
    void applyLineStates(const tLineStateRecord* record, bool useRecord, tStatus2& status) override;
    void setSampleWidth(std::uint32_t width, std::uint32_t lane, std::uint32_t lineUse, tStatus2& status) override;
    void selectFullWidthOutput(tStatus2& status) override;
    void captureInputs(tStatus2& status) override;

private:
    nQXKDX3100::tDI* di_;
};

}  // namespace nQXVEXOP100
