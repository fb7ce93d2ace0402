// A writer that appends to its own growable array, the abstraction layer's vector.
#pragma once

#include "qxadub/protons/containers/tVector.h"
#include "qxadub/protons/serialization/containerStatus.h"

namespace nQXVEXOR100::nQXADUB000 {

template <typename T> class tGrowableArrayWriter {
public:
    // Grows the array by one element and stores value there; reports -52000 when the array's
    // failure flag is set afterwards. The status is not looked at first: the caller decides that.
    void write(T value, nQXADUBS100::tStatus& status) {
        const std::size_t size = array_.size();
        array_._insert(size, 1);
        if (array_.size() > size) array_.data()[size] = value;
        if (array_.allocationFailed()) reportContainerFailure(status);
    }

    // What was written.
    const tVector<T>& getArray() const { return array_; }

private:
    tVector<T> array_;
};

}  // namespace nQXVEXOR100::nQXADUB000
