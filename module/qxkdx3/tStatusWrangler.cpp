/*
 * Folds the private record into an optional target and reports whether an error stands.
 */
#include "qxkdx3/tStatusWrangler.h"

namespace nQXKDX3100 {

bool tStatusWrangler::merge() {
    if (target_ == nullptr) return record_.isFatal();
    nQXVEXOR100::nQXADUBS100::convertToStatus2(record_, *target_);
    return target_->isFatal();
}

}  // namespace nQXKDX3100
