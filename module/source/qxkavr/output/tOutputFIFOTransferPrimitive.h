// Software-fed output: the stream library hands blocks of updates to write, and they go chunk by
// chunk into the output data FIFO of the task's output timing controller, waiting (busy) whenever the
// FIFO is full, until the updates asked for are written, the time-out runs out or the task is
// cancelled. A finite transfer ends by itself after its configured total of updates.
//
// The life-cycle operations are plain: only the output FIFO transfer supervisor calls them.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"
#include "source/qxkavr/settings/tOutputFIFOTransferConfig.h"

#include <qx/boft/iOutputStream.h>
#include <qx/hlog/tStatus2.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOR100 {

class tOutputFIFOTransferPrimitive : public nQXBOFT100::iOutputStream {
    QX_BROKER_CLASS(tOutputFIFOTransferPrimitive, ::nQXBOFT100::iOutputStream)

public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Report lines of the source "qxkavr/output/tOutputFIFOTransferPrimitive".
    static constexpr std::uint32_t kCommitConfigLine = 60;
    static constexpr std::uint32_t kArmLine = 81;
    static constexpr std::uint32_t kStopLine = 101;
    static constexpr std::uint32_t kDisarmLine = 109;
    static constexpr std::uint32_t kNoFIFOLine = 160;
    static constexpr std::uint32_t kFinishedLine = 167;
    static constexpr std::uint32_t kCancelledLine = 204;
    static constexpr std::uint32_t kTimedOutLine = 208;
    static constexpr std::uint32_t kSecondWriteLine = 219;

    tOutputFIFOTransferPrimitive();
    // The form the supervisor's creator builds.
    explicit tOutputFIFOTransferPrimitive(tStatus2& status);
    ~tOutputFIFOTransferPrimitive() override = default;

    // Writes n updates of the configured bytes from data, each in chunks of the configured FIFO-write
    // size, within timeout milliseconds; answers the updates counted. An update cut by the time-out
    // or a cancel is counted (its first chunks are in the FIFO) and reported: -200474 or -88709.
    // Without a FIFO nothing moves: -50004. After a finite transfer's total: -200288 until start.
    std::uint32_t write(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;
    // -200454.
    std::uint32_t writeSecond(std::uint32_t n, std::uint32_t timeout, const void* data, const void* extra,
                              tStatus2& status) override;

    void setSettings(const tOutputFIFOTransferConfig& config, tStatus2& status);
    // Keeps the controller's output FIFO; null clears it.
    void setTimingController(nQXVEXOP100::iOutputTimingControllerPrimitive* controller, tStatus2& status);
    // Refuses a configuration the write loop cannot move (-50003): bytes per update 0, bytes per FIFO
    // write 0 or not dividing bytes per update. Then clears the cancelled flag.
    void commit(tStatus2& status);
    // Clears the update counter and the finished flag.
    void start(tStatus2& status);
    // -50256 each.
    void arm(tStatus2& status);
    void stop(tStatus2& status);
    void disarm(tStatus2& status);
    void uncommit(tStatus2& status);
    // Ends a running write and every later one until the next commit; any thread.
    void cancel(tStatus2& status);

    const tOutputFIFOTransferConfig& getConfig() const { return config_; }
    nQXVEXOP100::iOutputFIFOPrimitive* getFIFO() const { return fifo_; }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire) != 0; }
    std::uint64_t getUpdateCounter() const { return updateCounter_; }
    bool isFinished() const { return finished_ != 0; }

private:
    tOutputFIFOTransferConfig config_;
    nQXVEXOP100::iOutputFIFOPrimitive* fifo_;  // not owned
    std::atomic<std::int32_t> cancelled_;
    std::uint64_t updateCounter_;
    std::int32_t finished_;
};

}  // namespace nQXVEXOR100
