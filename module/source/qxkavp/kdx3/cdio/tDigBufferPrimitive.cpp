#include "source/qxkavp/kdx3/cdio/tDigBufferPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tDigBufferPrimitive");
constexpr std::uint32_t kNoMemoryLine = 24;

}  // namespace

tDigBufferPrimitive::tDigBufferPrimitive(std::uint32_t size, nQXHLOG100::tStatus2& status)
    : buffer_(nullptr), size_(0) {
    if (status.isFatal()) return;
    buffer_ = static_cast<std::uint8_t*>(_memNewUsingCRT(size, 4, nullptr));
    if (buffer_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kNoMemoryLine);
        return;
    }
    size_ = size;
}

tDigBufferPrimitive::~tDigBufferPrimitive() { _memDelete(buffer_); }

std::uint8_t* tDigBufferPrimitive::getBuffer(std::uint32_t offset) {
    if (buffer_ == nullptr || offset > size_) return nullptr;
    return buffer_ + offset;
}

}  // namespace nQXVEXOP100
