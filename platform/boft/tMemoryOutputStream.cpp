/*
 * Appends fixed-size updates to a memory block given by the caller until its capacity is used up.
 * Errors go into the caller's status, and a status already fatal makes a call return 0 without
 * doing anything.
 */
#include "../statusCodes.h"

#include <qx/boft/iOutputStream.h>

#include <cstring>

namespace nQXBOFT100 {

namespace {

void report(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) {
    nQXHLOG100::tStatus2::_setCode(&status, code, "boft", "boft/tMemoryOutputStream", line, nullptr);
}

}  // namespace

// A null block gets capacity 0, so a later write of data takes nothing and reports
// kInvalidArgument.
tMemoryOutputStream::tMemoryOutputStream(void* memory, std::uint32_t updateBytes, std::uint32_t capacity)
    : memory_(static_cast<unsigned char*>(memory)), updateBytes_(updateBytes),
      capacity_(memory == nullptr ? 0 : capacity) {}

std::uint32_t tMemoryOutputStream::write(std::uint32_t count, std::uint32_t, const void* data, const void*,
                                         nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || count == 0) return 0;
    if (data == nullptr) {
        report(status, qxstatus::kNullArgument, __LINE__);
        return 0;
    }
    // written_ never passes capacity_, so this cannot wrap. With capacity 10, 8 written and count
    // 5, two updates are copied, 2 is returned and the shortfall is reported.
    const std::uint32_t room = capacity_ - written_;
    const std::uint32_t taken = count < room ? count : room;
    std::memcpy(memory_ + std::size_t{written_} * updateBytes_, data, std::size_t{taken} * updateBytes_);
    written_ += taken;
    if (taken < count) report(status, qxstatus::kInvalidArgument, __LINE__);
    return taken;
}

std::uint32_t tMemoryOutputStream::writeSecond(std::uint32_t, std::uint32_t, const void*, const void*,
                                               nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return 0;
    report(status, qxstatus::kOutputStreamOperationNotSupported, __LINE__);
    return 0;
}

}  // namespace nQXBOFT100
