// The supervisor through which the user-mode driver reads and writes a board's calibration memory:
// numbered control commands, each with an input and an output parameter block, become operations of
// one calibration-storage facade. The class is abstract: the concrete supervisor reserves the facade
// (and releases it) and hands it over with setPrimitive; until then every command reports -50004.
//
// State word: 0 constructed, 1 initialised or unlinked, 2 linked (also after the concrete class's
// release), 3 resources unlinked (also after its reservation), 4 resources linked, uncommitted or
// aborted, 5 committed. Commands 1 and 4 change only the state; no command depends on it.
#pragma once

#include "broker/brokerClass.h"
#include "qxlowt/tStateWordSupervisor.h"
#include "source/qxkavr/settings/tEEPROMSettings.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iPrimitiveSupervisor.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>

namespace nQXVEXOP100 {
class tEEPROM;
}

namespace nQXVEXOR100 {

class tBaseEEPROMSupervisor : public nQXLOWT100::tStateWordSupervisor<nQXVEN100::iPrimitiveSupervisor> {
    QX_BROKER_CLASS(tBaseEEPROMSupervisor, ::nQXVEN100::iPrimitiveSupervisor)

public:
    // The state word's ladder (link, link resources, unlink resources and unlink move it as the
    // state-word supervisor does), under this class's names where they differ, and one state above.
    static constexpr std::int32_t kStateConstructed = kStateNew;
    static constexpr std::int32_t kStateResourcesUnlinked = kStateReserved;
    static constexpr std::int32_t kStateCommitted = 5;

    // The commands besides the control actions 1 (commit) and 4 (uncommit).
    enum tCommand : std::uint32_t {
        kSetLayout = 255,
        kGetLayout = 256,
        kGetLayoutSizeAndBase = 257,
        kGetSectionSizeAndAddress = 258,
        kGetMapWord = 259,
        kReadMapBlock = 260,
        kOpen = 261,
        kEnableWrites = 262,
        kClose = 263,
        kWriteDirect = 264,
        kWriteCached = 265,
        kReadDirect = 266,
        kReadCached = 267,
        kReadCachedStepped = 268,
        kCommit = 269,
        kLoad = 270,
        kCopyLayout = 271,
        kWriteCalibrationItemDirect = 273,
        kWriteCalibrationItem = 274,
        kReadCalibrationItemDirect = 275,
        kReadCalibrationItem = 276,
        kWriteItemDirect = 277,
        kWriteItem = 278,
        kReadItemDirect = 279,
        kReadItem = 280,
        kWriteInfoItemAndCommit = 281,
        kWriteInfoItem = 282,
        kReadInfoItemDirect = 283,
        kReadInfoItem = 284,
        kInitialize = 285,
        kGetMapValue = 286,
    };

    // Input bytes ahead of a write command's data: two words (key or address, length), or the
    // calibration-item header (type, side, index, range, block, item size).
    static constexpr std::uint32_t kKeyedHeaderSize = 8;
    static constexpr std::uint32_t kItemHeaderSize = 36;
    // A calibration-item input block of this many bytes or fewer is refused before any read.
    static constexpr std::uint32_t kItemHeaderRefusedSize = 26;

    // Report lines of the source "source/qxkavr/eeprom/tBaseEEPROMSupervisor".
    static constexpr std::uint32_t kNoFacadeLine = 143;
    static constexpr std::uint32_t kUnknownCommandLine = 761;
    static constexpr std::uint32_t kLengthPastBlockLine = 600;  // a length or size that does not fit its block
    static constexpr std::uint32_t kShortItemHeaderLine = 620;  // a calibration-item block of 26 bytes or fewer
    static constexpr std::uint32_t kCopyOutOfMemoryLine = 120;  // the settings copy could not store its text

    ~tBaseEEPROMSupervisor() override;

    // Stores the owner and applies the settings; state 1 on success.
    void initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                    nQXHLOG100::tStatus2& status) override;
    // Null or settings of another class: -89000, stored without location, nothing changes.
    void setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) override;
    // The command dispatcher.
    void control(std::uint32_t command, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 nQXHLOG100::tStatus2& status) override;
    // A state above 4 becomes 4; nothing else.
    void abort(nQXHLOG100::tStatus2& status) override;

    std::uint32_t getState() const { return static_cast<std::uint32_t>(state_); }
    nQXVEXOP100::tEEPROM* getPrimitive() const { return primitive_; }
    const nQXVEN100::tGeneralIdentifier& getIdentifier() const { return identifier_; }
    nQXVEN100::iSupervisorOwner* getOwner() const { return owner_; }
    const tEEPROMSettings& getSettings() const { return settings_; }

protected:
    tBaseEEPROMSupervisor();

    // For the concrete class: the reserved facade (null at release) and the state it sets then.
    void setPrimitive(nQXVEXOP100::tEEPROM* primitive) { primitive_ = primitive; }
    void setState(std::int32_t state) { state_ = state; }

private:
    nQXVEXOP100::tEEPROM* primitive_;
    nQXVEN100::tGeneralIdentifier identifier_;
    nQXVEN100::iSupervisorOwner* owner_;
    tEEPROMSettings settings_;
};

}  // namespace nQXVEXOR100
