// The report a status holds, as a test states it: code, source file and line (empty and 0 when the
// status carries no location), comparable in one expectation.
#pragma once

#include <qx/hlog/tStatus2.h>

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

}  // namespace qxtest
