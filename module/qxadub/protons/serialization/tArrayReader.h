// A reader over a caller's array: {data, size, position}. The end of the data is reported as the
// warning +52012, after which nothing more is read on that status.
#pragma once

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

// True once the status holds an error or the end of the stream: reads then take nothing.
inline bool stopsReading(const nQXADUBS100::tStatus& status) {
    return status.code < 0 || status.code == nQXQuarl000::nStatusCode::kALEndOfStream;
}

template <typename T> class tArrayReader {
public:
    tArrayReader(const T* data, std::uint64_t size) : data_(data), size_(size), position_(0) {}

    // Takes the element at the position into value and advances. Nothing is taken once the status
    // stops reading; at the end of the data value stays as it was and the end is reported.
    void read(T& value, nQXADUBS100::tStatus& status) {
        if (stopsReading(status)) return;
        if (position_ < size_) {
            value = data_[position_++];
            return;
        }
        reportEnd(status);
    }

    // Whether count more elements are there. When they are not, the rest of the data is passed over
    // and the end is reported, as a read that runs out would: nothing beyond the data is promised.
    bool ensureAvailable(std::uint64_t count, nQXADUBS100::tStatus& status) {
        if (stopsReading(status)) return false;
        if (count <= size_ - position_) return true;
        position_ = size_;
        reportEnd(status);
        return false;
    }

    std::uint64_t getPosition() const { return position_; }
    std::uint64_t getSize() const { return size_; }

private:
    static void reportEnd(nQXADUBS100::tStatus& status) {
        constexpr ::nQXQuarl000::tReportSource kSource("qxadub/protons/serialization/tArrayReader");
        kSource.report(status, nQXQuarl000::nStatusCode::kALEndOfStream, 143);
    }

    const T* data_;
    std::uint64_t size_;
    std::uint64_t position_;
};

}  // namespace nQXVEXOR100::nQXADUB000
