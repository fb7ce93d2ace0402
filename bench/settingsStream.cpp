// Cost of the settings stream against the same wire operations made directly: writing and reading
// a 64-channel analog-input front-end settings object (the read also against one that allocates
// what the settings' read must: a fresh entry array); and a range-table lookup by interval
// equality against a loop over the raw fields.
#include "goalReport.h"

#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavrlp/fixedRanges.h"

#include <qx/vux/tByteStreamReader.h>
#include <qx/vux/tByteStreamWriter.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

namespace {

using nQXVEXOR100::tAIScanningFrontEndSettings;
using nQXVEXORLP100::kFixedRangeCount;
using nQXVEXORLP100::kFixedRanges;
using nQXVEXORLP100::tInterval;
using nQXVEXORLP100::tPhysicalValue;
using tEntries = nQXVEXOR100::tRecordVector<nQXVEXOP100::tAIScanningFrontEndConfig>;

constexpr std::uint32_t kChannels = 64;

void fill(tAIScanningFrontEndSettings& settings) {
    for (std::uint32_t channel = 0; channel < kChannels; ++channel) {
        nQXVEXOP100::tAIScanningFrontEndConfig entry;
        entry.physicalChannel = channel;
        entry.positiveTerminal = static_cast<std::int32_t>(channel);
        entry.inputRange = {{-10000, -3, 1}, {10000, -3, 1}};
        entry.valueList.append(channel);
        settings.channelList.entries.append(std::move(entry));
    }
}

void writeValue(nQXVUX100::iDataWriter& w, const tPhysicalValue& v, std::int32_t& s) {
    w.writeI32(v.mantissa, s);
    w.writeI16(v.exponent, s);
    w.writeI16(static_cast<std::int16_t>(v.unit), s);
}

// The same stream, written field by field without the record machinery, through the writer's
// interface as the settings write.
__attribute__((noinline)) void writeDirect(nQXVUX100::iDataWriter& w, const tAIScanningFrontEndSettings& settings,
                                           std::int32_t& s) {
    const auto& list = settings.channelList;
    w.writeU32(static_cast<std::uint32_t>(list.entries.size()), s);
    for (const auto& e : list.entries) {
        w.writeU32(e.entryFlag1, s), w.writeU32(e.entryValue2, s), w.writeU32(e.entryFlag3, s);
        writeValue(w, e.inputRange.low, s), writeValue(w, e.inputRange.high, s);
        w.writeI32(e.negativeTerminal, s), w.writeI32(e.positiveTerminal, s), w.writeI32(e.entryValue7, s);
        w.writeU32(e.physicalChannel, s), w.writeU32(e.entryValue9, s), w.writeU32(e.entryValue10, s);
        w.writeU32(e.entryValue11, s), w.writeI32(e.entryValue12, s), w.writeU32(e.entryValue13, s);
        w.writeU32(e.entryValue14, s), w.writeU32(e.entryValue15, s), w.writeI32(e.excitation.kind, s);
        writeValue(w, e.excitation.value, s);
        w.writeI32(e.entryValue17, s), w.writeI32(e.entryValue18, s);
        w.writeU32(static_cast<std::uint32_t>(e.valueList.size()), s);
        for (std::uint32_t v : e.valueList) w.writeU32(v, s);
    }
    w.writeI32(list.listValue1, s), w.writeU32(list.settlingTime, s), w.writeU32(list.listValue3, s);
    w.writeU32(list.extraChannel, s);
    settings.params.frontEndIdentifier.writeExternal(w, s);
    w.writeU32(settings.params.actionsRequired, s), w.writeU32(settings.params.paramsValue2, s);
    w.writeU32(settings.params.paramsValue3, s);
    w.writeU32(settings.getFrameworkOptions(), s);
}

// One channel entry read field by field straight into it, through the reader's interface.
__attribute__((always_inline)) inline void readEntry(nQXVUX100::iDataReader& r,
                                                     nQXVEXOP100::tAIScanningFrontEndConfig& e, std::int32_t& s) {
    const auto readValue = [&](tPhysicalValue& v) {
        v.mantissa = r.readI32(s);
        v.exponent = r.readI16(s);
        v.unit = static_cast<std::uint16_t>(r.readI16(s));
    };
    e.entryFlag1 = r.readU32(s), e.entryValue2 = r.readU32(s), e.entryFlag3 = r.readU32(s);
    readValue(e.inputRange.low), readValue(e.inputRange.high);
    e.negativeTerminal = r.readI32(s), e.positiveTerminal = r.readI32(s), e.entryValue7 = r.readI32(s);
    e.physicalChannel = r.readU32(s), e.entryValue9 = r.readU32(s), e.entryValue10 = r.readU32(s);
    e.entryValue11 = r.readU32(s), e.entryValue12 = r.readI32(s), e.entryValue13 = r.readU32(s);
    e.entryValue14 = r.readU32(s), e.entryValue15 = r.readU32(s), e.excitation.kind = r.readI32(s);
    readValue(e.excitation.value);
    e.entryValue17 = r.readI32(s), e.entryValue18 = r.readI32(s);
    const std::uint32_t values = r.readU32(s);
    e.valueList.reserve(values);
    for (std::uint32_t k = 0; k < values; ++k) e.valueList.append(r.readU32(s));
}

// The count, then each entry appended to entries, which hold none.
__attribute__((always_inline)) inline void readEntries(nQXVUX100::iDataReader& r, tEntries& entries,
                                                       std::int32_t& s) {
    const std::uint32_t count = r.readU32(s);
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) readEntry(r, *entries.appendDefault(), s);
}

