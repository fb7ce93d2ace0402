/*
 * Simulates indirect access to configuration registers behind BAR 0, guarded by a mutex that is
 * requested by reading it. A command word names a route and a target; a write command stores the
 * data register under that pair at once, while a read command stays pending until enough polls
 * have passed. Queued answers and stored registers supply what a read returns, and commands_
 * records writes and completed reads in order.
 */
#include <qx/hw/configAccessPath.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kWrite = 0x1;
constexpr std::uint32_t kRead = 0x2;
constexpr std::uint32_t kComplete = 0x4;
constexpr std::uint32_t kGranted = 0x1;
constexpr std::uint32_t kRelease = 0x2;

// Command 0x12034502 splits into route 0x0345, target 0x12 and the read bit.
std::uint32_t routeOf(std::uint32_t command) { return (command >> 8) & 0xFFFF; }
std::uint32_t targetOf(std::uint32_t command) { return command >> 24; }
}  // namespace

tConfigAccessPath::tConfigAccessPath(qxbench::tRegisterFile& bar0) : bar_(bar0) {
    if (bar0.size() < kReadAgentMutex0 + 4) {
        qxbench::reportFailure("configuration path: BAR 0 of 0x%zx bytes cannot hold its registers", bar0.size());
        return;
    }
    bar_.onRead(kReadAgentMutex0, [this](std::uint64_t, std::uint8_t) { return readMutex(); });
    bar_.onWrite(kReadAgentMutex0, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeMutex(static_cast<std::uint32_t>(value));
    });
    bar_.onRead(kControl, [this](std::uint64_t, std::uint8_t) { return readControl(); });
    bar_.onRead(kData, [this](std::uint64_t, std::uint8_t) { return readData(); });
    bar_.onWrite(kControl, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeControl(static_cast<std::uint32_t>(value));
    });
}

void tConfigAccessPath::queueAnswers(std::uint32_t route, std::uint32_t target,
                                     const std::vector<std::uint32_t>& values) {
    auto& queue = answers_[{route, target}];
    queue.insert(queue.end(), values.begin(), values.end());
}

void tConfigAccessPath::setRemoteRegister(std::uint32_t route, std::uint32_t target, std::uint32_t value) {
    registers_[{route, target}] = value;
}

std::uint32_t tConfigAccessPath::remoteRegister(std::uint32_t route, std::uint32_t target) const {
    const auto it = registers_.find({route, target});
    return it != registers_.end() ? it->second : 0;
}

// The holder sees its grant until it gives the mutex back; another agent holds it for the first
// grant polls of each new request.
std::uint32_t tConfigAccessPath::readMutex() {
    if (held_) return kGranted;
    // The wait is loaded once per request, so repeated polls run it down instead of restarting it.
    // With grantPolls_ at 2, two reads return 0 and the third is granted.
    if (!waitingForGrant_) {
        waitingForGrant_ = true;
        grantWait_ = grantPolls_;
    }
    if (grantWait_ != 0) {
        if (grantWait_ != kForever) --grantWait_;
        return 0;
    }
    waitingForGrant_ = false;
    held_ = true;
    return kGranted;
}

void tConfigAccessPath::writeMutex(std::uint32_t value) {
    if ((value & kRelease) != 0) held_ = false;
}

void tConfigAccessPath::writeControl(std::uint32_t value) {
    // The completion bit is dropped from what is stored, so a new command starts out incomplete
    // even if software wrote back the old word.
    bar_.poke32(kControl, value & ~kComplete);
    if ((value & (kWrite | kRead)) == 0) return;
    // A write without the mutex is reported but still carried out below.
    if (!held_ && (value & kWrite) != 0)
        qxbench::reportFailure("indirect configuration write 0x%08x without the read-agent mutex", value);
    const tKey key{routeOf(value), targetOf(value)};
    if ((value & kWrite) != 0) {
        // The data register is sampled now, so it has to be loaded before the command word.
        const std::uint32_t data = bar_.peek32(kData);
        registers_[key] = data;
        commands_.push_back({tCommand::kWrite, key.first, key.second, data});
    }
    if ((value & kRead) != 0) {
        readPending_ = true;
        // Another read command issued while one is pending restarts the wait.
        completionWait_ = completionPolls_;
    }
}

// A read completes at a poll of the command word or of the data register: the answer lands in the
// data register and bit 2 of the command word rises.
bool tConfigAccessPath::pollRead() {
    if (!readPending_) return false;
    if (completionWait_ != 0) {
        if (completionWait_ != kForever) --completionWait_;
        return false;
    }
    readPending_ = false;
    // Route and target come from the command word as it stands at completion.
    const std::uint32_t command = bar_.peek32(kControl);
    const tKey key{routeOf(command), targetOf(command)};
    std::uint32_t answer = remoteRegister(key.first, key.second);
    // A queued answer wins over the stored register and is used up; once the queue is empty, reads
    // fall back to the register, or to 0 if it was not set.
    auto queued = answers_.find(key);
    if (queued != answers_.end() && !queued->second.empty()) {
        answer = queued->second.front();
        queued->second.pop_front();
    }
    bar_.poke32(kData, answer);
    commands_.push_back({tCommand::kRead, key.first, key.second, answer});
    bar_.poke32(kControl, command | kComplete);
    return true;
}

std::uint32_t tConfigAccessPath::readControl() {
    // Polling first lets the read that completes the command already show bit 2.
    pollRead();
    return bar_.peek32(kControl);
}

std::uint32_t tConfigAccessPath::readData() {
    pollRead();
    return bar_.peek32(kData);
}

}  // namespace qxhw
