// Reports carry the component "qxvexork", the reporting file's source path and the given line.
#include "support/tBenchTest.h"

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusRef.h"

#include <cstdio>
#include <string>

namespace {

using nQXHLOG100::tStatus2;
using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
using tReports = qxtest::tBenchTest;

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tBusInterface");
static_assert(kSource.getPath()[0] == 'q', "a report source is constant data");

// Gives a fixed text, so the tests can recognise the description after it was copied into a
// status.
class tNoteDescription : public nQXHLOG100::tStatus2Description {
public:
    tStatus2Description* clone() const override { return new tNoteDescription(*this); }
    // Returns what snprintf returns: the length of the full text, 11, even if the buffer is too
    // small for it.
    std::int32_t describe(char* buffer, std::size_t size) const override {
        return std::snprintf(buffer, size, "device GUID");
    }
};

TEST_F(tReports, EachStatusKindTakesComponentPathAndLine) {
    tStatus2 status;
    // The result tells whether the status took the report: true here, and false for the next one,
    // which finds an error already present.
    EXPECT_TRUE(kSource.report(status, -50003, 161));
    EXPECT_FALSE(kSource.report(status, -50005, 170));  // the first error stays
    tStatus2 viaPointer;
    EXPECT_TRUE(kSource.report(&viaPointer, +50202, 62));
    // A null status is accepted and yields false. The cast is needed to select the pointer
    // overload.
    EXPECT_FALSE(kSource.report(static_cast<tStatus2*>(nullptr), -50003, 161));
    tALStatus record(tALStatus::kExtended);
    EXPECT_TRUE(kSource.report(record, -52000, 594));
    int code = 0;
    EXPECT_TRUE(kSource.report(code, -50150, 185));  // through a handle over the plain code

    struct tCase {
        nQXQuarl000::tStatusRef handle;
        std::int32_t code;
        std::uint32_t line;
    };
    const tCase cases[] = {{status, -50003, 161}, {viaPointer, +50202, 62}, {record, -52000, 594}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.handle.getCode(), c.code);
        EXPECT_STREQ(c.handle.getComponentName(), "qxvexork");
        EXPECT_STREQ(c.handle.getFileName(), "qxkdx3/tBusInterface");
        EXPECT_EQ(c.handle.getLineNumber(), c.line);
    }
    // A plain integer keeps the code alone, so it is checked apart from the rows with a location.
    EXPECT_EQ(code, -50150);
}

TEST_F(tReports, ADescriptionIsCopiedWithTheReport) {
    const auto live = qxbench::liveAllocations();
    {
        tStatus2 status;
        {
            // The description dies with this inner block, before the text is produced, so the
            // status must hold its own clone by then.
            const tNoteDescription description;
            EXPECT_TRUE(kSource.report(status, -50004, 647, description));
            EXPECT_FALSE(kSource.report(status, -50150, 185, description));
        }
        ASSERT_NE(status.description, nullptr);
        char text[64];
        status.toString(text, sizeof text);
        EXPECT_EQ(std::string(text), "-50004 (qxvexork, qxkdx3/tBusInterface:647) device GUID");
    }
    // Counted after the status is gone: its clone must be freed, and the refused second report
    // must not have left one behind.
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
