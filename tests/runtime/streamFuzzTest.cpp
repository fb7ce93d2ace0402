/*
 * Checks tDataReader against a small model of the format that is written separately from it. In
 * each round a random plan of kinds is read from noise, from mostly zero bytes or from a stream
 * that writePlan made and that may be cut. Model and reader take the plan in step, and after every
 * read their results, positions and status codes must agree. Neither is reset within a round, so
 * one difference would carry into the reads after it.
 */
#include "support/tBenchTest.h"

#include "qxadub/protons/serialization/tArrayReader.h"
#include "qxadub/protons/serialization/tDataReader.h"
#include "qxadub/protons/serialization/tDataWriter.h"
#include "qxadub/protons/serialization/tGrowableArrayWriter.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace nQXVEXOR100::nQXADUB000;
using nQXVEXOR100::nQXADUBS100::tStatus;
using tReader = tDataReader<tArrayReader<unsigned char>>;
using tWriter = tDataWriter<tGrowableArrayWriter<unsigned char>>;

constexpr std::int64_t kEnd = 52012;

// kKinds has to stay last: it is the number of real kinds, and random() % kKinds relies on that.
enum tKind { kU8, kI8, kU16, kI16, kU32, kI32, kU64, kI64, kString, kWideString, kKinds };

// What one read gave: an integer's bits, or a text's units.
struct tResult {
    std::uint64_t value = 0;
    std::vector<std::uint32_t> units;
    // Compares both members. The one a kind does not use keeps its default, so it never makes a
    // difference.
    bool operator==(const tResult&) const = default;
};

// An independent reading of the format, the yardstick for the reader.
class tModel {
public:
    tModel(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    tResult read(tKind kind) {
        tResult result;
        switch (kind) {
        case kU8:
        case kI8: result.value = take(1); break;
        case kU16:
        case kI16: result.value = take(2); break;
        case kU32:
        case kI32: result.value = take(4); break;
        case kU64:
        case kI64: result.value = take(8); break;
        case kString: result.units = text(1); break;
        case kWideString: result.units = text(2); break;
        default: break;
        }
        // Signed kinds are compared by their bits at their width.
        return result;
    }
    std::size_t position() const { return position_; }
    std::int64_t status() const { return status_; }

private:
    // Once the status is set, missing bytes still shift in as zeros, so a value cut after 12 34
    // comes out as 0x12340000 at four bytes. position_ stops at size_ and never passes it.
    std::uint64_t take(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t byte = 0;
            if (status_ == 0) {
                if (position_ < size_) byte = data_[position_++];
                else status_ = kEnd;
            }
            value = (value << 8) | byte;
        }
        return value;
    }
    std::vector<std::uint32_t> text(int unit) {
        const std::uint64_t count = take(8);
        if (status_ != 0) return {};
        // Dividing the bytes left avoids the overflow that count * unit could have: 2^63 units of
        // two bytes would wrap to 0. With 17 bytes left, a count of 9 wide units is above 17 / 2 =
        // 8 and is refused.
        if (count > (size_ - position_) / unit) {
            position_ = size_;
            status_ = kEnd;
            return {};
        }
        std::vector<std::uint32_t> units;
        for (std::uint64_t i = 0; i < count; ++i) units.push_back(static_cast<std::uint32_t>(take(unit)));
        return units;
    }

    // Not owned, and null when the stream is empty; size_ is 0 then, so take does not touch it.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::int64_t status_ = 0;
};

tResult readWith(tReader& reader, tKind kind, std::size_t size, tStatus& status) {
    tResult result;
    switch (kind) {
    case kU8: result.value = reader.readU8(status); break;
    // Going through the unsigned type of the same width stops sign extension: -2 becomes 0xFE, as
    // the model has it, and not 0xFFFFFFFFFFFFFFFE.
    case kI8: result.value = static_cast<std::uint8_t>(reader.readI8(status)); break;
    case kU16: result.value = reader.readU16(status); break;
    case kI16: result.value = static_cast<std::uint16_t>(reader.readI16(status)); break;
    case kU32: result.value = reader.readU32(status); break;
    case kI32: result.value = static_cast<std::uint32_t>(reader.readI32(status)); break;
    case kU64: result.value = reader.readU64(status); break;
    case kI64: result.value = static_cast<std::uint64_t>(reader.readI64(status)); break;
    case kString: {
        tString text;
        reader.readString(text, status);
        // No reservation may exceed the whole stream, whatever count it claims.
        EXPECT_LE(text.capacity(), size);
        // Where char is signed, the cast in the loop keeps 0xFF from turning into 0xFFFFFFFF.
        for (std::size_t i = 0; i < text.length(); ++i)
            result.units.push_back(static_cast<std::uint8_t>(text.c_str()[i]));
        break;
    }
    case kWideString: {
        tWString text;
        reader.readWideString(text, status);
        EXPECT_LE(text.capacity(), size / 2);
        for (std::size_t i = 0; i < text.length(); ++i)
            result.units.push_back(static_cast<std::uint32_t>(text.c_str()[i]));
        break;
    }
    default: break;
    }
    return result;
}

