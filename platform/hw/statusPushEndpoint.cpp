/*
 * Simulates an endpoint that pushes status records into host memory. Hooks on the register file
 * turn register writes into the enable state, table address, group states and access-table
 * entries, which lock_ guards. A push gathers a group's entries under the lock, reads the
 * registers they name and writes the values out by DMA between two copies of the group's count. It
 * needs the endpoint enabled, the group active and a table address other than zero. Handler calls,
 * register reads and DMA writes happen with the lock released, because they can lead back into
 * this object.
 */
#include <qx/bench/kernelLayer.h>
#include <qx/hw/statusPushEndpoint.h>

#include <vector>

namespace qxhw {

namespace {
// An access-table word carries the entry's kind in its top two bits and a register address in its
// low 18 bits: 0x40000010 splits into kind 1 and address 0x10.
constexpr std::uint32_t kKindShift = 30;
constexpr std::uint32_t kAddressMask = 0x3FFFF;
constexpr std::uint64_t kStride = 4;
}  // namespace

// The hooks capture this, so the endpoint has to stay in place for as long as the register file
// may call them.
tStatusPushEndpoint::tStatusPushEndpoint(qxbench::tRegisterFile& bar, std::uint64_t kdx3Base, std::uint32_t groups,
                                         std::uint32_t entriesPerGroup)
    : bar_(bar), base_(kdx3Base), groups_(groups), entriesPerGroup_(entriesPerGroup) {
    bar_.onRead(base_ + kCapabilities, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        std::lock_guard<std::mutex> guard(lock_);
        // Put together at read time, so a later setGeometry shows in the next read: 4 groups of 8
        // entries read as 0x408.
        return ((groups_ & 0xFF) << 8) | (entriesPerGroup_ & 0xFF);
    });
    // The hook discards the value: the capabilities come from the geometry fields, whatever is
    // written here.
    bar_.onWrite(base_ + kCapabilities, [](std::uint64_t, std::uint8_t, std::uint64_t) {});
    bar_.onRead(base_ + kControl, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        std::lock_guard<std::mutex> guard(lock_);
        return enabled_ ? kActive : 0;
    });
    bar_.onWrite(base_ + kControl, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeControl(static_cast<std::uint32_t>(value));
    });
    bar_.onRead(base_ + kTableAddress, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        std::lock_guard<std::mutex> guard(lock_);
        return lower_;
    });
    bar_.onWrite(base_ + kTableAddress, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        std::lock_guard<std::mutex> guard(lock_);
        lower_ = static_cast<std::uint32_t>(value);
    });
    bar_.onRead(base_ + kTableUpperAddress, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        std::lock_guard<std::mutex> guard(lock_);
        return upper_;
    });
    bar_.onWrite(base_ + kTableUpperAddress, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        std::lock_guard<std::mutex> guard(lock_);
        upper_ = static_cast<std::uint32_t>(value);
    });
    for (std::uint32_t group = 0; group < kGroups; ++group) {
        const std::uint64_t offset = base_ + kGroupControl + kStride * group;
        bar_.onRead(offset,
                    [this, group](std::uint64_t, std::uint8_t) -> std::uint64_t { return readGroupControl(group); });
        bar_.onWrite(offset, [this, group](std::uint64_t, std::uint8_t, std::uint64_t value) {
            // The state changes before the request is looked at, so one write can enable a group
            // and have it pushed.
            writeGroupControl(group, static_cast<std::uint32_t>(value));
            if ((value & kPushRequest) == 0) return;
            std::function<void(std::uint32_t)> handler;
            {
                std::lock_guard<std::mutex> guard(lock_);
                // The handler is copied under the lock and called after it is released: a handler
                // that calls pushGroup takes the same mutex and would otherwise deadlock.
                handler = pushRequest_;
            }
            if (handler) handler(group);
        });
    }
    for (std::uint32_t index = 0; index < kEntries; ++index) {
        bar_.onWrite(base_ + kAccessTable + kStride * index,
                     [this, index](std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
                         // The table has no read hook here, so the raw word goes into the register
                         // file for later reads.
                         bar_.poke(offset, width, value);
                         const auto word = static_cast<std::uint32_t>(value);
                         std::lock_guard<std::mutex> guard(lock_);
                         // Any write marks the entry as programmed, even a zero: that gives kind 0
                         // and address 0, an entry that ends its group's record.
                         entries_[index] = {true, word >> kKindShift, word & kAddressMask};
                     });
    }
}

