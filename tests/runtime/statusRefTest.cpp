// Status handles: the four kinds of target, read-only twins, and the merge dispatch between kinds.
#include "support/tBenchTest.h"

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusConstRef.h"
#include "qxquarl/status/tStatusRef.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using nQXHLOG100::tStatus2;
using nQXQuarl000::tStatusConstRef;
using nQXQuarl000::tStatusRef;
using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
using tStatusRefs = qxtest::tBenchTest;

// The tables are constant data, so handles over them can be built before any code runs.
constinit int gCode = 0;
// constinit makes the compiler reject the handle if it needed code at start-up. The const belongs
// to the handle, not to its target: the global code can still be written through it.
constinit const tStatusRef kIntoCode(gCode);
constinit const tStatusConstRef kReadCode(gCode);
constinit const tStatusRef kNowhere;

// A description that carries more than its location, to tell a copied description from a new one.
class tNoteDescription : public nQXHLOG100::tStatus2Description {
public:
    // A note longer than 31 characters is cut off, and snprintf keeps the text terminated.
    explicit tNoteDescription(const char* note) { std::snprintf(note_, sizeof note_, "%s", note); }
    // Copies the derived object, note included. Without this override, copying through the base
    // class could not carry the note along.
    tStatus2Description* clone() const override { return new tNoteDescription(*this); }
    std::int32_t describe(char* buffer, std::size_t size) const override {
        return std::snprintf(buffer, size, "%s", note_);
    }

private:
    char note_[32];
};

std::string noteOf(const tStatus2& status) {
    if (status.description == nullptr) return "<none>";
    char text[64];
    status.description->describe(text, sizeof text);
    return text;
}

// A template, so that the writable and the read-only handle are held to the same answers when they
// have no target.
template <typename tHandle> void expectEmpty(const tHandle& handle, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(handle.isBound());
    EXPECT_EQ(handle.getCode(), 0);
    EXPECT_STREQ(handle.getComponentName(), "");
    EXPECT_STREQ(handle.getFileName(), "");
    EXPECT_EQ(handle.getLineNumber(), 0u);
    // The filled buffer shows whether toString wrote something: an unbound handle must answer 0
    // and leave the text as it is.
    char text[8] = "xxxxxxx";
    EXPECT_EQ(handle.toString(text, sizeof text), 0);
    EXPECT_STREQ(text, "xxxxxxx");
    // Without a target a question and its opposite are both answered false, so isNotFatal is not
    // the negation of isFatal here. Callers that need the difference have to ask isBound.
    EXPECT_FALSE(handle.isFatal());
    EXPECT_FALSE(handle.isNotFatal());
    EXPECT_FALSE(handle.isWarning());
    EXPECT_FALSE(handle.isNotWarning());
    EXPECT_FALSE(handle.isSuccess());
}