// A valid stream of the planned kinds with random values and short random texts.
std::vector<std::uint8_t> writePlan(const std::vector<tKind>& plan, std::mt19937_64& random) {
    tGrowableArrayWriter<unsigned char> sink;
    tWriter writer(sink);
    tStatus status;
    for (const tKind kind : plan) {
        const std::uint64_t value = random();
        switch (kind) {
        case kU8: writer.writeU8(static_cast<std::uint8_t>(value), status); break;
        case kI8: writer.writeI8(static_cast<std::int8_t>(value), status); break;
        case kU16: writer.writeU16(static_cast<std::uint16_t>(value), status); break;
        case kI16: writer.writeI16(static_cast<std::int16_t>(value), status); break;
        case kU32: writer.writeU32(static_cast<std::uint32_t>(value), status); break;
        case kI32: writer.writeI32(static_cast<std::int32_t>(value), status); break;
        case kU64: writer.writeU64(value, status); break;
        case kI64: writer.writeI64(static_cast<std::int64_t>(value), status); break;
        case kString: {
            // Lengths run from 0 to 10, so empty texts can be among those written.
            std::vector<char> text(value % 11);
            for (auto& c : text) c = static_cast<char>(random());
            writer.writeString(text.data(), text.size(), status);
            break;
        }
        case kWideString: {
            std::vector<wchar_t> text(value % 7);
            // The mask keeps the 16 bits that the format stores for a unit.
            for (auto& c : text) c = static_cast<wchar_t>(random() & 0xFFFF);
            writer.writeWideString(text.data(), text.size(), status);
            break;
        }
        default: break;
        }
    }
    EXPECT_EQ(status.code, 0);
    const auto& array = sink.getArray();
    return std::vector<std::uint8_t>(array.data(), array.data() + array.size());
}

using tStreamFuzz = qxtest::tBenchTest;

TEST_F(tStreamFuzz, RandomAndTruncatedStreamsReadAsTheModelSays) {
    // The fixed seed gives the same plans and bytes on every run, so the round number in a failure
    // message can be found again.
    std::mt19937_64 random(20261219);
    const auto live = qxbench::liveAllocations();
    int textsRead = 0;  // the fuzz must reach both sides of the count check
    int textsRefused = 0;
    for (int round = 0; round < 30000; ++round) {
        std::vector<tKind> plan(1 + random() % 12);
        for (auto& kind : plan) kind = static_cast<tKind>(random() % kKinds);
        std::vector<std::uint8_t> bytes;
        switch (round % 3) {
        case 0:  // noise
            bytes.resize(random() % 48);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
            break;
        case 1:  // mostly zeros, so that counts are often small
            bytes.resize(random() % 48);
            // About one byte in five is drawn from 0 to 23 and the rest are 0.
            for (auto& b : bytes) b = random() % 5 == 0 ? static_cast<std::uint8_t>(random() % 24) : 0;
            break;
        default:  // a valid stream, cut at a random place or whole
            bytes = writePlan(plan, random);
            // About three streams in four are resized to a length from 0 to their full size; the
            // others are left whole.
            if (random() % 4 != 0) bytes.resize(random() % (bytes.size() + 1));
            break;
        }
        // An exact heap copy, so the sanitizer sees any read past its end.
        const std::unique_ptr<std::uint8_t[]> data(bytes.empty() ? nullptr : new std::uint8_t[bytes.size()]);
        // For an empty stream data is null and the range is empty, so nothing is copied.
        std::copy(bytes.begin(), bytes.end(), data.get());

        tArrayReader<unsigned char> source(data.get(), bytes.size());
        tReader reader(source);
        tModel model(data.get(), bytes.size());
        tStatus status;
        for (const tKind kind : plan) {
            // Taken before the model reads, so that a text met after the end is not counted as
            // refused.
            const bool endBefore = model.status() != 0;
            const tResult expected = model.read(kind);
            if (kind == kString || kind == kWideString) {
                textsRead += !expected.units.empty();
                textsRefused += !endBefore && model.status() != 0 && model.position() == bytes.size();
            }
            const tResult got = readWith(reader, kind, bytes.size(), status);
            ASSERT_EQ(got, expected) << "round " << round << " kind " << kind;
            ASSERT_EQ(source.getPosition(), model.position()) << "round " << round;
            ASSERT_EQ(status.code, model.status()) << "round " << round;
        }
    }
    EXPECT_GT(textsRead, 3000);
    EXPECT_GT(textsRefused, 3000);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
