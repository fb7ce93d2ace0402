// The scanning front end of the boards whose channel selection lives in the KDX3 chip (Zenk; the
// many-channel Zenk and Tarvel classes derive from it and change only the entry layout). It writes the
// channel list into the analog-input block's configuration FIFO through the block's programming
// helper, one 16-bit entry per channel, tells the in-timer to take the new program, and starts the
// settling timer, which arm then waits out. Made by name through the object broker, then set up with
// the board's front-end caps and bus by initialize (slot 27).
//
// Commit resets the in-timer's configuration (Reset 8), turns the FIFO bypass off, writes the entries
// and takes them (Command 4); it keeps the FIFO's status word. A disarm that finds the status word
// changed (another user of the FIFO programmed it) makes the next arm program the list again.
#pragma once

#include "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive.h"

#include <cstdint>

namespace nQXKDX3100 {
class tDrevokKDX3Bus;
class tKDX3AIHelper;
}  // namespace nQXKDX3100

namespace nQXVEXOP100 {

class tZenkAIScanningFrontEndPrimitive : public tBaseKDX3AIScanningFrontEndPrimitive {
public:
    QX_BROKER_CLASS(tZenkAIScanningFrontEndPrimitive, tBaseKDX3AIScanningFrontEndPrimitive)

    static constexpr std::uint32_t kNoSnapshot = 0xFFFFFFFF;

    // No caps, no AI programmer, state 5.
    tZenkAIScanningFrontEndPrimitive();
    ~tZenkAIScanningFrontEndPrimitive() override;

    void auxOperation5(tStatus2& status) override;
    void commit(tStatus2& status, std::uint32_t mode) override;
    void auxOperation7(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void auxOperation12(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void auxOperation14(tStatus2& status) override;
    bool isUsable() const override;
    void beginChannelProgram(tStatus2& status) override;
    void programBypassEntry(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4, std::uint32_t a5,
                            std::uint32_t a6, std::uint32_t rangeFlag, std::uint32_t gain, std::uint32_t a9,
                            tStatus2& status) override;
    void pushChannelEntry(std::uint32_t flag1, std::uint32_t flag2, std::uint32_t rangeFlag, std::uint32_t gain,
                          std::uint32_t type, std::int32_t bank, std::uint16_t channel, tStatus2& status) override;
    void endChannelProgram(tStatus2& status) override;

    // Stores the caps (state 1), takes the programming helper of the bus's analog-input block 0
    // (-50150 from the bus when it has none: the front end then stays unusable) and sets bit 0 of the
    // block's static-control element 0.
    virtual void initialize(const tFrontEndCaps* caps, nQXKDX3100::tDrevokKDX3Bus* bus, tStatus2& status);

    nQXKDX3100::tKDX3AIHelper* getAIProgrammer() const { return aiProgrammer_; }
    // Whether the configuration FIFO holds this front end's program, as far as it knows.
    bool isProgrammed() const { return programmed_ != 0; }

protected:
    // Begin, the list, end: the whole program of the configuration FIFO.
    void programFifo(tStatus2& status);
    // -50004 without a programming helper; whether there is one.
    bool checkProgrammer(tStatus2& status, std::uint32_t line) const;

    nQXKDX3100::tKDX3AIHelper* aiProgrammer_;

private:
    std::uint32_t programmed_;
    std::uint32_t fifoStatusSnapshot_;
};

}  // namespace nQXVEXOP100
