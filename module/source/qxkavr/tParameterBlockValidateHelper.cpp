/*
 * Turns trouble with a control parameter block, a null pointer or a bad block status, into an
 * error in the caller's status. Both checks leave an already fatal status alone, so the first
 * error stands.
 */
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tMergeRule.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/tParameterBlockValidateHelper");
// checkBlockStatus accepts either sign as the block's end; the build stops if the two constants
// drift apart.
static_assert(nQXQuarl000::nStatusCode::kParameterBlockEndWarning == -nQXVEN100::kParameterBlockEnd,
              "the block's end is one code in its two forms");

}  // namespace

void tParameterBlockValidateHelper::checkNotNull(const nQXVEN100::iControlParameterBlock* block,
                                                 nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (block == nullptr) kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNullBlockLine);
}

void tParameterBlockValidateHelper::checkBlockStatus(std::int32_t blockStatus, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // Tested before the sign, which would let the positive form pass as a success and hand on the
    // negative one unchanged.
    if (blockStatus == nQXVEN100::kParameterBlockEnd ||
        blockStatus == nQXQuarl000::nStatusCode::kParameterBlockEndWarning) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kBlockEndLine);
        return;
    }
    // Zero and other positive codes leave the caller's status untouched.
    if (blockStatus >= 0) return;
    // The block's own code carries no location: it replaces whatever warning the status held.
    status.clear();
    status.code = blockStatus;
}

}  // namespace nQXVEXOR100
