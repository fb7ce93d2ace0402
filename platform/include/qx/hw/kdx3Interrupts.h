// The interrupt side of a virtual board's KDX3: per block, the pending and enabled state of each
// interrupt source as the block's interrupt registers set it (acknowledge and enable bits in the first
// register, disable bits in the second, the change-detection register of the digital-input block),
// the group enables of the bus-interface block (0x78: bit g enables group g, bit 16 + g disables it),
// the group status words it shows at 0x70 to 0x86, and the endpoint's MSI enable (0x2204: bit 0 on,
// bit 1 off). While MSI is on, a raised source that is enabled in an enabled group makes the chip push
// its eleven group status words behind the bridge's interrupt words and raise the bridge interrupt.
//
// Sources are levels: the chip pushes whenever such a source is pending and the bridge takes the
// push, that is when the source is raised, when a register write unmasks it (its enable bit, its
// group's enable, MSI on) and when the driver hands the bridge's word buffer back. A push the bridge
// refuses changes nothing: the sources stay pending and go with the next one.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/drevokBridge.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

namespace qxhw {

// Groups in the order of the pushed words.
enum class tKDX3Group : std::uint32_t {
    kAI = 0,
    kAO = 1,
    kCounter0 = 2,
    kCounter1 = 3,
    kCounter2 = 4,
    kCounter3 = 5,
    kDI = 6,
    kDO = 7,
    kInTimer0 = 8,
    kInTimer1 = 9,
    kGeneral = 10,
};
inline constexpr std::uint32_t kKDX3GroupCount = 11;

class tKDX3Interrupts {
public:
    // Offsets in the KDX3 window.
    static constexpr std::uint64_t kGlobalInterruptStatus = 0x70;
    static constexpr std::uint64_t kGlobalInterruptEnable = 0x78;
    static constexpr std::uint64_t kMSIControl = 0x2204;

    // Hooks the interrupt registers of the KDX3 window at kdx3Offset of BAR 0; the bridge carries the
    // pushes. Both must outlive the model's use.
    tKDX3Interrupts(qxbench::tRegisterFile& bar, std::uint64_t kdx3Offset, tDrevokBridge& bridge);
    ~tKDX3Interrupts();
    tKDX3Interrupts(const tKDX3Interrupts&) = delete;
    tKDX3Interrupts& operator=(const tKDX3Interrupts&) = delete;

    // The block's source becomes pending, and the chip pushes when it may. A group or source the
    // block does not have is a recorded failure. Returns whether the bridge took a push.
    bool raise(tKDX3Group group, std::uint32_t source);
    // Pushes the current group words when some source is pending, enabled and in an enabled group,
    // and MSI is on; returns whether the bridge took them. Sources with nothing to acknowledge go
    // with the push that the bridge took.
    bool push();

    // The group status word as the chip shows and pushes it: pending and enabled sources of an
    // enabled group.
    std::uint16_t groupWord(tKDX3Group group) const;
    bool pending(tKDX3Group group, std::uint32_t source) const;
    bool enabled(tKDX3Group group, std::uint32_t source) const;
    bool groupEnabled(tKDX3Group group) const;
    bool msiEnabled() const;
    // Pushes the bridge took.
    std::uint32_t pushCount() const;
    // Told every word written to the digital-input block's change-detection register, before the
    // sources it acknowledges are cleared (empty: nobody). The change-detection status lives there.
    void onChangeDetectionWrite(std::function<void(std::uint32_t)> listener);

private:
    struct tGroupState {
        std::uint16_t pending = 0;
        std::uint16_t enabled = 0;
    };

    void hook(std::uint32_t group, std::uint64_t offset, std::uint32_t role);
    void written(std::uint32_t group, std::uint32_t role, std::uint32_t value);
    std::uint16_t wordLocked(std::uint32_t group) const;
    std::uint16_t globalWordLocked() const;
    bool knows(std::uint32_t group, std::uint32_t source) const;

    qxbench::tRegisterFile& bar_;
    const std::uint64_t kdx3_;
    tDrevokBridge& bridge_;
    mutable std::mutex lock_;
    std::array<tGroupState, kKDX3GroupCount> groups_{};
    std::uint32_t groupEnables_ = 0;
    bool msi_ = false;
    std::uint32_t pushes_ = 0;
    std::uint64_t armListener_ = 0;
    std::mutex listenerLock_;  // taken alone: the listener takes its own lock
    std::function<void(std::uint32_t)> changeDetectionListener_;
};

}  // namespace qxhw
