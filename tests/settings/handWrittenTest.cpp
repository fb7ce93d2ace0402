#include "tSettingsTest.h"

#include "support/settingsWire.h"
#include "support/tReport.h"
#include "support/tScriptedReader.h"

#include "broker/objectHelpers.h"

#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavr/settings/tAnalogTriggerSettings.h"
#include "source/qxkavr/settings/tEEPROMSettings.h"
#include "source/qxkavr/settings/tKDX3CDIOImmedDigSettings.h"
#include "source/qxkavr/tarvel/tAOBankSettings.h"

#include <qx/vux/tByteStreamReader.h>

#include <cstring>

namespace {

using namespace nQXVEXOR100;
using namespace qxtest;
using nQXVUX100::tByteStreamReader;
using nQXVUX100::tByteStreamWriter;
constexpr std::uint32_t kAll = 0xFFFFFFFF;

using tHandWritten = tSettingsTest;

template <typename T> std::vector<std::uint8_t> bytes(const T& object) {
    tByteStreamWriter writer;
    std::int32_t status = 0;
    object.writeExternal(writer, status);
    EXPECT_EQ(status, 0);
    return writer.getBytes();
}

nQXVEN100::tGeneralIdentifier identifierNamed(const char* name) {
    std::int32_t status = 0;
    return nQXVEN100::tGeneralIdentifier(nQXVUX100::tGUID(), name, 1, status);
}

// An identifier whose name could not be stored.
nQXVEN100::tGeneralIdentifier starvedIdentifier() {
    const nQXVEN100::tGeneralIdentifier named = identifierNamed("AO_DAC");
    qxbench::failNthAllocation(1);
    nQXVEN100::tGeneralIdentifier copy(named);
    qxbench::clearAllocationFaults();
    return copy;
}

TEST_F(tHandWritten, EntryStreamsCarryRecordThenIdentifier) {
    tAORefactorDACSettings dac;
    tAORefactorDACSettings::tAO_DACData entry;
    entry.config.bits0to2Select = 3;
    entry.identifier = identifierNamed("AO_DAC");
    dac.entries().append(std::move(entry));
    dac.dacWord2 = 9;
    tRecordingWriter writer;
    std::int32_t status = 0;
    dac.writeExternal(writer, status);
    EXPECT_EQ(writer.rows, u32(1) + u32(0) + i32(0) + i32(1) + i32(0) + i32(0) + i32(3) + identifier("AO_DAC", 1) +
                               u32(kAll) + u32(9) + u32(kAll) + basePart());
    tAOBankSettings bank;
    tAOBankSettings::tAOBankData bankEntry;
    bankEntry.config.updateMode = 1;
    bank.entries().append(std::move(bankEntry));
    tRecordingWriter bankWriter;
    bank.writeExternal(bankWriter, status);
    EXPECT_EQ(bankWriter.rows, u32(1) + u32(0) + i32(1) + identifier() + basePart());
    // A count of 0 empties the entries and keeps the words read after it.
    const auto empty = bytes(tAORefactorDACSettings());
    tByteStreamReader reader(empty.data(), empty.size());
    dac.readExternal(reader, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(dac.entries().empty());
    EXPECT_EQ(dac.dacWord2, kAll);
}

TEST_F(tHandWritten, ValidationRunsItsChecksOncePerChange) {
    tAORefactorDACSettings dac;
    dac.entries().append(tAORefactorDACSettings::tAO_DACData{});
    nQXHLOG100::tStatus2 first;
    dac.validate(first);
    EXPECT_EQ(first.getCode(), 0);
    // A change behind the settings' back is not seen until the next change: the checks ran once.
    dac.entries()[0].identifier = starvedIdentifier();
    nQXHLOG100::tStatus2 second;
    dac.validate(second);
    EXPECT_EQ(second.getCode(), 0);
    const tAORefactorDACSettings changed(dac);  // a copy is a change
    tAORefactorDACSettings copy;
    copy = changed;
    nQXHLOG100::tStatus2 third;
    copy.validate(third);
    EXPECT_EQ(third.getCode(), -50352);
    ASSERT_NE(third.description, nullptr);
    EXPECT_EQ(third.description->getLineNumber(), 191u);
    EXPECT_STREQ(third.description->getFileName(), "source/qxkavr/aoRefactor/tAORefactorDACSettings");
    // An error already in the status: nothing happens.
    nQXHLOG100::tStatus2 failed;
    failed.code = -1;
    copy.validate(failed);
    EXPECT_EQ(failed.getCode(), -1);
}

// A validation under an error runs no check and leaves the change pending: the next validation checks
// the entries as they are then.
TEST_F(tHandWritten, AValidationUnderAnErrorKeepsTheChangePending) {
    tAORefactorDACSettings dac;  // marked as changed from the start
    tAORefactorDACSettings::tAO_DACData entry;
    entry.identifier = starvedIdentifier();
    dac.entries().append(std::move(entry));
    nQXHLOG100::tStatus2 failed;
    failed.code = -1;
    dac.validate(failed);
    EXPECT_EQ(failed.getCode(), -1);
    dac.entries()[0].identifier = identifierNamed("AO_DAC");  // mended behind the settings' back
    nQXHLOG100::tStatus2 status;
    dac.validate(status);
    EXPECT_EQ(status.getCode(), 0);
}

// Clone validates first, which clears the change mark: a change behind the settings' back after a
// clone is not seen by the next validation.
TEST_F(tHandWritten, CloneValidatesFirstAndSoClearsTheChangeMark) {
    tAORefactorDACSettings dac;  // marked as changed from the start
    dac.entries().append(tAORefactorDACSettings::tAO_DACData{});
    std::int32_t code = 0;
    nQXVUX100::iCloneable* clone = dac.clone(code);
    ASSERT_NE(clone, nullptr);
    nQXVUX100::destroyObject(clone, code);
    EXPECT_EQ(code, 0);
    dac.entries()[0].identifier = starvedIdentifier();
    nQXHLOG100::tStatus2 status;
    dac.validate(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tHandWritten, AFailedEntryVectorFailsEveryStreamOperationAgainAndAgain) {
    tAOBankSettings bank;
    qxbench::failNthAllocation(1);
    bank.entries().append(tAOBankSettings::tAOBankData{});
    qxbench::clearAllocationFaults();
    nQXHLOG100::tStatus2 status;
    bank.validate(status);
    EXPECT_EQ(status.getCode(), -50352);
    ASSERT_NE(status.description, nullptr);
    EXPECT_EQ(status.description->getLineNumber(), 166u);
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        tRecordingWriter writer;
        std::int32_t code = 0;
        bank.writeExternal(writer, code);
        EXPECT_EQ(code, -50352);
        EXPECT_TRUE(writer.rows.empty());
        code = 0;
        EXPECT_EQ(bank.clone(code), nullptr);
        EXPECT_EQ(code, -50352);
        // Reading is refused while the content it would replace fails validation.
        const auto fine = bytes(tAOBankSettings());
        tByteStreamReader reader(fine.data(), fine.size());
        code = 0;
        bank.readExternal(reader, code);
        EXPECT_EQ(code, -50352);
        EXPECT_EQ(reader.getRemaining(), fine.size());
    }
}

// A bank entry whose identifier could not store its name fails validation at the identifier's line.
TEST_F(tHandWritten, ABankEntryWithAStarvedIdentifierFailsAtItsLine) {
    tAOBankSettings bank;
    tAOBankSettings::tAOBankData entry;
    entry.identifier = starvedIdentifier();
    bank.entries().append(std::move(entry));
    nQXHLOG100::tStatus2 status;
    bank.validate(status);
    EXPECT_EQ(reportOf(status), (tReport{-50352, "source/qxkavr/tarvel/tAOBankSettings", 175}));
}

TEST_F(tHandWritten, TheCacheHoldsOnlyTheOutcomeOfTheLastRun) {
    // A warning the caller brought along is not cached.
    tAORefactorDACSettings dac;
    nQXHLOG100::tStatus2 warned;
    warned.code = 5;
    dac.validate(warned);
    EXPECT_EQ(warned.getCode(), 5);
    nQXHLOG100::tStatus2 later;
    dac.validate(later);
    EXPECT_EQ(later.getCode(), 0);
    // A clean run after a change replaces a recorded error.
    tAORefactorDACSettings::tAO_DACData entry;
    entry.identifier = starvedIdentifier();
    dac.entries().append(std::move(entry));
    dac = tAORefactorDACSettings(dac);  // marked as changed
    nQXHLOG100::tStatus2 failed;
    dac.validate(failed);
    EXPECT_EQ(failed.getCode(), -50352);
    tAORefactorDACSettings good;
    good.entries().append(tAORefactorDACSettings::tAO_DACData{});
    dac = good;
    nQXHLOG100::tStatus2 clean;
    dac.validate(clean);
    EXPECT_EQ(clean.getCode(), 0);
    std::int32_t code = 0;
    EXPECT_FALSE(bytes(dac).empty());
    nQXVUX100::iCloneable* clone = dac.clone(code);
    EXPECT_NE(clone, nullptr);
    nQXVUX100::destroyObject(clone, code);
    EXPECT_EQ(code, 0);
}

TEST_F(tHandWritten, ImmediateDigitalSettingsWriteTheirValuesBeforeTheBase) {
    tKDX3CDIOImmedDigSettings settings;
    settings.modeKind = 4;
    settings.setLineMask(0xF0);
    settings.setFrameworkOptions(2);
    tRecordingWriter writer;
    std::int32_t status = 0;
    settings.writeExternal(writer, status);
    EXPECT_EQ(writer.rows, u32(4) + u32(0) + u32(0) + u32(kAll) + u32(kAll) + u32(0) + u32(0xF0) + basePart(2));
    // Under an error nothing is read, not even the base part.
    const auto stream = bytes(settings);
    tKDX3CDIOImmedDigSettings target;
    tByteStreamReader reader(stream.data(), stream.size());
    status = -1;
    target.readExternal(reader, status);
    EXPECT_EQ(reader.getRemaining(), stream.size());
    EXPECT_EQ(target.modeKind, 0u);
    EXPECT_EQ(target.getLineMask(), 0u);
}

TEST_F(tHandWritten, EEPROMSettingsCompareTheirTextsAndReportATextThatCannotBeStored) {
    tEEPROMSettings a, b;
    a.eepromString.assign(L"board A", 7);
    b.eepromString.assign(L"board B", 7);
    EXPECT_FALSE(a == b);
    b.eepromString.assign(L"board A", 7);
    EXPECT_TRUE(a == b);
    b.setFrameworkOptions(9);  // the base part is not compared
    EXPECT_TRUE(a == b);
    b.eepromValue = 1;
    EXPECT_TRUE(a != b);
    // The text arrives but cannot be stored: -50352, and the base part is not read.
    const auto stream = bytes(a);
    tEEPROMSettings target;
    tByteStreamReader reader(stream.data(), stream.size());
    std::int32_t status = 0;
    qxbench::failNthAllocation(1);
    target.readExternal(reader, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status, -50352);
    EXPECT_GE(reader.getRemaining(), 4u);  // the base part is not read
    EXPECT_EQ(target.eepromString.size(), 0u);
}

TEST_F(tHandWritten, AnalogTriggerStreamsValue5BeforeTheChannel) {
    tAnalogTriggerSettings trigger;
    trigger.source = 1;
    trigger.channel = 19;
    trigger.value5 = -5;
    tRecordingWriter writer;
    std::int32_t status = 0;
    trigger.writeExternal(writer, status);
    EXPECT_EQ(tWire(writer.rows.begin(), writer.rows.begin() + 6),
              i32(1) + i32(0) + u32(0) + u32(0) + i32(-5) + u32(19));
    const auto stream = bytes(trigger);
    tAnalogTriggerSettings back;
    tByteStreamReader reader(stream.data(), stream.size());
    back.readExternal(reader, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back.channel, 19u);
    EXPECT_EQ(back.value5, -5);
}

// Records that differ in the first thing compared alone are unequal: an entry's record, an EEPROM
// settings' identifier, an excitation's value under the same kind.
TEST_F(tHandWritten, EqualityTellsApartRecordsThatDifferOnlyInTheFirstPartCompared) {
    tAORefactorDACSettings::tAO_DACData entryA, entryB;
    entryB.config.bit6Select = 1;
    EXPECT_FALSE(entryA == entryB);
    entryB.config.bit6Select = 0;
    EXPECT_TRUE(entryA == entryB);

    tEEPROMSettings eepromA, eepromB;
    eepromB.eepromIdentifier.setNumber(3);
    EXPECT_FALSE(eepromA == eepromB);

    nQXVEXOP100::tAIScanningFrontEndConfig frontA, frontB;
    frontA.excitation.value = {20, -3, 2};
    frontB.excitation.value = {21, -3, 2};
    EXPECT_FALSE(frontA == frontB);
}

// A read takes room for up to 64 entries at once and grows it only when more arrive; a growth that
// cannot be had fails the read with -50352, the entries read so far are dropped and the old ones stay.
TEST_F(tHandWritten, AnEntryBeyondTheFirstRoomThatCannotBeStoredFailsTheRead) {
    tAOBankSettings source;
    for (int i = 0; i < 65; ++i) source.entries().append(tAOBankSettings::tAOBankData{});
    const auto stream = bytes(source);
    tAOBankSettings target;
    tAOBankSettings::tAOBankData old;
    old.config.updateMode = 1;
    target.entries().append(std::move(old));
    const std::int64_t live = qxbench::liveAllocations();
    tByteStreamReader reader(stream.data(), stream.size());
    std::int32_t code = 0;
    qxbench::failNthAllocation(2);  // the first room is the first allocation, the growth the second
    target.readExternal(reader, code);
    EXPECT_GE(qxbench::allocationAttempts(), 2u);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(code, -50352);
    ASSERT_EQ(target.entries().size(), 1u);
    EXPECT_EQ(target.entries()[0].config.updateMode, 1);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    // With the memory there, the same stream is read whole.
    tByteStreamReader again(stream.data(), stream.size());
    code = 0;
    target.readExternal(again, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(target.entries().size(), 65u);
}

// EEPROM settings handed an error ask the reader for nothing, even a reader that would answer under
// the error, and keep their fields and the error.
TEST_F(tHandWritten, EEPROMSettingsHandedAnErrorReadNothing) {
    tEEPROMSettings target;
    target.eepromValue = 7;
    target.eepromString.assign(L"kept", 4);
    tScriptedReader reader;
    reader.value = 9;
    reader.wideText = L"read";
    std::int32_t status = -1;
    target.readExternal(reader, status);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(reader.calls.empty());
    EXPECT_EQ(target.eepromValue, 7);
    EXPECT_EQ(target.eepromString.size(), 4u);
}

}  // namespace
