// One bank of a Tarvel board's DACs: its hardware-timed flag in the FPGA, its software update strobe,
// and, while a software-timed bank is committed, one reference on status-push group 0 of the FPGA's
// status-push memory, shared by every bank through the reference-counting wrapper.
//
// A bank holds at most one reference: commit takes it only when not held, uncommit gives back only
// the one held (whatever the settings say by then).
#pragma once

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "source/qxkavr/settings/tAOBankConfig.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tAOBankPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    // The FPGA's banks: strobe and hardware-timed registers.
    static constexpr std::uint32_t kBanks = 16;
    // The status-push group of the banks.
    static constexpr std::uint32_t kGroup = 0;

    // Through the platform allocator: null at once on an error status, -50352 when short.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Stores its arguments (none owned) with default settings; on a clean status writes the
    // software-timed flag. A bank beyond the FPGA's 16 is -50150, a null map or wrapper -50004.
    tAOBankPrimitive(nQXVEXORLP100::tTarvel* map, std::uint32_t bank,
                     tRefCountingStatusPushMemManagerWrapper* wrapper, tStatus2& status);
    virtual ~tAOBankPrimitive();
    tAOBankPrimitive(const tAOBankPrimitive&) = delete;
    tAOBankPrimitive& operator=(const tAOBankPrimitive&) = delete;

    // Each returns at once on an error status.
    virtual void setSettings(const nQXVEXOR100::tAOBankConfig& settings, tStatus2& status);
    // The hardware-timed flag; a software-timed bank takes its group reference and sets the group's
    // control bit. A failure is undone by uncommit on a fresh status.
    virtual void commit(tStatus2& status);
    // A bank has nothing to do at these steps.
    virtual void arm(tStatus2&) {}
    virtual void start(tStatus2&) {}
    virtual void stop(tStatus2&) {}
    virtual void disarm(tStatus2&) {}
    // Gives back the reference held (stopping on an error), then the flag 0, written when it was set.
    virtual void uncommit(tStatus2& status);
    virtual void reserved9(tStatus2&) {}
    // mask & 0xFFFF to the bank's software update strobe.
    virtual void writeBankMask(std::uint32_t mask, tStatus2& status);

    // For the bank transfer and supervisor: the map, group 0's first entry word, and the table with
    // group 0's byte offset (null, and the offset untouched, on an error status).
    nQXVEXORLP100::tTarvel* getRegisterMap(tStatus2& status) const;
    std::uint32_t* getStatusPushData(tStatus2& status) const;
    nQXKDX3100::tKDX3PageList* getStatusPushMemory(std::uint32_t* offset, tStatus2& status) const;
    // (field 2 == 1) into the flag's shadow, flushed and written only when the shadow changed.
    void writeHardwareTimedFlag(tStatus2& status);

    std::uint32_t getBank() const { return bank_; }
    const nQXVEXOR100::tAOBankConfig& getSettings() const { return settings_; }
    bool holdsReference() const { return holdsReference_; }

private:
    bool isUsable(tStatus2& status) const;
    bool isSoftwareTimed() const { return settings_.updateMode == 0; }

    nQXVEXORLP100::tTarvel* map_;
    std::uint32_t bank_;
    nQXVEXOR100::tAOBankConfig settings_;
    tRefCountingStatusPushMemManagerWrapper* wrapper_;
    bool holdsReference_;
};

}  // namespace nQXVEXOP100
