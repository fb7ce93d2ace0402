// Operations handed a status that already holds an error, each named for the trace: every one must
// keep the error, and what it must leave as it was is checked after each.
#pragma once

#include "support/makeFailed.h"

#include <qx/hlog/tStatus2.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace qxtest {

struct tIncomingErrorCall {
    const char* name;
    std::function<void(nQXHLOG100::tStatus2&)> call;
};

// Each call entered with the incoming error keeps it; `unchanged` then checks what must not move.
inline void expectEachKeepsTheIncomingError(std::initializer_list<tIncomingErrorCall> calls,
                                            const std::function<void()>& unchanged) {
    for (const tIncomingErrorCall& c : calls) {
        SCOPED_TRACE(c.name);
        nQXHLOG100::tStatus2 failed;
        makeFailed(failed);
        c.call(failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
        unchanged();
    }
}

}  // namespace qxtest