TEST_F(tStatusRefs, WithoutTargetEveryQueryIsEmptyAndReportsGoNowhere) {
    const auto live = qxbench::liveAllocations();
    // A handle made from a null pointer of each target type must behave like one made without a
    // target.
    const tStatusRef handles[] = {kNowhere, tStatusRef(static_cast<tStatus2*>(nullptr)),
                                  tStatusRef(static_cast<int*>(nullptr)),
                                  tStatusRef(static_cast<tALStatus*>(nullptr))};
    for (const tStatusRef& handle : handles) {
        // The report is refused and the caller learns it from the answer. The merge and the clear
        // that follow have nothing to act on and must simply return.
        EXPECT_FALSE(handle.setCode(-50150, "qxvexork", "qxkdx3/tBusInterface", 161));
        handle.merge(-50003);
        handle.clear();
        expectEmpty(handle, "tStatusRef");
        expectEmpty(tStatusConstRef(handle), "tStatusConstRef from tStatusRef");
    }
    expectEmpty(tStatusConstRef(), "tStatusConstRef");
    expectEmpty(tStatusConstRef(static_cast<const tStatus2*>(nullptr)), "tStatusConstRef(tStatus2*)");
    expectEmpty(tStatusConstRef(static_cast<const int*>(nullptr)), "tStatusConstRef(int*)");
    expectEmpty(tStatusConstRef(static_cast<const tALStatus*>(nullptr)), "tStatusConstRef(record*)");
    // Reports to nowhere must not leave a description behind.
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tStatusRefs, LocationIsReadFromWhereEachKindKeepsIt) {
    tStatus2 reported;
    reported.setCode(-50003, "qxvexork", "qxkdx3/tBusInterface", 161);
    tStatus2 bare;
    // Written directly, because setCode would attach a description along with the code.
    bare.code = +50202;  // a code without a description
    int code = -50150;
    tALStatus extended(tALStatus::kExtended);
    extended.setCode(-52005, "qxvexork", "qxadub/quarks/memory", 721);
    tALStatus codeOnly;
    codeOnly.setCode(-52005, "qxvexork", "qxadub/quarks/memory", 721);
    tALStatus wide;
    // Subtracting 2 to the power 32 changes only the upper half of the 64-bit code, so the lower
    // half still reads as -52000. The handle's code has 32 bits and shows just that half.
    wide.code = -52000 - (std::int64_t{1} << 32);  // truncated to its low 32 bits

    struct tCase {
        const char* name;
        tStatusRef handle;
        std::int32_t code;
        const char* component;
        const char* file;
        std::uint32_t line;
    };
    // The rows build their handles from references as well as from pointers, so both ways of
    // binding are covered.
    const tCase cases[] = {
        {"tStatus2 with a report", reported, -50003, "qxvexork", "qxkdx3/tBusInterface", 161},
        {"tStatus2 without description", &bare, +50202, "", "", 0},
        {"int", code, -50150, "", "", 0},
        {"extended record", extended, -52005, "qxvexork", "qxadub/quarks/memory", 721},
        {"code-only record", &codeOnly, -52005, "", "", 0},
        {"record with a 64-bit code", wide, -52000, "", "", 0},
    };
    for (const auto& c : cases) {
        // A generic lambda lets one list of checks run over the writable handle and over the
        // read-only one made from it.
        const auto check = [&c](const auto& handle) {
            EXPECT_TRUE(handle.isBound());
            EXPECT_EQ(handle.getCode(), c.code);
            EXPECT_STREQ(handle.getComponentName(), c.component);
            EXPECT_STREQ(handle.getFileName(), c.file);
            EXPECT_EQ(handle.getLineNumber(), c.line);
            EXPECT_EQ(handle.isFatal(), c.code < 0);
            // With a target the opposites are real negations, and a warning counts as not fatal:
            // +50202 is both isNotFatal and isWarning, but not isSuccess.
            EXPECT_EQ(handle.isNotFatal(), c.code >= 0);
            EXPECT_EQ(handle.isWarning(), c.code > 0);
            EXPECT_EQ(handle.isNotWarning(), c.code <= 0);
            EXPECT_EQ(handle.isSuccess(), c.code == 0);
        };
        SCOPED_TRACE(c.name);
        check(c.handle);
        check(tStatusConstRef(c.handle));
    }
    // A const status can be bound only by the read-only handle, so this needs a check outside the
    // table.
    const tStatus2& constReported = reported;
    EXPECT_EQ(tStatusConstRef(constReported).getLineNumber(), 161u);
    EXPECT_EQ(tStatusConstRef(&extended).getLineNumber(), 721u);
}

TEST_F(tStatusRefs, TextOfEachKind) {
    tStatus2 reported;
    reported.setCode(-50003, "qxvexork", "qxkdx3/tBusInterface", 161);
    int code = -50150;
    tALStatus record;
    record.code = -52007;

    char text[128];
    // Filling the buffer first makes it visible whether a call wrote to it, since the return value
    // alone does not tell for the first two kinds.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(tStatusRef(reported).toString(text, sizeof text), 0);  // the entry answers 0
    EXPECT_STREQ(text, "-50003 (qxvexork, qxkdx3/tBusInterface:161)");

    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(tStatusRef(code).toString(text, sizeof text), 0);
    EXPECT_EQ(text[0], 'x');  // a plain code writes nothing

    // The record answers with the length of its text, without the terminator: 34 characters here.
    // A buffer of 10 bytes cannot hold that, so the last call answers -1.
    const std::string dump = "\ntStatus contents:\n\tcode = -52007\n";
    EXPECT_EQ(tStatusConstRef(record).toString(text, sizeof text), static_cast<std::int32_t>(dump.size()));
    EXPECT_EQ(std::string(text), dump);
    EXPECT_EQ(tStatusConstRef(record).toString(text, 10), -1);  // the dump does not fit
}

