#include "settingsCases.h"
#include "tSettingsTest.h"

#include <qx/vux/tByteStreamReader.h>

#include <chrono>
#include <random>

namespace {

using namespace qxtest;
using nQXVUX100::kStreamEnd;
using nQXVUX100::tByteStreamReader;

using tSettingsClasses = tSettingsTest;

// One class's case, its object created by name and deleted at the end of the scope.
struct tInstance {
    const iSettingsCase& kind;
    nQXVEN100::tPrimitiveSettings* object;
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
            EXPECT_EQ(reader.getRemaining(), 0u);
            EXPECT_TRUE(c->same(*source, *target));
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
        c->assign(*copy, *source);
        EXPECT_TRUE(c->same(*source, *copy));
        c->assign(*copy, *copy);  // assignment to itself changes nothing
        EXPECT_TRUE(c->same(*source, *copy));
        std::int32_t status = 0;
        nQXVUX100::iCloneable* clone = source.object->clone(status);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(status, 0);
        auto* cloned = static_cast<nQXVEN100::tPrimitiveSettings*>(
            clone->___TEXHUNDynamicCast(&nQXVEN100::tPrimitiveSettings::___classID));
        ASSERT_NE(cloned, nullptr);
        EXPECT_TRUE(c->same(*source, *cloned));
        EXPECT_NE(cloned, source.object);
        nQXVUX100::destroyObject(clone, status);
        EXPECT_EQ(status, 0);
    }
}

// Every truncation, every U32 rewritten as 0, 0x7FFFFFFF, 0xFFFFFFFF and one past the data, and
// random changes: never a crash, a documented code or success, and a failed read changes nothing.
TEST_F(tSettingsClasses, ReadersSurviveHostileStreams) {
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
        tInstance pristine(*c);
        const auto readAndCheck = [&](const std::vector<std::uint8_t>& stream, std::size_t size, const char* what) {
            SCOPED_TRACE(what);
            tByteStreamReader reader(stream.data(), size);
            std::int32_t code = 0;
            const std::int64_t liveBefore = qxbench::liveAllocations();
            target.object->readExternal(reader, code);
            ASSERT_TRUE(code == 0 || code == kStreamEnd || code == -50352) << code;
            if (code != 0) {
                ASSERT_TRUE(c->same(*target, *pristine));
                ASSERT_EQ(qxbench::liveAllocations(), liveBefore);
            } else {
                c->assign(*target, *pristine);
            }
        };
        for (std::size_t size = 0; size < bytes.size(); ++size) readAndCheck(bytes, size, "truncated");
        for (std::size_t offset : writer.u32Offsets) {
            for (std::uint32_t value : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<std::uint32_t>(bytes.size() - offset)}) {
                auto changed = bytes;
                for (int i = 0; i < 4; ++i) changed[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
                readAndCheck(changed, changed.size(), "rewritten U32");
            }
        }
        for (int round = 0; round < 200; ++round) {
            auto changed = bytes;
            for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
                changed[random() % changed.size()] = static_cast<std::uint8_t>(random());
            readAndCheck(changed, changed.size(), "random bytes");
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