// With neither bit set the state stays as it was. With both set a failure is reported and enabling
// wins, because it is applied last.
void tStatusPushEndpoint::writeControl(std::uint32_t value) {
    if ((value & kEnable) != 0 && (value & kDisable) != 0)
        qxbench::reportFailure("status pushing enabled and disabled in one write (0x%x)", value);
    std::lock_guard<std::mutex> guard(lock_);
    if ((value & kDisable) != 0) enabled_ = false;
    if ((value & kEnable) != 0) enabled_ = true;
}

// Reading the register is what moves a delayed disable forward. With a delay of 2, the first two
// reads after the disable still return kActive, and the third makes the group inactive and returns
// 0. A count of kForever is not decremented, so such a group stays active until it is enabled
// again or its delay is changed and it is disabled anew.
std::uint32_t tStatusPushEndpoint::readGroupControl(std::uint32_t group) {
    std::lock_guard<std::mutex> guard(lock_);
    tGroup& g = group_[group];
    if (g.disabling) {
        if (g.pendingReads == 0) {
            g.active = false;
            g.disabling = false;
        } else {
            if (g.pendingReads != kForever) --g.pendingReads;
            return kActive;
        }
    }
    return g.active ? kActive : 0;
}

void tStatusPushEndpoint::writeGroupControl(std::uint32_t group, std::uint32_t value) {
    if ((value & kEnable) != 0 && (value & kDisable) != 0)
        qxbench::reportFailure("status-push group %u enabled and disabled in one write (0x%x)", group, value);
    std::lock_guard<std::mutex> guard(lock_);
    tGroup& g = group_[group];
    if ((value & kDisable) != 0) {
        // A group that is pushing finishes on its own time; one that is not stops at once.
        if (g.active && g.delay != 0) {
            // The group remains active while it is disabling, so pushes still go out until the
            // read that completes the stop. Disabling it again meanwhile restarts the count.
            g.disabling = true;
            g.pendingReads = g.delay;
        } else {
            g.active = false;
        }
    }
    if ((value & kEnable) != 0) {
        // A group enabled anew starts its sequence again: its first record carries 1.
        if (!g.active) g.pushes = 0;
        g.active = true;
        // Enabling a group whose disable is still pending cancels the disable. The group was
        // active throughout, so its count carries on.
        g.disabling = false;
    }
}

bool tStatusPushEndpoint::pushingEnabled() const {
    std::lock_guard<std::mutex> guard(lock_);
    return enabled_;
}

bool tStatusPushEndpoint::groupActive(std::uint32_t group) const {
    std::lock_guard<std::mutex> guard(lock_);
    return group < kGroups && group_[group].active;
}

std::uint64_t tStatusPushEndpoint::tableAddress() const {
    std::lock_guard<std::mutex> guard(lock_);
    return (std::uint64_t{upper_} << 32) | lower_;
}

// An index past the table yields an entry marked as not programmed.
tStatusPushEndpoint::tEntry tStatusPushEndpoint::entry(std::uint32_t index) const {
    std::lock_guard<std::mutex> guard(lock_);
    return index < kEntries ? entries_[index] : tEntry{false, 0, 0};
}

std::uint32_t tStatusPushEndpoint::pushCount(std::uint32_t group) const {
    std::lock_guard<std::mutex> guard(lock_);
    return group < kGroups ? group_[group].pushes : 0;
}

// Entries already programmed stay where they are. A new entriesPerGroup changes which of them
// belong to a group and how far apart the records lie.
void tStatusPushEndpoint::setGeometry(std::uint32_t groups, std::uint32_t entriesPerGroup) {
    std::lock_guard<std::mutex> guard(lock_);
    groups_ = groups;
    entriesPerGroup_ = entriesPerGroup;
}

// Takes effect at the group's next disable; a countdown already running keeps its own number.
void tStatusPushEndpoint::setDisableDelay(std::uint32_t group, std::uint32_t reads) {
    std::lock_guard<std::mutex> guard(lock_);
    if (group < kGroups) group_[group].delay = reads;
}

void tStatusPushEndpoint::onPushRequest(std::function<void(std::uint32_t)> handler) {
    std::lock_guard<std::mutex> guard(lock_);
    pushRequest_ = std::move(handler);
}

bool tStatusPushEndpoint::pushGroup(std::uint32_t group) { return pushRecord(group, nullptr); }

