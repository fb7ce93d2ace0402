// Status descriptions: what they add, how a status shows and copies them, and where their own
// failures go.
#include "tRuntimeTest.h"

#include "qxquarl/status/tStatus2.h"
#include "qxyorrel/status/tConflictingAttributesStatusDescription.h"
#include "qxyorrel/status/tDeviceGUIDStatusDescriptionISRSafe.h"
#include "qxyorrel/status/tGenericStatusDescription.h"

#include <cstring>
#include <cwchar>
#include <functional>
#include <string>

namespace {

using nQXHLOG100::tStatus2;
using nQXHLOG100::tStatus2Description;
using nQXVEXOR100::nQXADUB000::tString;
using nQXVEXOR100::nQXADUB000::tWString;
using nQXYORREL_1_0::tConflictingAttributesStatusDescription;
using nQXYORREL_1_0::tDeviceGUIDStatusDescriptionISRSafe;
using nQXYORREL_1_0::tGenericStatusDescription;

// Text of the GUID built by deviceGUID(): its bytes 0 to 15 appear in storage order, with no group
// swapped.
constexpr char kGUIDText[] = "{00010203-0405-0607-0809-0a0b0c0d0e0f}";

nQXVUX100::tGUID deviceGUID() {
    std::uint8_t bytes[nQXVUX100::tGUID::kSize];
    for (std::uint8_t i = 0; i < sizeof bytes; ++i) bytes[i] = i;
    return nQXVUX100::tGUID(bytes);
}

// The buffer is not initialised, so describe must write a terminator even when there is nothing to
// show; the empty description below depends on that.
std::string describe(const tStatus2Description& description) {
    char text[256];
    description.describe(text, sizeof text);
    return text;
}

// Larger than the buffer in describe, because the code and the place come before the description's
// text.
std::string textOf(const tStatus2& status) {
    char text[320];
    status.toString(text, sizeof text);
    return text;
}

// The string is built from a begin and an end pointer, without the terminator, so "" gives an
// empty range.
struct tNarrow : tString {
    explicit tNarrow(const char* text) : tString(text, text + std::strlen(text)) {}
};

struct tWide : tWString {
    explicit tWide(const wchar_t* text) : tWString(text, text + std::wcslen(text)) {}
};

using tDescriptions = qxtest::tRuntimeTest;

// Repeated sets under one usage add entries instead of replacing them, and an empty text still
// counts as one: one GUID and two texts make 3.
TEST_F(tDescriptions, AGenericDescriptionKeepsGUIDsAndTextsInOrder) {
    tGenericStatusDescription description;
    EXPECT_EQ(description.getReportableCount(), 0u);
    EXPECT_EQ(describe(description), "");
    description.set(nQXBRUN100::kUsageDeviceGUID, deviceGUID());
    description.set(nQXBRUN100::kUsageText, tNarrow("line0"));
    description.set(nQXBRUN100::kUsageText, tNarrow(""));  // one empty text
    EXPECT_EQ(description.getReportableCount(), 3u);
    EXPECT_EQ(describe(description), std::string("device GUID: ") + kGUIDText + "; text: line0; text: ");
}

TEST_F(tDescriptions, ConflictingAttributesAddTheIdentifierThenTheValue) {
    struct tCase {
        const char* what;
        std::function<void(tConflictingAttributesStatusDescription&)> set;
        const char* text;
    };
    // The uint64 case is 2^40 - 1, or 1099511627775, which does not fit into 32 bits, so a
    // shortened value would show in the text.
    const tCase cases[] = {
        {"uint32", [](auto& d) { d.set(7u, std::uint32_t{5}); }, "attribute: 7; value: 5"},
        {"uint64", [](auto& d) { d.set(8u, std::uint64_t{0xFFFFFFFFFF}); }, "attribute: 8; value: 1099511627775"},
        {"wide string", [](auto& d) { d.set(9u, tWide(L"on")); }, "attribute: 9; value: on"},
        {"enumerated", [](auto& d) { d.set(10u, nQXHLOG100::tEnumPropertyValue{-3}); }, "attribute: 10; value: -3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tConflictingAttributesStatusDescription description;
        EXPECT_TRUE(description.isNotFatal());
        EXPECT_EQ(description.getStatus().code, 0);
        EXPECT_EQ(description.getReportableCount(), 0u);
        c.set(description);
        EXPECT_TRUE(description.isNotFatal());
        EXPECT_EQ(description.getReportableCount(), 2u);
        EXPECT_EQ(describe(description), c.text);
        // Dropping the entries brings the count back from 2 to 0, the state in which the object
        // was created.
        description.reset();
        EXPECT_EQ(description.getReportableCount(), 0u);
    }
}

TEST_F(tDescriptions, AStatusShowsItsDescriptionAndEveryCopyIsItsOwn) {
    tGenericStatusDescription generic;
    generic.set(nQXBRUN100::kUsageDeviceGUID, deviceGUID());
    const tDeviceGUIDStatusDescriptionISRSafe isrSafe(deviceGUID());
    // The text has the code first, then component, file and line in brackets, then what the
    // description adds.
    const std::string expected = std::string("-50103 (qxvexork, qxkavp/tFoo:12) device GUID: ") + kGUIDText;
    // Both kinds go through the base pointer, so storing one has to copy it by its real type.
    const tStatus2Description* descriptions[] = {&generic, &isrSafe};
    for (const tStatus2Description* description : descriptions) {
        tStatus2 first;
        // The return value is separate from the stored code: 0 is expected here while the status
        // takes -50103.
        EXPECT_EQ(first.setCodeAndDescription(-50103, description, "qxvexork", "qxkavp/tFoo", 12), 0);
        EXPECT_EQ(textOf(first), expected);
        tStatus2 second;
        second.assign(first);
        ASSERT_NE(second.description, nullptr);
        EXPECT_NE(second.description, first.description);
        // The source is cleared before the copy is read, so a copy that merely shared the
        // description would not pass. The third status repeats this with a copy of a copy.
        first.clear();
        EXPECT_EQ(textOf(second), expected);
        tStatus2 third;
        third.assign(second);
        second.clear();
        EXPECT_EQ(textOf(third), expected);
    }
    // The description the caller built stays as it was.
    EXPECT_EQ(generic.getReportableCount(), 1u);
}

TEST_F(tDescriptions, AnInterruptSafeDescriptionAllocatesNothingUntilStored) {
    qxbench::failNthAllocation(1000);  // counts only
    {
        // The inner scope ends the description's life before the count is read, so its destructor
        // is covered as well.
        const tDeviceGUIDStatusDescriptionISRSafe description(deviceGUID());
        EXPECT_EQ(describe(description), std::string("device GUID: ") + kGUIDText);
    }
    EXPECT_EQ(qxbench::allocationAttempts(), 0u);
}

TEST_F(tDescriptions, FailuresGoToTheInternalStatusAndStopLaterSets) {
    // Allocations of set(id, uint32): 1 the identifier's copy, 2 its entry; 3 the value vector;
    // 4 the value's copy, 5 the copy's vector, 6 its entry.
    struct tCase {
        // Counted from 1, starting at the moment the fault is armed.
        std::uint64_t failing;
        const char* file;    // null: a bare code
        std::uint32_t line;  // 0: not fixed
        // Reportables left after the failure. The identifier is not taken back when the value
        // fails: allocations 1 and 2 leave 0, while 3 to 6 leave 1.
        std::size_t kept;
    };
    const tCase cases[] = {
        {1, "hlog/reportables", 0, 0},
        {2, "hlog/tStatus2Description", 0, 0},
        {3, "qxhlog/tIntrinsicTypeReportable", 71, 1},
        {4, nullptr, 0, 1},
        {5, "qxhlog/tIntrinsicTypeReportable", 239, 1},
        {6, "hlog/tStatus2Description", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        tConflictingAttributesStatusDescription description;
        // Armed after the description is constructed, so that only the allocations of set are
        // counted.
        qxbench::failNthAllocation(c.failing);
        description.set(7u, std::uint32_t{5});
        qxbench::clearAllocationFaults();
        // A reference to the status inside the description, not a copy; it must not be relied on
        // for the old error once reset has run.
        const tStatus2& internal = description.getStatus();
        EXPECT_FALSE(description.isNotFatal());
        EXPECT_EQ(internal.code, -50352);
        ASSERT_NE(internal.description, nullptr);
        // Even the case with a bare code has a description object, as asserted above; only its
        // file name is left unchecked.
        if (c.file != nullptr) {
            EXPECT_STREQ(internal.description->getFileName(), c.file);
        }
        if (c.line != 0) {
            EXPECT_EQ(internal.description->getLineNumber(), c.line);
        }
        EXPECT_EQ(description.getReportableCount(), c.kept);

        // Later sets do nothing, and the caller's status takes its own code only.
        qxbench::failNthAllocation(1000);  // counts only
        // A description that holds an error refuses further sets before it allocates, which is why
        // the count must stay 0.
        description.set(8u, std::uint64_t{1});
        EXPECT_EQ(qxbench::allocationAttempts(), 0u);
        qxbench::clearAllocationFaults();
        tStatus2 caller;
        // The description is handed over with whatever entries it kept. Its own -50352 must not
        // take the place of the caller's -50103.
        caller.setCodeAndDescription(-50103, &description, "qxvexork", "qxkavp/tFoo", 12);
        EXPECT_EQ(caller.code, -50103);
        EXPECT_EQ(caller.description->getReportableCount(), c.kept);

        // Resetting also clears the internal error, so the object is usable again and the next set
        // adds both of its entries.
        description.reset();
        EXPECT_TRUE(description.isNotFatal());
        EXPECT_EQ(description.getStatus().description, nullptr);
        description.set(7u, std::uint32_t{5});
        EXPECT_EQ(description.getReportableCount(), 2u);
    }
}

// The first two allocations belong to the identifier, which is therefore complete in both cases
// and remains as the one reportable.
TEST_F(tDescriptions, AStringThatCannotBeCopiedIsReportedAtItsLine) {
    // Allocations of set(id, wide string): 3 the value vector, 4 the copied string.
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {{3, 71}, {4, 319}};
    for (const auto& [failing, line] : cases) {
        SCOPED_TRACE(failing);
        tConflictingAttributesStatusDescription description;
        // Built before the fault is armed, so the allocations of the source string do not shift
        // the numbering.
        const tWide value(L"on");
        qxbench::failNthAllocation(failing);
        description.set(9u, value);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(description.getStatus().code, -50352);
        ASSERT_NE(description.getStatus().description, nullptr);
        EXPECT_EQ(description.getStatus().description->getLineNumber(), line);
        EXPECT_EQ(description.getReportableCount(), 1u);
    }
}

TEST_F(tDescriptions, EveryAllocationFailureOfSetAndStoreLeavesNothingBehind) {
    for (const bool generic : {true, false}) {
        SCOPED_TRACE(generic ? "generic" : "conflicting");
        // Fails allocation 1, then 2, and so on, until a run makes fewer than n. The sweep thus
        // finds its own end and needs no change when the number of allocations changes.
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE(n);
            // Taken outside the inner scope and compared after it, when the descriptions, strings
            // and statuses have all been destroyed.
            const auto live = qxbench::liveAllocations();
            bool hit;
            {
                tGenericStatusDescription genericDescription;
                tConflictingAttributesStatusDescription conflicting;
                // One arm is cast to the base so that both arms of the conditional have the same
                // type and the reference binds to the object itself.
                tStatus2Description& description =
                    generic ? static_cast<tStatus2Description&>(genericDescription) : conflicting;
                const tNarrow text("line0");
                const tWide value(L"on");
                qxbench::failNthAllocation(n);
                if (generic) {
                    genericDescription.set(nQXBRUN100::kUsageDeviceGUID, deviceGUID());
                    genericDescription.set(nQXBRUN100::kUsageText, text);
                } else {
                    conflicting.set(9u, value);
                    conflicting.set(10u, nQXHLOG100::tEnumPropertyValue{4});
                }
                tStatus2 stored;
                stored.setCodeAndDescription(-50103, &description, "qxvexork", "qxkavp/tFoo", 12);
                tStatus2 copy;
                copy.assign(stored);
                // Read before the faults are cleared. Fewer than n attempts means that nothing
                // failed, so this last run also checks the path without a fault.
                hit = qxbench::allocationAttempts() >= n;
                qxbench::clearAllocationFaults();
                // The code is stored whatever happens; a description is kept whole or not at all.
                EXPECT_EQ(stored.code, -50103);
                EXPECT_EQ(copy.code, -50103);
                for (const tStatus2* status : {&stored, &copy}) {
                    if (status->description != nullptr) {
                        // The comparison is with what the source holds now, which may be less than
                        // was set when one of the sets failed.
                        EXPECT_EQ(status->description->getReportableCount(), description.getReportableCount());
                    }
                }
                // Two sets of two entries each make 4, but only if neither set failed.
                if (!generic && conflicting.isNotFatal()) {
                    EXPECT_EQ(conflicting.getReportableCount(), 4u);
                }
            }
            EXPECT_EQ(qxbench::liveAllocations(), live);
            if (!hit) break;
        }
    }
}

}  // namespace
