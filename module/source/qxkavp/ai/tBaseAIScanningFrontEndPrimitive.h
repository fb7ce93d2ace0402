// The analog-input scanning front end of a board, family-independent part: its own copy of the channel
// list (the channels one scan converts, each with its range and its two input terminals), the
// front-end capabilities of the catalog row that turn a range into register codes, and the life-cycle
// state. The supervisor hands it the list, may change one channel's range or terminals, and drives
// the life cycle; the families program the hardware (commit, arm, disarm, uncommit).
//
// Every operation takes its status last and does nothing when the status already holds an error.
#pragma once

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"
#include "source/qxkavp/tPrimitiveState.h"
#include "source/qxkavr/settings/tAIScanningFrontEndConfigList.h"
#include "qxkavrlp/tAIFrontEndCaps.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tBaseAIScanningFrontEndPrimitive {
    QX_CLASS_IDENTITY(tBaseAIScanningFrontEndPrimitive)
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tChannelList = nQXVEXOR100::tAIScanningFrontEndConfigList;
    using tFrontEndCaps = nQXVEXORLP100::tAIFrontEndCaps;

    // Broker construction: no caps, state 5 (not usable).
    tBaseAIScanningFrontEndPrimitive();
    // An empty list, then state 1 unless the status holds an error.
    tBaseAIScanningFrontEndPrimitive(const tFrontEndCaps* caps, tStatus2& status);
    tBaseAIScanningFrontEndPrimitive(const tBaseAIScanningFrontEndPrimitive&) = delete;
    tBaseAIScanningFrontEndPrimitive& operator=(const tBaseAIScanningFrontEndPrimitive&) = delete;
    virtual ~tBaseAIScanningFrontEndPrimitive();

    // A copy of the list replaces the stored one, whatever its allocation gave (-50352 when the given
    // list or the copy lacks storage; a failure of an earlier copy does not count); state 1.
    virtual void setConfiguration(const tChannelList& list, tStatus2& status);
    virtual void auxOperation5(tStatus2& status) = 0;
    // The mode is passed by the supervisors and read by no front end.
    virtual void commit(tStatus2& status, std::uint32_t mode) = 0;
    virtual void auxOperation7(tStatus2& status) = 0;
    virtual void arm(tStatus2& status) = 0;
    // A front end starts and stops nothing: -50256.
    virtual void start(tStatus2& status);
    virtual void stop(tStatus2& status);
    virtual void disarm(tStatus2& status) = 0;
    virtual void auxOperation12(tStatus2& status) = 0;
    virtual void uncommit(tStatus2& status) = 0;
    virtual void auxOperation14(tStatus2& status) = 0;
    // Stores the caps (not owned; constant catalog data), checks the list, state 1.
    virtual void setFrontEndCaps(const tFrontEndCaps* caps, tStatus2& status);
    virtual void auxOperation16(std::uint32_t argument, tStatus2& status);
    // States 1 to 4 with caps; the families add their collaborators.
    virtual bool isUsable() const;

    // Change one channel of the stored list; the new values reach the hardware at the next
    // programming, the state stays. -50352 when the list lacks storage, -50150 for an index beyond it.
    void setChannelInterval(std::uint32_t index, const nQXVEXORLP100::tInterval* range, tStatus2& status);
    void setChannelTerminal(std::uint32_t index, std::int32_t positive, std::int32_t negative, tStatus2& status);

    const tFrontEndCaps* getFrontEndCaps() const { return caps_; }
    const tChannelList& getChannelList() const { return list_; }
    std::uint32_t getState() const { return state_.getState(); }

protected:
    // Whether the stored list, or a storage of one of its entries, failed to allocate.
    bool listLacksStorage() const { return list_.anyAllocationFailed(); }
    // What every front end reports for an operation it does not support: -50256 from the file at the
    // line, unless the status already holds an error.
    static void refuse(const nQXQuarl000::tReportSource& file, std::uint32_t line, tStatus2& status);

    const tFrontEndCaps* caps_;
    tChannelList list_;
    tPrimitiveState state_;

private:
    // -50352 at the line when the stored list lacks storage; whether it does.
    bool checkList(tStatus2& status, std::uint32_t line) const;
    // The entry to change, or null with the setter's report.
    tAIScanningFrontEndConfig* entryToChange(std::uint32_t index, std::uint32_t storageLine, std::uint32_t indexLine,
                                             tStatus2& status);
};

}  // namespace nQXVEXOP100