// The given word takes the place of the first entry's register value, and that register is not
// read.
bool tStatusPushEndpoint::pushGroup(std::uint32_t group, std::uint32_t firstWord) {
    return pushRecord(group, &firstWord);
}

// Returns false with nothing written when the push is refused. Otherwise the record is the count,
// one word per entry, a closing word if no entry of kind 0 ended the list, and the count again.
bool tStatusPushEndpoint::pushRecord(std::uint32_t group, const std::uint32_t* firstWord) {
    std::vector<std::uint32_t> addresses;
    bool closed = false;
    std::uint64_t record = 0;
    std::uint32_t count = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The group is checked against both limits because setGeometry can set more groups than
        // the array holds.
        if (!enabled_ || group >= groups_ || group >= kGroups || !group_[group].active) return false;
        // No table has been given yet: the endpoint has nowhere to push to.
        if (lower_ == 0 && upper_ == 0) return false;
        // The stride is in words, two for each entry: with 8 entries per group it is 16 words or
        // 64 bytes, so group 2 starts 128 bytes into the table.
        const std::uint64_t stride = 2 * std::uint64_t{entriesPerGroup_};
        for (std::uint32_t i = 0; i < entriesPerGroup_ && !closed; ++i) {
            const std::uint64_t index = std::uint64_t{group} * entriesPerGroup_ + i;
            if (index >= kEntries || !entries_[index].programmed) break;
            addresses.push_back(entries_[index].address);
            // An entry of kind 0 is the last of its record, and its own value is still included.
            // An entry not yet programmed ends the list without closing it.
            closed = entries_[index].kind == 0;
        }
        // Two words go to the counts and a third to the closing word of an open list. With 2
        // entries per group the stride is 4 words: two entries fit if the second closes the list
        // (2 + 2), but not if it stays open (2 + 3).
        if (addresses.size() + (closed ? 2 : 3) > stride) {
            qxbench::reportFailure("a record of %zu entries does not fit the status-push stride of %llu words",
                                   addresses.size(), static_cast<unsigned long long>(stride));
            return false;
        }
        record = ((std::uint64_t{upper_} << 32) | lower_) + group * stride * 4;
        // Counted only after the checks have passed, so a refused push leaves no gap in the
        // sequence.
        count = ++group_[group].pushes;
    }
    // Registers are read outside the lock: one may be this endpoint's own.
    std::vector<std::uint32_t> data;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const std::uint32_t address = addresses[i];
        if (i == 0 && firstWord != nullptr) {
            data.push_back(*firstWord);
            continue;
        }
        if (base_ + address + 4 > bar_.size()) {
            qxbench::reportFailure("status-push entry names register 0x%x, outside the board", address);
            // A zero fills the slot so that the words after it keep their places in the record.
            data.push_back(0);
        } else {
            data.push_back(static_cast<std::uint32_t>(bar_.read(base_ + address, 4)));
        }
    }
    // The closing word is zero, except that a given first word is used when the group has no
    // entries. The record is then count, word, count.
    if (!closed) data.push_back(addresses.empty() && firstWord != nullptr ? *firstWord : 0);
    // The leading count goes out first and the trailing one last, so a record of unchanged length
    // caught halfway shows two different counts.
    qxbench::dmaWrite(record, &count, sizeof count);
    qxbench::dmaWrite(record + 4, data.data(), data.size() * 4);
    qxbench::dmaWrite(record + 4 * (1 + data.size()), &count, sizeof count);
    return true;
}

// Overwrites just the first data word of the group's record, 4 bytes in. Both counts stay as they
// were and pushes does not advance, so a reader sees no new record in the sequence.
bool tStatusPushEndpoint::pushWord(std::uint32_t group, std::uint32_t word) {
    std::uint64_t record = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!enabled_ || group >= groups_ || group >= kGroups || !group_[group].active) return false;
        if (lower_ == 0 && upper_ == 0) return false;
        record = ((std::uint64_t{upper_} << 32) | lower_) + group * 2 * std::uint64_t{entriesPerGroup_} * 4;
    }
    qxbench::dmaWrite(record + 4, &word, sizeof word);
    return true;
}

// Tries the groups in ascending order and returns how many records were written. Each group takes
// the lock anew, so a register write can fall between two of them.
std::uint32_t tStatusPushEndpoint::push() {
    std::uint32_t written = 0;
    for (std::uint32_t group = 0; group < kGroups; ++group)
        if (pushGroup(group)) ++written;
    return written;
}

}  // namespace qxhw
