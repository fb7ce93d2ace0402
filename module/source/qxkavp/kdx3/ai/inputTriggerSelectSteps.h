// The steps the analog-input and the digital-input translator take in the same way: finding the
// block helper, and a trigger-select slot, which translates the group's source, then the block's
// polarity, and only on a clean status looks for the helper and hands both fields to the helper's
// slot (a refused value is reported before a missing helper). Each translator passes its own enum
// translators, its report file and the line that reports a missing helper.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusRef.h"

#include <cstdint>

namespace nQXVEXOP100::nInputTriggerSelectSteps {

// A block's enum translator: the field code of a settings value, or an error left in the status.
using tEnumTranslator = std::uint32_t (*)(std::int32_t, const nQXQuarl000::tStatusRef&);

// The helper, or null after -50004 at the line of the given file when it (or its map) is missing.
template <class tHelper>
tHelper* helperOrReport(tHelper* helper, const nQXQuarl000::tReportSource& file, std::uint32_t line,
                        nQXHLOG100::tStatus2& status) {
    if (helper != nullptr && helper->map != nullptr) return helper;
    file.report(status, nQXQuarl000::nStatusCode::kMissingObject, line);
    return nullptr;
}

// The extra arguments (the edge or flag bit) follow the two fields into the helper's slot.
template <tEnumTranslator translateSource, tEnumTranslator translatePolarity, class tHelper, class tSlot,
          class... tExtra>
void program(tHelper* helper, const nQXQuarl000::tReportSource& file, std::uint32_t noHelperLine, tSlot slot,
             std::int32_t source, std::int32_t polarity, nQXHLOG100::tStatus2& status, tExtra... extra) {
    if (status.isFatal()) return;
    const std::uint32_t sourceField = translateSource(source, status);
    const std::uint32_t polarityField = translatePolarity(polarity, status);
    if (status.isFatal()) return;
    if (tHelper* const found = helperOrReport(helper, file, noHelperLine, status))
        (found->*slot)(sourceField, polarityField, extra..., status);
}

}  // namespace nQXVEXOP100::nInputTriggerSelectSteps
