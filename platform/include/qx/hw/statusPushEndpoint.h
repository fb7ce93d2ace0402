// The status-push part of a virtual KDX3's endpoint block, over the KDX3 register window inside a
// board's BAR: the capability register (0x2000), global control (0x2004), the table's bus address
// (0x2008 lower, 0x200C upper), one control/status register per group (0x2080 + 4 g) and the
// 128-entry access table (0x2400 + 4 e). Offsets are relative to the KDX3 base.
//
// On a push the board writes each enabled group's record into host memory by DMA, at the table
// address plus the group's stride (two words per entry): a header, one word per entry read from the
// register that entry names (through the board's own register behaviour), and a trailer equal to the
// header. The walk over a group's entries ends after an entry of kind 0, at an entry never
// programmed, or after the group's last entry; a walk that found no kind-0 entry closes with a 0 word,
// so that a group of n entries of kinds 1 to 3 has its trailer at word n + 2. Header and trailer hold
// the group's push count, which advances by one per record. Header, data and trailer are written in
// that order.
//
// Writing a group's enable bit makes it active at once; its disable bit makes it inactive at once, or
// after a number of reads of its control register that a test chooses. A control word with the request
// bit (2) asks the block that owns the endpoint for one record of the group (see onPushRequest);
// without such a block the bit does nothing.
#pragma once

#include <qx/bench/testbench.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

namespace qxhw {

class tStatusPushEndpoint {
public:
    static constexpr std::uint64_t kCapabilities = 0x2000;
    static constexpr std::uint64_t kControl = 0x2004;
    static constexpr std::uint64_t kTableAddress = 0x2008;
    static constexpr std::uint64_t kTableUpperAddress = 0x200C;
    static constexpr std::uint64_t kGroupControl = 0x2080;
    static constexpr std::uint64_t kAccessTable = 0x2400;
    static constexpr std::uint32_t kGroups = 16;
    static constexpr std::uint32_t kEntries = 128;
    // Control words: bit 0 enables, bit 1 disables; a group's control reads bit 0 while it is active.
    static constexpr std::uint32_t kEnable = 0x1;
    static constexpr std::uint32_t kDisable = 0x2;
    static constexpr std::uint32_t kActive = 0x1;
    static constexpr std::uint32_t kPushRequest = 0x4;
    // A disable delay of this many reads never ends: the group stays active.
    static constexpr std::uint32_t kForever = 0xFFFFFFFF;

    struct tEntry {
        bool programmed;
        std::uint32_t kind;     // bits 30-31
        std::uint32_t address;  // bits 0-17: a register offset from the KDX3 base
    };

    // Hooks the registers at kdx3Base in the file, with the geometry a simulated board has. The file
    // must not be accessed once the endpoint is gone.
    tStatusPushEndpoint(qxbench::tRegisterFile& bar, std::uint64_t kdx3Base, std::uint32_t groups = 11,
                        std::uint32_t entriesPerGroup = 8);
    tStatusPushEndpoint(const tStatusPushEndpoint&) = delete;
    tStatusPushEndpoint& operator=(const tStatusPushEndpoint&) = delete;

    // ---- As the driver's writes left it ----
    bool pushingEnabled() const;
    bool groupActive(std::uint32_t group) const;
    std::uint64_t tableAddress() const;
    tEntry entry(std::uint32_t index) const;
    // Records the group has had pushed so far (its last header and trailer).
    std::uint32_t pushCount(std::uint32_t group) const;

    // ---- Steering ----
    // What the capability register answers (groups in bits 8-15, entries per group in bits 0-7);
    // the records' stride follows it.
    void setGeometry(std::uint32_t groups, std::uint32_t entriesPerGroup);
    // After a disable, the group's control reads active this many more times (kForever: always).
    void setDisableDelay(std::uint32_t group, std::uint32_t reads);

    // ---- Pushing ----
    // One record of the group, when pushing is enabled, the group is active and lies within the
    // geometry and the table address is not 0; false otherwise, with nothing written and nothing
    // counted. A record outside host memory is a recorded failure.
    bool pushGroup(std::uint32_t group);
    // The same record, with firstWord in place of the group's first data word: the block's own word
    // rather than a register the entry names.
    bool pushGroup(std::uint32_t group, std::uint32_t firstWord);
    // Called with the group, outside the endpoint's lock and after the enable or disable of the same
    // word took effect, for every control write that carries kPushRequest; nullptr detaches it.
    void onPushRequest(std::function<void(std::uint32_t)> handler);
    // One record of every such group, in group order; the records written.
    std::uint32_t push();
    // A word a block of the chip pushes into its own group (a stream circuit's counter word at each
    // sample clock): it lands in the group's first data word, under the same conditions as a record,
    // with no header or trailer and nothing counted; false when nothing was written.
    bool pushWord(std::uint32_t group, std::uint32_t word);

private:
    struct tGroup {
        bool active = false;
        std::uint32_t delay = 0;  // reads that still show active after the disable
        bool disabling = false;
        std::uint32_t pendingReads = 0;  // of the current disable
        std::uint32_t pushes = 0;
    };

    bool pushRecord(std::uint32_t group, const std::uint32_t* firstWord);
    std::uint32_t readGroupControl(std::uint32_t group);
    void writeGroupControl(std::uint32_t group, std::uint32_t value);
    void writeControl(std::uint32_t value);

    qxbench::tRegisterFile& bar_;
    const std::uint64_t base_;
    mutable std::mutex lock_;
    std::uint32_t groups_;
    std::uint32_t entriesPerGroup_;
    bool enabled_ = false;
    std::uint32_t lower_ = 0;
    std::uint32_t upper_ = 0;
    std::array<tGroup, kGroups> group_{};
    std::array<tEntry, kEntries> entries_{};
    std::function<void(std::uint32_t)> pushRequest_;
};

}  // namespace qxhw
