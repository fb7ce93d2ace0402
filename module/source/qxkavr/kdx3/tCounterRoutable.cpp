#include "source/qxkavr/kdx3/tCounterRoutable.h"

#include "source/qxkavr/kdx3/connectEach.h"
#include "source/qxkavr/kdx3/mapRoutable.h"

#include <qx/dub/memory.h>

namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kMapSource("qxkdx3/tCounter");
constexpr std::uint32_t kNoRegisterLine = 321;
}  // namespace

// The builder reports a failed allocation with its own line; this leaves the allocator's code.
void* tCounterRoutable::operator new(std::size_t size, tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(size, 0, &code);
    if (memory == nullptr) nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : nQXQuarl000::nStatusCode::kOutOfMemory);
    return memory;
}

void tCounterRoutable::operator delete(void* memory) noexcept { _memDelete(memory); }

void tCounterRoutable::connect(std::uint32_t code, std::uint32_t source, tStatus2& status) {
    if (status.isFatal()) return;
    if (map_ == nullptr) {
        kMapSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, kNoRegisterLine);
        return;
    }
    writeRoutedField(*map_, code, source, status, kMapSource, kNoRegisterLine);
}

void tCounterRoutable::connectAll(const nQXGOX210::tRoutePair* pairs, std::uint32_t count, tStatus2& status) {
    connectEach(*this, pairs, count, status);
}

void tCounterRoutable::commit(tStatus2& status) {
    if (status.isFatal() || map_ == nullptr || map_->accessor == nullptr) return;
    map_->accessor->flush();
}

}  // namespace nQXVEXOR100
