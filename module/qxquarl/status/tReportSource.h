// The source path a file's reports carry. Each reporting file holds one as a constant,
//     constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tBusInterface");
// and reports in one line with the line its report is known by:
//     kSource.report(status, -50003, 161);
// Every report carries the component "qxvexork" and follows the merge rule of its status kind.
#pragma once

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tMergeRule.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusOps.h"
#include "qxquarl/status/tStatusRef.h"

#include <cstdint>

namespace nQXQuarl000 {

class tReportSource {
public:
    constexpr explicit tReportSource(const char* path) : path_(path) {}

    constexpr const char* getPath() const { return path_; }

    // Each returns true when the code was stored.
    bool report(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) const {
        return tStatusOps<nQXHLOG100::tStatus2>::setCode(status, code, kComponentName, path_, line);
    }
    // Register maps pass their status as a pointer that may be null: then nothing is reported.
    bool report(nQXHLOG100::tStatus2* status, std::int32_t code, std::uint32_t line) const {
        return status != nullptr && report(*status, code, line);
    }
    // The store keeps its own copy of the description.
    bool report(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line,
                const nQXHLOG100::tStatus2Description& description) const {
        if (!mayStoreCode(status.code, code)) return false;
        return status.setCodeAndDescription(code, &description, kComponentName, path_, line) == 0;
    }
    bool report(const tStatusRef& status, std::int32_t code, std::uint32_t line) const {
        return status.setCode(code, kComponentName, path_, line);
    }
    bool report(nQXVEXOR100::nQXADUBS100::tStatus& status, std::int32_t code, std::uint32_t line) const {
        return status.setCode(code, kComponentName, path_, line);
    }

private:
    const char* path_;
};

}  // namespace nQXQuarl000
