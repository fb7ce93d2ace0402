// The block-specific half of an input timing engine's programming: what the input timing controller
// and the input FIFO, written once for both input blocks of the chip, reach through this face (the
// block's trigger-select and data-mode registers, its data-FIFO register, its own interrupt sources 13
// and 8 and their error codes). The analog-input and the digital-input blocks each implement it.
//
// The operations take slots 0 to 21 in the order declared; the destructor comes after them. Every
// operation that takes a status does nothing when it already holds an error, except that the disable
// and clear operations also take a null status and then always run.
#pragma once

#include "qxkdx3/iPrimaryInterruptHandler.h"
#include "qxkdx3/iSecondaryInterruptHandler.h"
#include "source/qxkavr/settings/tInputTimingControllerNestedConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iKDX3InputTranslator {
public:
    using tPrimary = nQXKDX3100::iPrimaryInterruptHandler;
    using tSecondary = nQXKDX3100::iSecondaryInterruptHandler;
    using tDataFormat = nQXVEXOR100::tInputTimingControllerNestedConfig;
    using tStatus2 = nQXHLOG100::tStatus2;

    // 0: the block's writable shadows back to 0 (marked dirty where they change); nothing written.
    virtual void reset(tStatus2& status) = 0;
    // 1: the sample width of the input FIFO's data-format record.
    virtual void programDataWidth(const tDataFormat* format, tStatus2& status) = 0;
    // 2, 3: one sample read straight from the block's data FIFO.
    virtual std::uint16_t readFIFOData16(tStatus2& status) = 0;
    virtual std::uint32_t readFIFOData32(tStatus2& status) = 0;
    // 4 to 8: a trigger-select group from settings values (source, polarity) through the block's enum
    // translators; a value a translator does not list leaves its report and writes nothing.
    virtual void programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) = 0;
    virtual void programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) = 0;
    virtual void programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge, tStatus2& status) = 0;
    virtual void programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) = 0;
    virtual void programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                                tStatus2& status) = 0;
    // 9
    virtual void setDataModeBit7(bool value, tStatus2& status) = 0;
    // 10, 11: the codes the timing controller reports for the block's overrun and scan overrun.
    virtual std::int32_t getOverrunErrorCode() = 0;
    virtual std::int32_t getScanOverrunErrorCode() = 0;
    // 12 to 16: source 13 (end of scan). Set installs both handlers as one pair: a dispatch of the
    // source calls the old pair or the new one, never one of each. Once clear has returned, neither
    // handler is called any more and their owner may destroy them.
    virtual void setSource13Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) = 0;
    virtual void enableSource13(tStatus2& status) = 0;
    virtual void disableSource13(tStatus2* status) = 0;
    virtual void acknowledgeSource13(tStatus2& status) = 0;
    virtual void clearSource13Handlers(tPrimary* primary, tSecondary* secondary, tStatus2* status) = 0;
    // 17 to 21: the same for source 8 (scan overrun).
    virtual void setSource8Handlers(tPrimary* primary, tSecondary* secondary, tStatus2& status) = 0;
    virtual void enableSource8(tStatus2& status) = 0;
    virtual void disableSource8(tStatus2* status) = 0;
    virtual void acknowledgeSource8(tStatus2& status) = 0;
    virtual void clearSource8Handlers(tPrimary* primary, tSecondary* secondary, tStatus2* status) = 0;

    // After the operations, so that their slots stay 0 to 21; virtual, so that deleting a derived
    // translator through any of its bases is sound.
    virtual ~iKDX3InputTranslator() = default;
};

}  // namespace nQXVEXOP100
