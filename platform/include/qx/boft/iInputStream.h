// Stream library: the read face of an input primitive (a software-timed transfer, change detection,
// a hardware-timed single-point primitive). A broker object: tObject is its virtual base.
#pragma once

#include <qx/boft/iTimeStampSink.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tObject.h>

#include <cstdint>

namespace nQXBOFT100 {

class iInputStream : public virtual nQXVUX100::tObject {
public:
    static void* ___classID;

    // The stream's own identity, else tObject's. A derived class that does not know an identity asks
    // this, by name, as its last step.
    void* ___TEXHUNCast(void* const* classID) {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNCast(void* const* classID) const {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    void* ___TEXHUNDynamicCast(void* const* classID) override { return ___TEXHUNCast(classID); }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override { return ___TEXHUNCast(classID); }

    ~iInputStream() override = default;

    // Reads up to count items into buffer within the time-out (milliseconds, 0xFFFFFFFF: none) and
    // returns how many it read. The fourth argument is the implementation's (a byte mask, or unused);
    // with a sink, the implementation leaves the time stamps of what it read there.
    virtual std::uint32_t read(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                               iTimeStampSink* sink, nQXHLOG100::tStatus2& status) = 0;
    // The library's second read entry, with the same arguments; the primitives of this system refuse it.
    virtual std::uint32_t readSecond(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                                     iTimeStampSink* sink, nQXHLOG100::tStatus2& status) = 0;

protected:
    iInputStream() = default;
};

}  // namespace nQXBOFT100
