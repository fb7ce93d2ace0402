/*
 * Keeps the pending and enable bits of the chip's interrupt sources and answers the registers that
 * show and change them. A source becomes visible when it is pending, enabled itself, and in an
 * enabled group; status reads work this out afresh instead of storing it. raise() and the hooked
 * register writes all finish in push(), which hands every group's word to the bridge once messages
 * are switched on. One lock guards this state and is released before the bridge is called; the
 * change-detection listener has a separate lock.
 */
#include <qx/hw/kdx3Interrupts.h>

#include <algorithm>
#include <span>

namespace qxhw {

namespace {

// Where a bit lives: the block's first interrupt register (enable and acknowledge bits), its second
// (disable bits), or the digital-input change-detection register (all three).
enum tRole : std::uint32_t { kFirst = 0, kSecond = 1, kChangeDetection = 2 };

struct tSourceBits {
    // Bit position in the 16-bit pending, enabled and status words, so it has to stay below 16.
    std::uint32_t source;
    std::uint32_t enable;       // first register; the same bit in the second disables
    std::uint32_t acknowledge;  // 0: nothing to acknowledge, the source clears once pushed
    bool changeDetection;       // all three in the change-detection register instead
    std::uint32_t disable;      // change detection only
};

// The chip's interrupt register layouts.
constexpr tSourceBits kInTimerSources[] = {
    {6, 0x40, 0x80000000, false, 0},  {7, 0x200, 0x40000000, false, 0}, {9, 0x1, 0x01000000, false, 0},
    {10, 0x2, 0x02000000, false, 0},  {11, 0x4, 0x04000000, false, 0},  {12, 0x8, 0x08000000, false, 0},
    {14, 0x20, 0x20000000, false, 0}, {8, 0x100, 0x00400000, false, 0}, {13, 0x10, 0x10000000, false, 0},
    {15, 0x80, 0, false, 0},
};
// Sources 0 and 1 are handled wholly in the change-detection register: for source 0, 0x20 enables,
// 0x10 disables and 0x1 acknowledges. The others use the first and second registers like the timer
// groups.
constexpr tSourceBits kDISources[] = {
    {0, 0x20, 0x1, true, 0x10},       {1, 0x80, 0x2, true, 0x40},       {6, 0x40, 0x80000000, false, 0},
    {7, 0x200, 0x40000000, false, 0}, {9, 0x1, 0x01000000, false, 0},   {10, 0x2, 0x02000000, false, 0},
    {11, 0x4, 0x04000000, false, 0},  {12, 0x8, 0x08000000, false, 0},  {14, 0x20, 0x20000000, false, 0},
    {8, 0x100, 0x00400000, false, 0}, {13, 0x10, 0x10000000, false, 0}, {15, 0x80, 0, false, 0},
};
constexpr tSourceBits kOutTimerSources[] = {
    {9, 0x200, 0x00010000, false, 0}, {10, 0x1, 0x01000000, false, 0},  {11, 0x2, 0x02000000, false, 0},
    {12, 0x4, 0x04000000, false, 0},  {13, 0x20, 0x20000000, false, 0}, {14, 0x40, 0x00800000, false, 0},
    {15, 0x100, 0, false, 0},
};
constexpr tSourceBits kCounterSources[] = {
    {0, 0x200, 0, false, 0},           {1, 0x400, 0x80000000, false, 0},  {2, 0x800, 0x40000000, false, 0},
    {3, 0x1000, 0x00080000, false, 0}, {4, 0x2000, 0x00200000, false, 0}, {5, 0x4000, 0x00400000, false, 0},
    {6, 0x8000, 0x20000000, false, 0}, {7, 0x100, 0x08000000, false, 0},  {8, 0x80, 0x10000000, false, 0},
    {9, 0x40, 0x00100000, false, 0},   {10, 0x20, 0x04000000, false, 0},  {11, 0x10, 0x02000000, false, 0},
    {12, 0x8, 0x01000000, false, 0},
};
constexpr tSourceBits kGeneralSources[] = {{0, 0x1, 0x10000, false, 0}, {1, 0x2, 0x20000, false, 0}};

// Per group: its sources and the KDX3 offsets of its registers (0: none). The input-timer groups
// have no block on these boards.
struct tGroupLayout {
    std::span<const tSourceBits> sources;
    std::uint64_t first;
    std::uint64_t second;
    std::uint64_t changeDetection;
    std::uint64_t statusWord;  // where the bus-interface block shows the group word
};
// The row index is the group number used throughout: it selects the bit in groupEnables_ and the
// entry in groups_, so rows must keep the order of tKDX3Group. Rows with an empty source list get
// no write hooks, raise() refuses them, and their status word reads 0.
const tGroupLayout kGroups[kKDX3GroupCount] = {
    {kInTimerSources, 0x270 + 0x6C, 0x270 + 0x70, 0, 0x72},
    {kOutTimerSources, 0x400 + 0x98, 0x400 + 0x9C, 0, 0x74},
    {kCounterSources, 0x300 + 0x2C, 0x300 + 0x30, 0, 0x76},
    {kCounterSources, 0x340 + 0x2C, 0x340 + 0x30, 0, 0x78},
    {kCounterSources, 0x380 + 0x2C, 0x380 + 0x30, 0, 0x7A},
    {kCounterSources, 0x3C0 + 0x2C, 0x3C0 + 0x30, 0, 0x7C},
    {kDISources, 0x530 + 0x5C, 0x530 + 0x60, 0x530 + 0x24, 0x7E},
    {kOutTimerSources, 0x4AC + 0x5C, 0x4AC + 0x60, 0, 0x80},
    {{}, 0, 0, 0, 0x82},
    {{}, 0, 0, 0, 0x84},
    {kGeneralSources, 0x70, 0x74, 0, 0x86},
};

constexpr std::uint32_t kMSIOn = 0x1;
constexpr std::uint32_t kMSIOff = 0x2;

}  // namespace

// Every handler captures this, so no register access may reach them once the object is gone.
tKDX3Interrupts::tKDX3Interrupts(qxbench::tRegisterFile& bar, std::uint64_t kdx3Offset, tDrevokBridge& bridge)
    : bar_(bar), kdx3_(kdx3Offset), bridge_(bridge) {
    for (std::uint32_t g = 0; g < kKDX3GroupCount; ++g) {
        const tGroupLayout& layout = kGroups[g];
        if (layout.first != 0) hook(g, layout.first, kFirst);
        if (layout.second != 0) hook(g, layout.second, kSecond);
        if (layout.changeDetection != 0) hook(g, layout.changeDetection, kChangeDetection);
        bar_.onRead(
            kdx3_ + layout.statusWord,
            [this, g](std::uint64_t, std::uint8_t) -> std::uint64_t {
                std::lock_guard<std::mutex> guard(lock_);
                return wordLocked(g);
            },
            2);
    }
    bar_.onRead(
        kdx3_ + kGlobalInterruptStatus,
        [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
            std::lock_guard<std::mutex> guard(lock_);
            return globalWordLocked();
        },
        2);
    bar_.onWrite(kdx3_ + kGlobalInterruptEnable, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            const auto word = static_cast<std::uint32_t>(value);
            // Bits 0 to 10 enable groups and bits 16 to 26 disable them; bits left at 0 change
            // nothing. The disable half is applied second and wins: 0x00010001 leaves group 0
            // disabled.
            groupEnables_ |= word & 0x7FF;
            groupEnables_ &= ~((word >> 16) & 0x7FF);
        }
        // Outside the braces because push() takes lock_ itself. A source raised while its group
        // was off can become visible through this write and go out now.
        push();
    });
    bar_.onWrite(kdx3_ + kMSIControl, [this](std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
        // The on and off bits act as commands, so they are removed from the stored value; the rest
        // of the word is kept as written.
        bar_.poke(offset, width, value & ~std::uint64_t{kMSIOn | kMSIOff});
        {
            std::lock_guard<std::mutex> guard(lock_);
            if ((value & kMSIOn) != 0) msi_ = true;
            // Tested last, so a write with both bits set leaves messages off.
            if ((value & kMSIOff) != 0) msi_ = false;
        }
        push();
    });
    // A source still pending goes with the next push the bridge can take.
    armListener_ = bridge_.addArmListener([this] { push(); });
}

