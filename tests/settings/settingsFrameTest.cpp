/*
 * Puts each class in allSettingsCases() through the same checks, then tests casts, class lookup
 * and failing clones on tAIScanningFrontEndSettings. In the generic tests a tInstance makes an
 * object by name through its case, the case fills, assigns and compares objects, and a reader or
 * writer owned by the test handles the other end of the stream. Status codes are passed by
 * reference and outlive a call, so they are set again wherever a clean or failing start matters.
 * Allocation counts and injected faults are shared state in qxbench: a fault is armed just before
 * the operation under test and cleared before the checks.
 */
#include "settingsCases.h"
#include "tSettingsTest.h"

#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionSettings.h"

#include <qx/vux/tByteStreamReader.h>
#include <qx/vux/tClassImplementation.h>

#include <chrono>
#include <random>

namespace {

using namespace qxtest;
using nQXVUX100::kStreamEnd;
using nQXVUX100::tByteStreamReader;

using tSettingsClasses = tSettingsTest;

// One class's case, its object created by name and deleted at the end of the scope.
struct tInstance {
    // Held by reference, so the case must outlive the instance; the loops below take theirs from
    // the list that allSettingsCases() returns by reference.
    const iSettingsCase& kind;
    nQXVEN100::tPrimitiveSettings* object;
    // A failed creation is recorded as a non-fatal failure, because the ASSERT macros cannot be
    // used in a constructor. The object may then be null, which the destructor allows for but
    // operator* does not.
    explicit tInstance(const iSettingsCase& c) : kind(c), object(nullptr) {
        std::int32_t status = 0;
        object = kind.create(status);
        EXPECT_EQ(status, 0);
    }
    ~tInstance() {
        if (object != nullptr) kind.destroy(object);
    }
    nQXVEN100::tPrimitiveSettings& operator*() const { return *object; }
};

TEST_F(tSettingsClasses, TheLoadRegistersEveryClassUnderItsName) {
    const auto names = qxbench::registeredClassNames();
    for (const auto& c : allSettingsCases()) {
        SCOPED_TRACE(c->name());
        EXPECT_NE(std::find(names.begin(), names.end(), c->name()), names.end());
    }
}

TEST_F(tSettingsClasses, DefaultObjectsWriteTheDocumentedStream) {
    for (const auto& c : allSettingsCases()) {
        SCOPED_TRACE(c->name());
        tInstance instance(*c);
        ASSERT_NE(instance.object, nullptr);
        tRecordingWriter writer;
        std::int32_t status = 0;
        instance.object->writeExternal(writer, status);
        EXPECT_EQ(status, 0);
        // Compares typed rows, not bytes, so a field written with the wrong width or in the wrong
        // order shows up as a differing row.
        EXPECT_EQ(writer.rows, c->defaultWire());
        // Under an error nothing at all is written.
        tRecordingWriter none;
        status = -1;
        instance.object->writeExternal(none, status);
        EXPECT_TRUE(none.rows.empty());
        EXPECT_EQ(status, -1);
    }
}

TEST_F(tSettingsClasses, DefaultAndFilledObjectsRoundTripByteForByte) {
    for (const auto& c : allSettingsCases()) {
        for (bool filled : {false, true}) {
            SCOPED_TRACE(testing::Message() << c->name() << (filled ? " filled" : " default"));
            tInstance source(*c);
            ASSERT_NE(source.object, nullptr);
            if (filled) c->fill(*source);
            std::int32_t status = 0;
            const auto bytes = bytesOf(*source, status);
            ASSERT_EQ(status, 0);
            tInstance target(*c);
            if (!filled) c->fill(*target);  // a default stream must overwrite every field
            tByteStreamReader reader(bytes.data(), bytes.size());
            target.object->readExternal(reader, status);
            EXPECT_EQ(status, 0);
            // The read must use up exactly what the write produced: a field that the reader skips
            // would leave bytes over even if the call reported success.
            EXPECT_EQ(reader.getRemaining(), 0u);
            EXPECT_TRUE(c->same(*source, *target));
            // Writing the target again checks the copy independently of same(). The status still
            // carries the outcome of the read, so a failed read cannot pass here either.
            EXPECT_EQ(bytesOf(*target, status), bytes);
        }
    }
}

TEST_F(tSettingsClasses, CopiesAndClonesKeepEveryField) {
    for (const auto& c : allSettingsCases()) {
        SCOPED_TRACE(c->name());
        tInstance source(*c);
        c->fill(*source);
        tInstance copy(*c);
        // The copy starts as a default object while the source holds distinct values, so a field
        // that the assignment forgets differs in the comparison.
        c->assign(*copy, *source);
        EXPECT_TRUE(c->same(*source, *copy));
        c->assign(*copy, *copy);  // assignment to itself changes nothing
        EXPECT_TRUE(c->same(*source, *copy));
        std::int32_t status = 0;
        nQXVUX100::iCloneable* clone = source.object->clone(status);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(status, 0);
        // The clone arrives as an iCloneable pointer, and the cast by class ID asks the object
        // itself for its tPrimitiveSettings part, which same() needs.
        auto* cloned = static_cast<nQXVEN100::tPrimitiveSettings*>(
            clone->___TEXHUNDynamicCast(&nQXVEN100::tPrimitiveSettings::___classID));
        ASSERT_NE(cloned, nullptr);
        EXPECT_TRUE(c->same(*source, *cloned));
        EXPECT_NE(cloned, source.object);
        // The clone was not made by a tInstance, so it is released here by hand, through the
        // interface pointer that clone returned.
        nQXVUX100::destroyObject(clone, status);
        EXPECT_EQ(status, 0);
    }
}

// Every truncation, every U32 rewritten as 0, 0x7FFFFFFF, 0xFFFFFFFF and one past the data, and
// random changes: never a crash, a documented code or success, and a failed read changes nothing.
TEST_F(tSettingsClasses, ReadersSurviveHostileStreams) {
    // The fixed seed gives the same sequence of changes on each run, so a failure can be repeated.
    std::mt19937 random(1501);
    const auto started = std::chrono::steady_clock::now();
    for (const auto& c : allSettingsCases()) {
        SCOPED_TRACE(c->name());
        tInstance source(*c);
        c->fill(*source);
        tCountingByteWriter writer;
        std::int32_t status = 0;
        source.object->writeExternal(writer, status);
        ASSERT_EQ(status, 0);
        const std::vector<std::uint8_t> bytes = writer.getBytes();
        tInstance target(*c);
        // Stays a default object throughout. It is both the expected state after a failed read and
        // the source for resetting the target after a successful one.
        tInstance pristine(*c);
        // A failing ASSERT in here returns from the lambda alone, so the loops below carry on with
        // the next stream. The size is passed apart from the stream so that a truncated read can
        // use a prefix of the same bytes.
        const auto readAndCheck = [&](const std::vector<std::uint8_t>& stream, std::size_t size, const char* what) {
            SCOPED_TRACE(what);
            tByteStreamReader reader(stream.data(), size);
            std::int32_t code = 0;
            // Taken after the reader exists and just before the read, so a difference after a
            // failure comes from storage that the read kept.
            const std::int64_t liveBefore = qxbench::liveAllocations();
            target.object->readExternal(reader, code);
            ASSERT_TRUE(code == 0 || code == kStreamEnd || code == -50352) << code;
            if (code != 0) {
                ASSERT_TRUE(c->same(*target, *pristine));
                ASSERT_EQ(qxbench::liveAllocations(), liveBefore);
            } else {
                // A changed stream may still be valid and leave new values behind. The next call
                // compares with the pristine object, so the target has to go back to its defaults
                // first.
                c->assign(*target, *pristine);
            }
        };
        for (std::size_t size = 0; size < bytes.size(); ++size) readAndCheck(bytes, size, "truncated");
        for (std::size_t offset : writer.u32Offsets) {
            // The last value counts the bytes from the field's own start. In a stream of 100 bytes
            // with a U32 at offset 20 it is 80, while 76 bytes follow the field, so a count of 80
            // elements of at least one byte each cannot be met.
            for (std::uint32_t value :
                 {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<std::uint32_t>(bytes.size() - offset)}) {
                auto changed = bytes;
                // Writes the most significant byte first: 0x7FFFFFFF becomes 7F FF FF FF, with
                // shifts of 24, 16, 8 and 0.
                for (int i = 0; i < 4; ++i) changed[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
                readAndCheck(changed, changed.size(), "rewritten U32");
            }
        }
        for (int round = 0; round < 200; ++round) {
            auto changed = bytes;
            // Makes one to four changes. A position may be drawn twice and a byte may get the
            // value it already had, so an unchanged stream is possible and a successful read is
            // accepted.
            for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
                changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            readAndCheck(changed, changed.size(), "random bytes");
        }
    }
    // Bounds the time for all classes together, so a reader that works through a count such as
    // 0xFFFFFFFF after the data has run out fails here instead of merely being slow.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// A reader that counts the calls it is asked and answers each with 0 or an empty text.
class tCountingReader : public nQXVUX100::iDataReader {
public:
    nQXVUX100::tStandardString<char> readString(std::int32_t&) override {
        return count<nQXVUX100::tStandardString<char>>();
    }
    nQXVUX100::tStandardString<wchar_t> readWideString(std::int32_t&) override {
        return count<nQXVUX100::tStandardString<wchar_t>>();
    }
    std::int8_t readI8(std::int32_t&) override { return count<std::int8_t>(); }
    std::uint8_t readU8(std::int32_t&) override { return count<std::uint8_t>(); }
    std::int16_t readI16(std::int32_t&) override { return count<std::int16_t>(); }
    std::uint16_t readU16(std::int32_t&) override { return count<std::uint16_t>(); }
    std::int32_t readI32(std::int32_t&) override { return count<std::int32_t>(); }
    std::uint32_t readU32(std::int32_t&) override { return count<std::uint32_t>(); }
    std::int64_t readI64(std::int32_t&) override { return count<std::int64_t>(); }
    std::uint64_t readU64(std::int32_t&) override { return count<std::uint64_t>(); }
    std::uint32_t calls = 0;

private:
    // Value-initialising gives 0 for the integers and a default-constructed text for the strings.
    // The overrides leave the status alone, so a code that changes during the test was changed by
    // the object.
    template <typename T> T count() {
        ++calls;
        return T{};
    }
};

// A read handed an error asks the reader nothing, keeps the error and leaves the object as it was.
TEST_F(tSettingsClasses, AReadUnderAnIncomingErrorAsksTheReaderNothing) {
    for (const auto& c : allSettingsCases()) {
        SCOPED_TRACE(c->name());
        tInstance target(*c);
        tInstance pristine(*c);
        // Both objects are filled, not left at their defaults, so a read that resets the object
        // before looking at the status is noticed too. This relies on two fills of one class
        // giving equal values.
        c->fill(*target);
        c->fill(*pristine);
        tCountingReader reader;
        std::int32_t status = -7;
        target.object->readExternal(reader, status);
        EXPECT_EQ(reader.calls, 0u);
        EXPECT_EQ(status, -7);
        EXPECT_TRUE(c->same(*target, *pristine));
    }
}

using nQXVEXOR100::tAIScanningFrontEndSettings;
using nQXVEXOR100::tKDX3ChangeDetectionSettings;
constexpr char kFrontEndName[] = "nQXVEXOR100::tAIScanningFrontEndSettings";

TEST_F(tSettingsClasses, CreateAndDeleteDoNothingUnderAnError) {
    std::int32_t status = -7;
    EXPECT_EQ(nQXVUX100::createObject<tAIScanningFrontEndSettings>(kFrontEndName, status), nullptr);
    EXPECT_EQ(status, -7);
    status = 0;
    const nQXVUX100::tClass frontEnd(kFrontEndName, status);
    nQXVUX100::tObject* object = frontEnd.newInstance(status);
    ASSERT_NE(object, nullptr);
    // Counted while the object is alive: the refused deletion must leave the number as it is, and
    // the real one must lower it.
    const std::int64_t live = qxbench::liveAllocations();
    status = -7;
    frontEnd.deleteInstance(object, status);  // under an error nothing is deleted
    EXPECT_EQ(qxbench::liveAllocations(), live);
    status = 0;
    frontEnd.deleteInstance(object, status);
    EXPECT_EQ(status, 0);
    EXPECT_LT(qxbench::liveAllocations(), live);
    status = 0;
    frontEnd.deleteInstance(nullptr, status);
    EXPECT_EQ(status, 0);
}

TEST_F(tSettingsClasses, CastsAnswerTheOwnIdAndTheBasesOnly) {
    tAIScanningFrontEndSettings settings;
    const tAIScanningFrontEndSettings& constant = settings;
    struct tCase {
        const char* what;
        void* const* id;
        bool found;
    } cases[] = {
        {"own", &tAIScanningFrontEndSettings::___classID, true},
        {"settings base", &nQXVEN100::tPrimitiveSettings::___classID, true},
        {"settings interface", &nQXVEN100::iPrimitiveSettings::___classID, true},
        {"cloneable and externalizable", &nQXVUX100::iCloneableExternalizable::___classID, true},
        {"cloneable", &nQXVUX100::iCloneable::___classID, true},
        {"externalizable", &nQXVUX100::iExternalizable::___classID, true},
        {"broker object", &nQXVUX100::tObject::___classID, true},
        {"another settings class", &tKDX3ChangeDetectionSettings::___classID, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer is tested on the plain and on the const object, as the cast has a form for
        // each and both must agree on the bases.
        EXPECT_EQ(settings.___TEXHUNDynamicCast(c.id) != nullptr, c.found);
        EXPECT_EQ(constant.___TEXHUNDynamicCast(c.id) != nullptr, c.found);
    }
    EXPECT_EQ(settings.___TEXHUNDynamicCast(&tAIScanningFrontEndSettings::___classID), &settings);
    // The tObject part need not lie at the start of the settings object, so the expected address
    // comes from a static_cast, which applies the offset.
    EXPECT_EQ(settings.___VUXGetTObject(), static_cast<nQXVUX100::tObject*>(&settings));
}

TEST_F(tSettingsClasses, GetClassFillsTheClassCellOnce) {
    tAIScanningFrontEndSettings settings;
    std::int32_t status = -1;
    // Under an incoming error the answer is null. The status is then set to 0, or the next call
    // would be refused as well.
    EXPECT_EQ(settings.getClass(status), nullptr);
    status = 0;
    nQXVUX100::tClass* own = settings.getClass(status);
    EXPECT_EQ(own, tAIScanningFrontEndSettings::___getClassImplementation());
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->getName(), kFrontEndName);
    EXPECT_EQ(settings.getClass(status), own);
    EXPECT_EQ(*settings.getTObjectClass(status), own);
}

// Factories that the broker's class of tAIScanningFrontEndSettings is swapped for, for the cases
// in which its new instance is missing or of another class.
nQXVUX100::tObject* noObject(std::int32_t&) { return nullptr; }

class tSwappedRegistration {
public:
    explicit tSwappedRegistration(nQXVUX100::tFactory factory)
        : stand_(nQXVUX100::tClassImplementation::kUnlisted, "stand-in", factory, &nQXVUX100::deleteBrokerObject,
                 &tKDX3ChangeDetectionSettings::___classID),
          kept_(tAIScanningFrontEndSettings::___registration.object) {
        tAIScanningFrontEndSettings::___registration.object = &stand_;
    }
    ~tSwappedRegistration() { tAIScanningFrontEndSettings::___registration.object = kept_; }

private:
    nQXVUX100::tClassImplementation stand_;
    nQXVUX100::tClassImplementation* kept_;
};

TEST_F(tSettingsClasses, CloneFailuresLeaveNoInstanceBehind) {
    tAIScanningFrontEndSettings settings;
    // A marker value that the last check of this test looks for after the refused read.
    settings.channelList.settlingTime = 5;
    const std::int64_t live = qxbench::liveAllocations();
    std::int32_t status = -7;
    EXPECT_EQ(settings.clone(status), nullptr);
    EXPECT_EQ(status, -7);
    {
        // The factory succeeds but makes an object of another class, so clone has an instance in
        // hand that it must give back; the count after both scopes would show it if it did not.
        tSwappedRegistration swapped(&nQXVUX100::newBrokerObject<tKDX3ChangeDetectionSettings>);
        status = 0;
        EXPECT_EQ(settings.clone(status), nullptr);
        EXPECT_EQ(status, -89000);
    }
    {
        // Here the factory returns null without setting an error, so clone has to report the
        // missing instance itself.
        tSwappedRegistration swapped(&noObject);
        status = 0;
        EXPECT_EQ(settings.clone(status), nullptr);
        EXPECT_EQ(status, -89000);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
    // A member whose container failed to grow fails clone, write and read alike.
    qxbench::failNthAllocation(1);
    // The append fails to get storage and the container remembers it. The fault is cleared on the
    // next line, so the three -50352 codes below come from that remembered state and not from a
    // new failed allocation.
    settings.channelList.entries.append(nQXVEXOP100::tAIScanningFrontEndConfig{});
    qxbench::clearAllocationFaults();
    status = 0;
    EXPECT_EQ(settings.clone(status), nullptr);
    EXPECT_EQ(status, -50352);
    tRecordingWriter writer;
    status = 0;
    settings.writeExternal(writer, status);
    EXPECT_EQ(status, -50352);
    EXPECT_TRUE(writer.rows.empty());
    // Any number read from these bytes would be 0, so a settling time that is still 5 shows that
    // the read took nothing over.
    const std::uint8_t bytes[64] = {};
    tByteStreamReader reader(bytes, sizeof bytes);
    status = 0;
    settings.readExternal(reader, status);
    EXPECT_EQ(status, -50352);
    EXPECT_EQ(settings.channelList.settlingTime, 5u);
}

// Every allocation of create, clone, assignment and read failed in turn: the documented code, no
// leak, and a failed read leaves the object as it was.
TEST_F(tSettingsClasses, AllocationFailuresInEveryOperation) {
    for (const auto& c : allSettingsCases()) {
        SCOPED_TRACE(c->name());
        tInstance source(*c);
        c->fill(*source);
        std::int32_t status = 0;
        const auto bytes = bytesOf(*source, status);
        ASSERT_EQ(status, 0);
        const std::int64_t live = qxbench::liveAllocations();
        for (int operation = 0; operation < 4; ++operation) {
            // Fails the first allocation, then the second, and so on until the operation makes
            // fewer than failAt. With three allocations, passes 1 to 3 are struck and pass 4 runs
            // undisturbed, is checked like the others and ends the loop.
            for (std::uint64_t failAt = 1;; ++failAt) {
                SCOPED_TRACE(testing::Message() << "operation " << operation << ", allocation " << failAt);
                ASSERT_LT(failAt, 500u);
                std::int32_t code = 0;
                // Created before the fault is armed, so its own allocations are not counted among
                // those of the operation.
                tInstance target(*c);
                qxbench::failNthAllocation(failAt);
                nQXVEN100::tPrimitiveSettings* made = nullptr;
                nQXVUX100::iCloneable* clone = nullptr;
                if (operation == 0) made = c->create(code);
                else if (operation == 1) clone = source.object->clone(code);
                else if (operation == 2) c->assign(*target, *source);
                else {
                    tByteStreamReader reader(bytes.data(), bytes.size());
                    target.object->readExternal(reader, code);
                }
                // Read before the faults are cleared and before the checks below allocate anything
                // themselves.
                const bool hit = qxbench::allocationAttempts() >= failAt;
                qxbench::clearAllocationFaults();
                if (operation == 0) {
                    if (made != nullptr) c->destroy(made);
                    else EXPECT_EQ(code, -50352);
                } else if (operation == 1) {
                    if (clone != nullptr) nQXVUX100::destroyObject(clone, code);
                    else EXPECT_EQ(code, -50352);
                } else if (operation == 2) {
                    tRecordingWriter writer;
                    target.object->writeExternal(writer, code);  // a copy that lost storage says so
                    // The conditional splits the two outcomes: with code 0 the copy must equal the
                    // source, otherwise the code must be -50352 and no row may have been written.
                    EXPECT_TRUE(code == 0 ? c->same(*target, *source) : code == -50352 && writer.rows.empty());
                } else if (code == 0) {
                    EXPECT_TRUE(c->same(*target, *source));
                } else {
                    EXPECT_EQ(code, -50352);
                    tInstance pristine(*c);
                    EXPECT_TRUE(c->same(*target, *pristine));
                }
                if (!hit) break;
            }
            // Compared once the passes of one operation are over, when their targets, clones and
            // created objects are gone, so storage lost in any pass shows up.
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
    }
}

}  // namespace
