// The DREVOK bridge's reboot register 0x58: writing 1 starts a reboot, writing 0 sets the state
// bits 1:0 to 0; after a reboot was started its reads show the bridge's answer in bits 1:0 once a
// number of polls the test chooses have passed (kForever: the bridge never answers). Without a reboot
// the state may also change by itself after a number of polls, as it does while a board FPGA
// configures itself (state 2 once it is ready).
#pragma once

#include <qx/bench/testbench.h>

#include <cstdint>
#include <functional>

namespace qxhw {

class tBridgeReboot {
public:
    static constexpr std::uint32_t kRebootControl = 0x58;
    static constexpr std::uint32_t kForever = 0xFFFFFFFF;

    // Hooks the register in bar0, which must outlive this object.
    explicit tBridgeReboot(qxbench::tRegisterFile& bar0);
    tBridgeReboot(const tBridgeReboot&) = delete;
    tBridgeReboot& operator=(const tBridgeReboot&) = delete;

    // What a reboot answers in bits 1:0 (non-zero) and after how many reads of 0x58.
    void setAnswer(std::uint32_t state, std::uint32_t afterPolls);
    // The state bits as they stand now, for a bridge met in the middle of something.
    void setState(std::uint32_t state);
    // The state bits turn to state once afterPolls reads of 0x58 have shown the present ones
    // (kForever: never); a reboot started meanwhile takes over.
    void setStateAfter(std::uint32_t state, std::uint32_t afterPolls);
    // Called each time a reboot's answer shows (what the bridge brings up again with it).
    void onAnswer(std::function<void()> reaction) { onAnswer_ = std::move(reaction); }
    // Reads of 0x58 since the hook was made.
    std::uint32_t polls() const { return polls_; }
    std::uint32_t rebootsStarted() const { return started_; }

private:
    std::uint32_t read();
    void write(std::uint32_t value);

    qxbench::tRegisterFile& bar_;
    std::function<void()> onAnswer_;
    std::uint32_t answer_ = 1;
    std::uint32_t answerPolls_ = 0;
    std::uint32_t pollsLeft_ = 0;
    bool rebooting_ = false;
    std::uint32_t started_ = 0;
    bool settling_ = false;
    std::uint32_t settleState_ = 0;
    std::uint32_t settlePollsLeft_ = 0;
    std::uint32_t polls_ = 0;
};

}  // namespace qxhw