// Without this the bridge could call push() on a destroyed object.
tKDX3Interrupts::~tKDX3Interrupts() { bridge_.removeArmListener(armListener_); }

// The listener sees the raw value before any bit changes. It runs under listenerLock_, so it must
// not call onChangeDetectionWrite(), but lock_ is free and it may query this object or raise a
// source.
void tKDX3Interrupts::hook(std::uint32_t group, std::uint64_t offset, std::uint32_t role) {
    bar_.onWrite(kdx3_ + offset, [this, group, role](std::uint64_t, std::uint8_t, std::uint64_t value) {
        if (role == kChangeDetection) {
            const std::lock_guard<std::mutex> guard(listenerLock_);
            if (changeDetectionListener_) changeDetectionListener_(static_cast<std::uint32_t>(value));
        }
        written(group, role, static_cast<std::uint32_t>(value));
        push();
    });
}

void tKDX3Interrupts::written(std::uint32_t group, std::uint32_t role, std::uint32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    tGroupState& state = groups_[group];
    for (const tSourceBits& bits : kGroups[group].sources) {
        const auto bit = static_cast<std::uint16_t>(1u << bits.source);
        // The same mask means different things in the two registers: in the digital-input group
        // 0x20 enables source 14 through the first register but source 0 through the
        // change-detection register. Sources that do not belong to the written register are
        // skipped.
        if (bits.changeDetection != (role == kChangeDetection)) continue;
        if (role == kSecond) {
            if ((value & bits.enable) != 0) state.enabled &= static_cast<std::uint16_t>(~bit);
            continue;
        }
        // One write may acknowledge and enable together. For a counter group, 0x80000400 clears
        // pending source 1 and enables it, so the push that follows does not send the old
        // occurrence again.
        if (bits.acknowledge != 0 && (value & bits.acknowledge) != 0)
            state.pending &= static_cast<std::uint16_t>(~bit);
        if ((value & bits.enable) != 0) state.enabled |= bit;
        // Checked after the enable bit, so disable wins when both are written.
        if (role == kChangeDetection && (value & bits.disable) != 0)
            state.enabled &= static_cast<std::uint16_t>(~bit);
    }
}

