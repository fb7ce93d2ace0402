// The DREVOK bridge's indirect configuration path: the command word at 0x688 (bit 0 write, bit 1
// read, bit 2 the completion of a read, the route in bits 23:8, the target register in bits 31:24),
// its data at 0x68C, and read-agent mutex 0 at 0x740 that an agent holds around each access (a read
// with bit 0 set grants it; writing bit 1 gives it back).
//
// Behind each route the path reaches remote registers, which keep what was written to them; a test
// may set what one holds, or queue the values that the next reads of a register answer before it
// reads back what it holds. The grant and the completion come after a number of polls the test
// chooses (kForever: never); a read completes at a poll of the command word or of the data
// register, whose poll then answers the value read. A write command issued without the mutex is a
// recorded failure; a read may go without it, as the wait for a board FPGA reads route 2.
#pragma once

#include <qx/bench/testbench.h>

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace qxhw {

class tConfigAccessPath {
public:
    static constexpr std::uint32_t kControl = 0x688;
    static constexpr std::uint32_t kData = 0x68C;
    static constexpr std::uint32_t kReadAgentMutex0 = 0x740;
    static constexpr std::uint32_t kForever = 0xFFFFFFFF;

    // One command as the path carried it. route: bits 23:8 of the command word, shifted down (the
    // route-2 selector's accesses carry 2).
    struct tCommand {
        enum tKind : std::uint8_t { kWrite, kRead };
        tKind kind;
        std::uint32_t route;
        std::uint32_t target;
        std::uint32_t value;  // written, or answered
        bool operator==(const tCommand&) const = default;
    };

    // Hooks the registers in bar0, which must outlive this object.
    explicit tConfigAccessPath(qxbench::tRegisterFile& bar0);
    tConfigAccessPath(const tConfigAccessPath&) = delete;
    tConfigAccessPath& operator=(const tConfigAccessPath&) = delete;

    // Reads of 0x740 that find the mutex held by another agent before each grant.
    void setGrantPolls(std::uint32_t polls) { grantPolls_ = polls; }
    // Reads of 0x688 after a read command before its completion bit shows.
    void setCompletionPolls(std::uint32_t polls) { completionPolls_ = polls; }
    // Values the next reads of the register answer, in order, before it answers what it holds.
    void queueAnswers(std::uint32_t route, std::uint32_t target, const std::vector<std::uint32_t>& values);
    void setRemoteRegister(std::uint32_t route, std::uint32_t target, std::uint32_t value);

    std::uint32_t remoteRegister(std::uint32_t route, std::uint32_t target) const;
    const std::vector<tCommand>& commands() const { return commands_; }
    bool mutexHeld() const { return held_; }

private:
    using tKey = std::pair<std::uint32_t, std::uint32_t>;

    std::uint32_t readMutex();
    void writeMutex(std::uint32_t value);
    void writeControl(std::uint32_t value);
    std::uint32_t readControl();
    std::uint32_t readData();
    // A pending read's poll: false while its completion is still polls away; otherwise the answer
    // lands in the data register and the command word's completion bit rises.
    bool pollRead();

    qxbench::tRegisterFile& bar_;
    std::uint32_t grantPolls_ = 0;
    std::uint32_t completionPolls_ = 0;
    bool held_ = false;
    std::uint32_t grantWait_ = 0;
    bool waitingForGrant_ = false;
    bool readPending_ = false;
    std::uint32_t completionWait_ = 0;
    std::map<tKey, std::uint32_t> registers_;
    std::map<tKey, std::deque<std::uint32_t>> answers_;
    std::vector<tCommand> commands_;
};

}  // namespace qxhw