// What follows the entries: the list's four values, the parameters and the framework options.
__attribute__((always_inline)) inline void readRest(nQXVUX100::iDataReader& r, tAIScanningFrontEndSettings& settings,
                                                    std::int32_t& s) {
    auto& list = settings.channelList;
    list.listValue1 = r.readI32(s), list.settlingTime = r.readU32(s), list.listValue3 = r.readU32(s);
    list.extraChannel = r.readU32(s);
    settings.params.frontEndIdentifier.readExternal(r, s);
    settings.params.actionsRequired = r.readU32(s), settings.params.paramsValue2 = r.readU32(s);
    settings.params.paramsValue3 = r.readU32(s);
    settings.setFrameworkOptions(r.readU32(s));
}

// The same stream, read field by field straight into the object through the reader's interface,
// as a hand-written reader would, into the entry array the object has: after the first read it
// allocates only each entry's value list.
__attribute__((noinline)) void readDirect(nQXVUX100::iDataReader& r, tAIScanningFrontEndSettings& settings,
                                          std::int32_t& s) {
    settings.channelList.entries.clear();
    readEntries(r, settings.channelList.entries, s);
    readRest(r, settings, s);
}

// The same, with the allocation the settings' read must make: a read that fails leaves the object
// as it was, so the entries go into a fresh array (64 entries, 8 KiB, from the platform allocator,
// _memNewUsingCRT) that replaces the object's, whose storage is freed, once all is read.
__attribute__((noinline)) void readDirectIntoFreshEntries(nQXVUX100::iDataReader& r,
                                                          tAIScanningFrontEndSettings& settings, std::int32_t& s) {
    tEntries fresh;
    readEntries(r, fresh, s);
    readRest(r, settings, s);
    settings.channelList.entries = std::move(fresh);
}

void BM_FrontEndWrite(benchmark::State& state) {
    tAIScanningFrontEndSettings settings;
    fill(settings);
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    for (auto _ : state) {
        writer.clear();
        settings.writeExternal(writer, status);
    }
    if (status != 0) state.SkipWithError("status");
}
BENCHMARK(BM_FrontEndWrite);

