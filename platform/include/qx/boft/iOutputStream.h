// Stream library: the write face of an output primitive (a FIFO transfer, a software-timed output,
// a hardware-timed single-point primitive). A broker object: tObject is its virtual base.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tObject.h>

#include <cstdint>

namespace nQXBOFT100 {

class iOutputStream : public virtual nQXVUX100::tObject {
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

    ~iOutputStream() override = default;

    // Writes count updates from data within the time-out (milliseconds, 0xFFFFFFFF: none) and returns
    // how many it wrote. What one update holds is the implementation's (one sample per channel of its
    // order, one port word); the fourth argument is not read by any implementation.
    virtual std::uint32_t write(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                                nQXHLOG100::tStatus2& status) = 0;
    // The library's second write entry, with the same arguments; the primitives of this system refuse
    // it (-200454).
    virtual std::uint32_t writeSecond(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                                      nQXHLOG100::tStatus2& status) = 0;

protected:
    iOutputStream() = default;
};

// A working stream over memory the caller owns: each update is updateBytes bytes, copied in order
// into the next free place. What does not fit is not taken: the write returns the updates that fit
// and reports -50150. A null data pointer with a count reports -50004; the time-out is not needed, as
// the memory never makes a writer wait. The second entry is refused as the system's primitives do.
class tMemoryOutputStream : public iOutputStream {
public:
    tMemoryOutputStream(void* memory, std::uint32_t updateBytes, std::uint32_t capacity);

    std::uint32_t write(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                        nQXHLOG100::tStatus2& status) override;
    std::uint32_t writeSecond(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                              nQXHLOG100::tStatus2& status) override;
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    std::uint32_t updatesWritten() const { return written_; }
    // Starts over at the beginning of the memory.
    void rewind() { written_ = 0; }

private:
    unsigned char* memory_;
    std::uint32_t updateBytes_;
    std::uint32_t capacity_;
    std::uint32_t written_ = 0;
};

}  // namespace nQXBOFT100
