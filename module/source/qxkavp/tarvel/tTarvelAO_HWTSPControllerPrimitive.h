// Hardware-timed single-point analog output of a Tarvel board. The chip's out-timer paces the updates
// (status-push group 1 of the chip's manager, as on every AO block), but the values of an update go,
// one 16-bit sample per channel, into the board FPGA's sample FIFO. The FPGA flips bit 0 of the first
// entry word of group 1 of its own status-push memory at each update it performs; the primitive
// follows that bit to tell whether the previous write's update has been performed.
//
// An update goes into the FIFO whole or not at all: the time-out and cancel are judged once before
// its first register write. The primitive holds at most one reference on the FPGA's group 1, from
// commit to uncommit.
#pragma once

#include "broker/brokerClass.h"
#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tAO.gen.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelStatusPushHelper.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tTarvelAO_HWTSPControllerPrimitive : public tKDX3OutputHWTSPControllerPrimitive {
public:
    QX_BROKER_CLASS(tTarvelAO_HWTSPControllerPrimitive, tKDX3OutputHWTSPControllerPrimitive)

    static constexpr std::uint32_t kStatusPushGroup = 1;
    // The FPGA's DACs: one sample each per update.
    static constexpr std::uint32_t kChannels = 64;

    // For the broker's factory: defaults only (no controller, no helper, null collaborators).
    tTarvelAO_HWTSPControllerPrimitive();
    // The base on the chip's group 1; then the helper over the first entry word of the FPGA's group 1
    // (a helper that cannot be allocated is -50352). A missing AO map, FPGA map or wrapper is -50004.
    tTarvelAO_HWTSPControllerPrimitive(iKDX3OutputTimingControllerPrimitive* timingController,
                                       nQXKDX3100::tOutTimer* outTimer, nQXKDX3100::tAO* ao,
                                       nQXKDX3100::tStatusPushMemoryManager* statusPush,
                                       nQXVEXORLP100::tTarvel* tarvelMap,
                                       tRefCountingStatusPushMemManagerWrapper* statusPushWrapper, tStatus2& status);
    ~tTarvelAO_HWTSPControllerPrimitive() override;

    // One update (count 1) of one sample per channel, with a time-out in milliseconds. Count 0 writes
    // nothing and answers 0; 2 or more -209815. When the previous update was performed, the 0-write to
    // the chip's channel 0 comes first and the samples follow; else a late report (past the late-check
    // start), the samples, the wait for the update, and the 0-write. 1 when the samples were written;
    // a time-out -200474, a cancel the kept hardware error or -88709.
    std::uint32_t write(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;
    // More than 64 channels -50150 before anything; then the base commit, the reference on the FPGA's
    // group 1 (taken once), its forced push awaited (100 ms); a failure is undone by uncommit on a
    // fresh status. The followed bit is bit 0, expected its value now.
    void commit(tStatus2& status) override;
    // Gives back the reference held, then the base uncommit; no channels.
    void uncommit(tStatus2& status) override;

    std::uint32_t getChannelCount() const { return channelCount_; }
    bool holdsReference() const { return holdsReference_; }
    tTarvelStatusPushHelper* getStatusPushHelper() const { return statusPushHelper_; }

private:
    bool hasCollaborators(tStatus2& status) const;
    // Channel 0's 0-write to the chip, and the samples to the FPGA's FIFO.
    void writeChannelZero(tStatus2& status);
    void writeSamples(const std::uint16_t* values, tStatus2& status);

    nQXKDX3100::tAO* ao_;
    nQXKDX3100::tAO::tAO_Direct_Data_t* channelZeroRegister_;
    const std::int32_t* pushedWord_;
    std::uint32_t channelCount_;
    tTarvelStatusPushHelper::tSpinTimer updateTimer_;
    nQXVEXORLP100::tDirectDataRegMap* sampleFifoMap_;
    nQXVEXORLP100::tTarvel* tarvelMap_;
    tRefCountingStatusPushMemManagerWrapper* statusPushWrapper_;
    tTarvelStatusPushHelper* statusPushHelper_;  // owned
    bool holdsReference_;
};

}  // namespace nQXVEXOP100