// The range check must come first, since group indexes kGroups directly.
bool tKDX3Interrupts::knows(std::uint32_t group, std::uint32_t source) const {
    if (group >= kKDX3GroupCount) return false;
    const auto sources = kGroups[group].sources;
    return std::any_of(sources.begin(), sources.end(), [source](const tSourceBits& b) { return b.source == source; });
}

// The caller holds lock_. With pending 0x0203 and enabled 0x0201 the result is 0x0201, or 0 while
// the group's own enable is clear.
std::uint16_t tKDX3Interrupts::wordLocked(std::uint32_t group) const {
    if ((groupEnables_ & (1u << group)) == 0) return 0;
    return groups_[group].pending & groups_[group].enabled;
}

// Sets one bit per group whose word is not zero: groups 2 and 6 give 0x44. The caller holds lock_.
std::uint16_t tKDX3Interrupts::globalWordLocked() const {
    std::uint16_t word = 0;
    for (std::uint32_t g = 0; g < kKDX3GroupCount; ++g)
        if (wordLocked(g) != 0) word |= static_cast<std::uint16_t>(1u << g);
    return word;
}

// False does not mean the event was lost: a known source stays pending when masked or when the
// bridge refuses, and goes out with a later push. Raising it again before it is cleared changes
// nothing, as there is a single bit per source.
bool tKDX3Interrupts::raise(tKDX3Group group, std::uint32_t source) {
    const auto g = static_cast<std::uint32_t>(group);
    if (!knows(g, source)) {
        qxbench::reportFailure("the KDX3 has no interrupt source %u in group %u", source, g);
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        groups_[g].pending |= static_cast<std::uint16_t>(1u << source);
    }
    return push();
}

// Takes a snapshot of the words under the lock, calls the bridge without it, then locks again for
// the bookkeeping. Holding lock_ across the call would deadlock if the bridge ran the arm listener
// from inside it, since that listener is push() itself. When messages are off, nothing is visible
// or the bridge refuses, all pending bits stay as they were.
bool tKDX3Interrupts::push() {
    std::array<std::uint16_t, kKDX3GroupCount> words{};
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!msi_) return false;
        bool any = false;
        for (std::uint32_t g = 0; g < kKDX3GroupCount; ++g) {
            words[g] = wordLocked(g);
            any = any || words[g] != 0;
        }
        if (!any) return false;
    }
    const std::uint32_t noInterruptWord[] = {0};
    if (!bridge_.raiseInterrupt(noInterruptWord, words)) return false;
    // Clearing goes by the words that were sent, so a masked event keeps its pending bit. Sources
    // with an acknowledge bit also stay pending, and are carried by each further push until
    // software acknowledges them.
    std::lock_guard<std::mutex> guard(lock_);
    // Sources with nothing to acknowledge are events: they go with the push that carries them.
    for (std::uint32_t g = 0; g < kKDX3GroupCount; ++g)
        for (const tSourceBits& bits : kGroups[g].sources)
            if (bits.acknowledge == 0 && (words[g] & (1u << bits.source)) != 0)
                groups_[g].pending &= static_cast<std::uint16_t>(~(1u << bits.source));
    ++pushes_;
    return true;
}

std::uint16_t tKDX3Interrupts::groupWord(tKDX3Group group) const {
    std::lock_guard<std::mutex> guard(lock_);
    return wordLocked(static_cast<std::uint32_t>(group));
}
// Reads the raw pending bit whatever the enables say, unlike groupWord(). The arguments are not
// checked against the tables.
bool tKDX3Interrupts::pending(tKDX3Group group, std::uint32_t source) const {
    std::lock_guard<std::mutex> guard(lock_);
    return (groups_[static_cast<std::uint32_t>(group)].pending & (1u << source)) != 0;
}
bool tKDX3Interrupts::enabled(tKDX3Group group, std::uint32_t source) const {
    std::lock_guard<std::mutex> guard(lock_);
    return (groups_[static_cast<std::uint32_t>(group)].enabled & (1u << source)) != 0;
}
bool tKDX3Interrupts::groupEnabled(tKDX3Group group) const {
    std::lock_guard<std::mutex> guard(lock_);
    return (groupEnables_ & (1u << static_cast<std::uint32_t>(group))) != 0;
}
bool tKDX3Interrupts::msiEnabled() const {
    std::lock_guard<std::mutex> guard(lock_);
    return msi_;
}
void tKDX3Interrupts::onChangeDetectionWrite(std::function<void(std::uint32_t)> listener) {
    // Waits for a listener call in progress, so the old listener is no longer running when this
    // returns.
    const std::lock_guard<std::mutex> guard(listenerLock_);
    changeDetectionListener_ = std::move(listener);
}

// Counts the pushes the bridge accepted; refused ones are left out.
std::uint32_t tKDX3Interrupts::pushCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pushes_;
}

}  // namespace qxhw