void BM_FrontEndWriteDirect(benchmark::State& state) {
    tAIScanningFrontEndSettings settings;
    fill(settings);
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    // Through the interface: a writer the compiler can see would have its calls inlined here.
    nQXVUX100::iDataWriter* through = &writer;
    benchmark::DoNotOptimize(through);
    for (auto _ : state) {
        writer.clear();
        writeDirect(*through, settings, status);
    }
    if (status != 0) state.SkipWithError("status");
}
BENCHMARK(BM_FrontEndWriteDirect);

void BM_FrontEndRead(benchmark::State& state) {
    tAIScanningFrontEndSettings settings;
    fill(settings);
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    settings.writeExternal(writer, status);
    tAIScanningFrontEndSettings target;
    for (auto _ : state) {
        nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
        target.readExternal(reader, status);
    }
    if (status != 0 || !(target.channelList == settings.channelList)) state.SkipWithError("read back");
}
BENCHMARK(BM_FrontEndRead);

// A hand-written reader of the stream, through the reader's interface as the settings read.
using tDirectRead = void (*)(nQXVUX100::iDataReader&, tAIScanningFrontEndSettings&, std::int32_t&);

template <tDirectRead read> void readDirectly(benchmark::State& state) {
    tAIScanningFrontEndSettings settings;
    fill(settings);
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    settings.writeExternal(writer, status);
    tAIScanningFrontEndSettings target;
    for (auto _ : state) {
        nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
        // Through the interface, as above.
        nQXVUX100::iDataReader* through = &reader;
        benchmark::DoNotOptimize(through);
        read(*through, target, status);
    }
    if (status != 0 || !(target.channelList == settings.channelList)) state.SkipWithError("read back");
}

void BM_FrontEndReadDirect(benchmark::State& state) { readDirectly<readDirect>(state); }
BENCHMARK(BM_FrontEndReadDirect);

void BM_FrontEndReadDirectIntoFreshEntries(benchmark::State& state) {
    readDirectly<readDirectIntoFreshEntries>(state);
}
BENCHMARK(BM_FrontEndReadDirectIntoFreshEntries);

// The last entry of the table, ten written as 10000e-3 to make the comparison align.
const tInterval kWanted{{-7812500, -9, 0xFFFE}, {7812500, -9, 0xFFFE}};

void BM_RangeLookupByEquality(benchmark::State& state) {
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) {
        std::size_t found = kFixedRangeCount;
        for (std::size_t i = 0; i < kFixedRangeCount; ++i)
            if (tInterval::equal(&kFixedRanges[i], &kWanted, status)) {
                found = i;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    if (status.getCode() != 0) state.SkipWithError("status");
}
BENCHMARK(BM_RangeLookupByEquality);

void BM_RangeLookupRawFields(benchmark::State& state) {
    const tInterval* wanted = &kWanted;
    benchmark::DoNotOptimize(wanted);
    for (auto _ : state) {
        std::size_t found = kFixedRangeCount;
        for (std::size_t i = 0; i < kFixedRangeCount; ++i) {
            const tInterval& r = kFixedRanges[i];
            if (r.low.unit == wanted->low.unit && r.low.mantissa == wanted->low.mantissa &&
                r.low.exponent == wanted->low.exponent && r.high.unit == wanted->high.unit &&
                r.high.mantissa == wanted->high.mantissa && r.high.exponent == wanted->high.exponent) {
                found = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RangeLookupRawFields);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {
            {"settings write", "BM_FrontEndWrite", "BM_FrontEndWriteDirect", 1.3,
             "the same fields written one by one through the writer's interface"},
            {"settings read", "BM_FrontEndRead", "BM_FrontEndReadDirectIntoFreshEntries", 1.3,
             "the same fields read one by one through the reader's interface into a "
             "fresh 8 KiB entry array from the platform allocator (_memNewUsingCRT) "
             "that replaces the old one"},
            {"settings read, against reading into the entries in place", "BM_FrontEndRead", "BM_FrontEndReadDirect",
             0,
             "the same fields read one by one through the reader's interface into the "
             "object's own entry array, no array allocated"},
        });
}
