// The report a status holds, as a test states it: code, source file and line (empty and 0 when the
// status carries no location), comparable in one expectation; and the checks of a report that every
// suite shares.
#pragma once

#include "qxadub/protons/status/tStatus.h"

#include <qx/hlog/tStatus2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace qxtest {

struct tReport {
    std::int32_t code;
    std::string file;
    std::uint32_t line;
    bool operator==(const tReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const tReport& r) {
    return out << r.code << " at " << (r.file.empty() ? "(no file)" : r.file) << ":" << r.line;
}

inline tReport reportOf(const nQXHLOG100::tStatus2& status) {
    if (status.description == nullptr) return {status.getCode(), "", 0};
    return {status.getCode(), status.description->getFileName(), status.description->getLineNumber()};
}

// A status without any report.
inline const tReport kClean{0, "", 0};
// The time-out of the chip library's polling wait.
inline const tReport kPollingTimeout{-50152, "qxkdx3/tHardwarePollingTimer", 62};

// The component every report of the system carries.
inline constexpr const char* kComponent = "qxvexork";

// The status holds this report, and it is the system's own: a located report carries its component.
inline void expectReport(const nQXHLOG100::tStatus2& status, std::int32_t code, const char* file,
                         std::uint32_t line) {
    EXPECT_EQ(reportOf(status), (tReport{code, file, line}));
    if (status.description != nullptr) {
        EXPECT_STREQ(status.description->getComponentName(), kComponent);
    }
}

// The same for a record of the abstraction layer, which keeps its location in its extended form.
inline void expectReport(const nQXVEXOR100::nQXADUBS100::tStatus& status, std::int64_t code, const char* file,
                         std::uint64_t line) {
    EXPECT_EQ(status.code, code);
    EXPECT_STREQ(status.getFileName(), file);
    EXPECT_EQ(status.getLineNumber(), line);
    EXPECT_STREQ(status.getComponentName(), kComponent);
}

// Only the code and the source file, where a test leaves the line open.
inline void expectReportFrom(const nQXHLOG100::tStatus2& status, std::int32_t code, const char* file) {
    EXPECT_EQ(status.getCode(), code);
    ASSERT_NE(status.description, nullptr);
    EXPECT_STREQ(status.description->getFileName(), file);
}

}  // namespace qxtest
