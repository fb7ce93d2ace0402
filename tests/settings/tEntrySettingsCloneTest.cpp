#include "tSettingsTest.h"

#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"
#include "source/qxkavr/tarvel/tAOBankSettings.h"

#include <type_traits>

namespace {

using namespace nQXVEXOR100;
using tEntrySettingsClone = qxtest::tSettingsTest;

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

// The entries failed their validation, then were mended behind the settings' back: clone still
// refuses with the recorded outcome, though a copy would now store every identifier.
template <class tSettings> void cloneRefusesWithTheRecordedOutcome() {
    tSettings settings;  // marked as changed from the start
    std::remove_cvref_t<decltype(settings.entries()[0])> entry;
    entry.identifier = starvedIdentifier();
    settings.entries().append(std::move(entry));
    nQXHLOG100::tStatus2 failed;
    settings.validate(failed);
    ASSERT_EQ(failed.getCode(), -50352);
    settings.entries()[0].identifier = identifierNamed("AO_DAC");
    const std::int64_t live = qxbench::liveAllocations();
    std::int32_t code = 0;
    EXPECT_EQ(settings.clone(code), nullptr);
    EXPECT_EQ(code, -50352);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tEntrySettingsClone, CloneRefusesWithTheRecordedValidationOutcome) {
    {
        SCOPED_TRACE("tAORefactorDACSettings");
        cloneRefusesWithTheRecordedOutcome<tAORefactorDACSettings>();
    }
    {
        SCOPED_TRACE("tAOBankSettings");
        cloneRefusesWithTheRecordedOutcome<tAOBankSettings>();
    }
}

}  // namespace
