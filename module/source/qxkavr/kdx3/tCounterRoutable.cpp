#include "source/qxkavr/kdx3/tCounterRoutable.h"

#include "source/qxkavr/kdx3/connectEach.h"
#include "source/qxkavr/kdx3/mapRoutable.h"

namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kMapSource("qxkdx3/tCounter");
constexpr std::uint32_t kNoRegisterLine = 321;
}  // namespace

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
