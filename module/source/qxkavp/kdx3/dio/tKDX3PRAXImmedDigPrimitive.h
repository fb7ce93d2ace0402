// The four lines of the PRAX accessory's serial interface in the board-services block, selected by
// mask bit: 0x01 serial data out (write only, bit 0 of a direct 8-bit write to block offset 0x10),
// 0x02 and 0x04 two control lines (control register bits 4 and 3), 0x10 serial data in (read only,
// bit 0). Bit 0x08 and bits above 0x10 select nothing. The control register's other bits belong to
// the accessory's timing controllers and the communication routing: every refresh or change of that
// register's shared shadow here runs under the accessory's control lock, which they take too.
//
// Slots 0 read, 1 write, 2 set line direction, 3-4 destructors, as the imported digital interface
// orders them; that interface carries only its destructor here, so the line operations are declared
// on this class.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "source/qxkavp/kdx3/dio/tPRAXControlLock.h"

#include <qx/hej/iImmedDigPrim.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3PRAXImmedDigPrimitive : public nQXHEJ100::iImmedDigPrim {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tBrdServices = nQXKDX3100::tBrdServices;

    static constexpr std::uint32_t kSerialDataOut = 0x01;
    static constexpr std::uint32_t kControlBit4Line = 0x02;
    static constexpr std::uint32_t kControlBit3Line = 0x04;
    static constexpr std::uint32_t kSerialDataIn = 0x10;

    // Stores the map and the shared control lock, then runs initialize.
    tKDX3PRAXImmedDigPrimitive(tBrdServices* brdServices, tPRAXControlLock& controlLock, tStatus2& status);
    tKDX3PRAXImmedDigPrimitive(const tKDX3PRAXImmedDigPrimitive&) = delete;
    tKDX3PRAXImmedDigPrimitive& operator=(const tKDX3PRAXImmedDigPrimitive&) = delete;

    // 0: *value = the selected lines' levels (0x10, 0x04, 0x02; 0 elsewhere).
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override;
    // 1: the selected lines (0x01, 0x02, 0x04) take their bits of value.
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override;
    // 2: the lines have fixed directions; nothing.
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override;
    // 3, 4
    ~tKDX3PRAXImmedDigPrimitive() override;

    // Serial data out high, both control lines low (errors of these steps are dropped); then the
    // board-services accessor flush on the caller's status.
    void initialize(tStatus2& status);

private:
    tBrdServices* brdServices_;
    tPRAXControlLock& controlLock_;
};

}  // namespace nQXVEXOP100
