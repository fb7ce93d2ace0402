// A board BAR with a board FPGA's window in it, the bus accessor over that window as the board's device
// build makes it, and the access log in window offsets.
#pragma once

#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>
#include <qx/dub/sync.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

class tBoardFpgaTest : public tLeakCheckedTest {
protected:
    tBoardFpgaTest(std::size_t barSize, std::uint32_t windowOffset, std::uint32_t windowSize,
                   std::uint32_t flushOffset)
        : bar_(barSize, "board BAR"), windowOffset_(windowOffset), windowSize_(windowSize),
          accessor_(window(), windowSize, flushOffset, nullptr) {}

    void* window() { return static_cast<char*>(bar_.base()) + windowOffset_; }
    void startLog() { qxbench::startAccessLog(); }
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), window(), windowSize_); }

    qxbench::tRegisterFile bar_;
    std::uint32_t windowOffset_;
    std::uint32_t windowSize_;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
};

// A lock that records what is done to it ("+1" taken, "-1" released, for the name 1), standing in for
// a group's lock while a test watches the order.
class tRecordingLock : public iSync {
public:
    tRecordingLock(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    ~tRecordingLock() override = default;
    std::int32_t wait(std::uint32_t, std::int32_t*) override { return 0; }
    void reset(std::int32_t*) override {}
    void signal(std::int32_t*) override {}
    std::int32_t lock(std::uint32_t timeout, std::int32_t*) override {
        journal_.push_back("+" + name_ + (timeout == kSyncWaitForever ? "" : " timed"));
        return 1;
    }
    void unlock(std::int32_t*) override { journal_.push_back("-" + name_); }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

}  // namespace qxtest
