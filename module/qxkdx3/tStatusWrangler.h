// Carries the report of abstraction-layer calls, made into their own status record, over to a tStatus2.
#pragma once

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tStatus2.h"

namespace nQXKDX3100 {

class tStatusWrangler {
public:
    // The record is of the code-only form unless an extended one is asked for; the target may be null.
    explicit tStatusWrangler(nQXHLOG100::tStatus2* target) : target_(target) {}
    tStatusWrangler(nQXHLOG100::tStatus2* target, nQXVEXOR100::nQXADUBS100::tStatus::tExtended extended)
        : target_(target), record_(extended) {}
    tStatusWrangler(const tStatusWrangler&) = delete;
    tStatusWrangler& operator=(const tStatusWrangler&) = delete;

    // What the abstraction-layer calls report into.
    nQXVEXOR100::nQXADUBS100::tStatus& record() { return record_; }

    // Merges the record into the target under the merge rule (a code-only record brings no component,
    // file or line) and tells whether the target then holds an error. Callers that only hand the
    // record over call merge(); isFatal() is the same merge, asked as a question.
    bool merge();
    bool isFatal() { return merge(); }

private:
    nQXHLOG100::tStatus2* target_;
    nQXVEXOR100::nQXADUBS100::tStatus record_;
};

}  // namespace nQXKDX3100
