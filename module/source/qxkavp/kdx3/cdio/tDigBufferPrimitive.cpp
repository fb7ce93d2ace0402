/*
 * Allocates one fixed-size byte buffer at construction, hands out pointers into it by offset, and
 * frees it with the object, so those pointers must not outlive it.
 */
#include "source/qxkavp/kdx3/cdio/tDigBufferPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tDigBufferPrimitive");
constexpr std::uint32_t kNoMemoryLine = 24;

}  // namespace

tDigBufferPrimitive::tDigBufferPrimitive(std::uint32_t size, nQXHLOG100::tStatus2& status)
    : buffer_(nullptr), size_(0) {
    buffer_ = static_cast<std::uint8_t*>(allocateOrReport(size, 4, status, kSource, kNoMemoryLine));
    // The size is taken over only with a buffer, so getSize() answers 0 after a failed allocation.
    if (buffer_ != nullptr) size_ = size;
}

tDigBufferPrimitive::~tDigBufferPrimitive() { _memDelete(buffer_); }

std::uint8_t* tDigBufferPrimitive::getBuffer(std::uint32_t offset) {
    if (buffer_ == nullptr || offset > size_) return nullptr;
    return buffer_ + offset;
}

}  // namespace nQXVEXOP100
