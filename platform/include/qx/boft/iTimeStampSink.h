// Stream library: where a reading primitive leaves the time stamps of what it read: the time of the
// first sample (system time, qx/dub/sysInfo.h) and the interval between samples, both signed 128-bit
// fixed-point values with 64 fraction bits.
#pragma once

#include <qx/dub/sysInfo.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXBOFT100 {

class iTimeStampSink {
public:
    static void* ___classID;

    // Slots 0, 1: the sink's class-identity casts; 2, 3: the destructors.
    virtual void* ___TEXHUNDynamicCast(void* const* classID) { return classID == &___classID ? this : nullptr; }
    virtual const void* ___TEXHUNDynamicCast(void* const* classID) const {
        return classID == &___classID ? this : nullptr;
    }
    virtual ~iTimeStampSink() = default;
    // Slot 4
    virtual void setFirstSampleTime(const tDUBTime128* time, nQXHLOG100::tStatus2& status) = 0;
    // Slot 5
    virtual void setSampleInterval(const tDUBTime128* interval, nQXHLOG100::tStatus2& status) = 0;
};

// The sink a framework caller hands in: it keeps the last values it was given. Each operation does
// nothing when the status holds an error; a null value reports -50004.
class tTimeStampSink : public iTimeStampSink {
public:
    void setFirstSampleTime(const tDUBTime128* time, nQXHLOG100::tStatus2& status) override;
    void setSampleInterval(const tDUBTime128* interval, nQXHLOG100::tStatus2& status) override;

    const tDUBTime128& getFirstSampleTime() const { return firstSampleTime_; }
    const tDUBTime128& getSampleInterval() const { return sampleInterval_; }
    // Successful calls of each operation.
    std::uint32_t timeCalls() const { return timeCalls_; }
    std::uint32_t intervalCalls() const { return intervalCalls_; }

private:
    tDUBTime128 firstSampleTime_{0, 0};
    tDUBTime128 sampleInterval_{0, 0};
    std::uint32_t timeCalls_ = 0;
    std::uint32_t intervalCalls_ = 0;
};

}  // namespace nQXBOFT100