TEST_F(tStatusRefs, ClearEmptiesEachKind) {
    const auto live = qxbench::liveAllocations();
    tStatus2 reported;
    reported.setCode(-50003, "qxvexork", "qxkdx3/tBusInterface", 161);
    int code = -50150;
    tALStatus extended(tALStatus::kExtended);
    extended.setCode(-52005, "qxvexork", "qxadub/quarks/memory", 721);
    // Set to a nonzero value so that the check at the end can tell an untouched word from an
    // emptied one.
    extended.stack[1] = 0xB;

    tStatusRef(reported).clear();
    tStatusRef(code).clear();
    tStatusRef(extended).clear();
    EXPECT_EQ(reported.code, 0);
    // The description has to be freed and not just forgotten, which the allocation count on the
    // next line confirms.
    EXPECT_EQ(reported.description, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(extended.code, 0);
    EXPECT_STREQ(extended.component, "");
    EXPECT_STREQ(extended.file, "");
    EXPECT_EQ(extended.line, 0u);
    EXPECT_EQ(extended.stack[0], 0u);
    EXPECT_EQ(extended.stack[1], 0xBu);  // only the first stack word is emptied
}

TEST_F(tStatusRefs, CopiesReferToTheSameStatus) {
    // The handle is constant data over a global code: each run of the test starts it from success.
    gCode = 0;
    EXPECT_TRUE(kIntoCode.setCode(+50202, "qxvexork", "qxkdx3/tHardwarePollingTimer", 62));
    EXPECT_EQ(gCode, +50202);
    EXPECT_EQ(kReadCode.getCode(), +50202);

    int code = 0;
    const tStatusRef first(code);
    tStatusRef second;
    // Assignment binds the second handle to the same int; it does not copy the code. The report
    // made through it is therefore visible through the first handle and in the variable.
    second = first;
    EXPECT_TRUE(second.setCode(-50150, "qxvexork", "qxkdx3/tBusInterface", 161));
    EXPECT_EQ(first.getCode(), -50150);
    EXPECT_EQ(code, -50150);
}

// One status of every kind, holding -50150 reported at a kind-specific place.
enum class tKind { kStatus2, kCode, kRecord, kCodeOnlyRecord };

// Keeps a status of each kind side by side, with the kind field choosing the one in use. The table
// of kind pairs can then run through one loop in place of a separate piece of code for each pair.
struct tHolder {
    // The record must be made extended here to have room for a location. The other record keeps
    // the default code-only form.
    explicit tHolder(tKind k) : kind(k), record(tALStatus::kExtended) {}
    // The handle refers to a member of this object, so the holder has to outlive it.
    tStatusRef ref() {
        switch (kind) {
        case tKind::kStatus2: return status2;
        case tKind::kCode: return code;
        case tKind::kRecord: return record;
        case tKind::kCodeOnlyRecord: return codeOnly;
        }
        // Reached only for a value outside the enumeration, where the result is a handle without a
        // target.
        return {};
    }
    // Fills the four statuses whatever the chosen kind is. The locations differ, "src/two" at 12
    // and "src/al" at 34, so a check can tell which source a merged location came from.
    void fillAsSource() {
        status2.setCodeAndDescription(-50150, &note, "qxvexork", "src/two", 12);
        code = -50150;
        record.setCode(-50150, "qxvexork", "src/al", 34);
        // A marker in the first stack word. It shows at the target only if the record was merged
        // as a record and not by code and location alone.
        record.stack[0] = 0xA;
        record.stack[1] = 0;
        codeOnly.code = -50150;
    }
    // Merges this (the source) into the target by the direct overload of its kind.
    void mergeDirectInto(const tStatusRef& target) const {
        // The overload is chosen by the static type of the argument. Passing ref() would always
        // pick the handle overload, so the direct ones have to be spelled out per kind.
        switch (kind) {
        case tKind::kStatus2: target.merge(status2); break;
        case tKind::kCode: target.merge(code); break;
        case tKind::kRecord: target.merge(record); break;
        case tKind::kCodeOnlyRecord: target.merge(codeOnly); break;
        }
    }

    tKind kind;
    tNoteDescription note{"device GUID"};
    tStatus2 status2;
    int code = 0;
    tALStatus record;
    tALStatus codeOnly;
};

TEST_F(tStatusRefs, MergeKeepsWhatTheTargetKindCanHold) {
    struct tCase {
        tKind target;
        tKind source;
        const char* file;  // at the target, "" where it keeps none
        std::uint32_t line;
        const char* note;         // tStatus2 target: the description's extra text (copied only by assign)
        std::uint64_t firstWord;  // record target: stack[0] (copied only by the record's merge)
    };
    // What arrives is limited by both ends. A record merged into a tStatus2 brings "src/al" at 34
    // but no note, and the same record merged into an int or a code-only record brings just its
    // code.
    const tCase cases[] = {
        {tKind::kStatus2, tKind::kStatus2, "src/two", 12, "device GUID", 0},
        {tKind::kStatus2, tKind::kRecord, "src/al", 34, "", 0},
        {tKind::kStatus2, tKind::kCodeOnlyRecord, "", 0, "", 0},
        {tKind::kStatus2, tKind::kCode, "", 0, "", 0},
        {tKind::kCode, tKind::kStatus2, "", 0, nullptr, 0},  // an int takes only the code
        {tKind::kCode, tKind::kRecord, "", 0, nullptr, 0},
        {tKind::kRecord, tKind::kStatus2, "src/two", 12, nullptr, 0},
        {tKind::kRecord, tKind::kRecord, "src/al", 34, nullptr, 0xA},
        {tKind::kRecord, tKind::kCodeOnlyRecord, "", 0, nullptr, 0},
        {tKind::kRecord, tKind::kCode, "", 0, nullptr, 0},
        {tKind::kCodeOnlyRecord, tKind::kRecord, "", 0, nullptr, 0},
    };
    // The same merge by three routes: the overload for the concrete type, a read-only handle and a
    // writable handle. The expected values do not depend on the route, so the handles must find
    // the same merge as the direct call.
    enum tPath { kDirect, kConstHandle, kHandle };
    for (const auto& c : cases) {
        for (const tPath path : {kDirect, kConstHandle, kHandle}) {
            SCOPED_TRACE(testing::Message()
                         << "target " << int(c.target) << ", source " << int(c.source) << ", path " << path);
            // Source and target are made anew for each route, since a target that already holds
            // the error would refuse the next one.
            tHolder source(c.source);
            source.fillAsSource();
            tHolder target(c.target);
            const tStatusRef into = target.ref();
            if (path == kDirect) source.mergeDirectInto(into);
            if (path == kConstHandle) into.merge(tStatusConstRef(source.ref()));
            if (path == kHandle) into.merge(source.ref());

            EXPECT_EQ(into.getCode(), -50150);
            EXPECT_STREQ(into.getFileName(), c.file);
            EXPECT_EQ(into.getLineNumber(), c.line);
            // A nonzero line marks the rows in which a location survives, and the component name
            // has to survive in exactly those rows.
            EXPECT_STREQ(into.getComponentName(), c.line != 0 ? "qxvexork" : "");
            if (c.target == tKind::kStatus2) {
                EXPECT_EQ(noteOf(target.status2), c.note);
            }
            // Only this target kind has stack words that can be read back. 0xA is expected from an
            // extended record and 0 from the other sources.
            if (c.target == tKind::kRecord) {
                EXPECT_EQ(target.record.stack[0], c.firstWord);
            }
            EXPECT_EQ(source.ref().getCode(), -50150);  // the source is left as it was
        }
    }
}

TEST_F(tStatusRefs, MergingAStatus2IntoAPlainCodeCopiesOnlyTheCode) {
    tStatus2 reported;
    reported.setCode(-50005, "qxvexork", "qxkdx3/tBusInterface", 161);
    // Starting from a warning also shows that the rule holds across kinds: +50202 gives way to
    // -50005.
    int code = +50202;
    tStatusRef(code).merge(reported);
    EXPECT_EQ(code, -50005);
    // The source keeps its description, so it can still be read or merged elsewhere after its code
    // was taken.
    EXPECT_STREQ(reported.description->getFileName(), "qxkdx3/tBusInterface");
}

}  // namespace
