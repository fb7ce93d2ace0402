// The check of a digital primitive's watchdog and line-use refusals: the report, and a status
// description that names the device (its GUID under the device usage) and nothing else.
#pragma once

#include "support/tReport.h"

#include <qx/brun/tUsageType.h>
#include <qx/hlog/reportables.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {

inline void expectDeviceReport(const nQXHLOG100::tStatus2& status, std::int32_t code, const char* file,
                               std::uint32_t line, const nQXVUX100::tGUID& device) {
    expectReport(status, code, file, line);
    ASSERT_NE(status.description, nullptr);
    EXPECT_EQ(status.description->getReportableCount(), 1u);
    nQXHLOG100::tStatus2 own;
    nQXHLOG100::tStatus2Description expected;
    expected.addReportable(nQXBRUN100::kUsageDeviceGUID, nQXHLOG100::tGUIDReportable(device, own), own);
    char got[256] = {}, want[256] = {};
    status.description->describe(got, sizeof got);
    expected.describe(want, sizeof want);
    EXPECT_STREQ(got, want);
}

}  // namespace qxtest
