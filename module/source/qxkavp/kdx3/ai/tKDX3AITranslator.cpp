/*
 * Turns data-width, FIFO-read and trigger requests into register accesses through the block's
 * programming helper. Each operation obtains the helper first and gives up with a report when
 * there is none, so no register is touched without it. Width programming is split into a checking
 * step and a writing step, which derived classes can reuse under their own report source and
 * lines.
 */
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kOutOfRange;

namespace {

constexpr const nQXQuarl000::tReportSource& kSource = tKDX3AITranslatorTraits::kSource;
constexpr std::uint32_t kNoProgrammerLine = tKDX3AITranslatorTraits::kNoHelperLine;
constexpr std::uint32_t kNoFormatLine = 77;
constexpr std::uint32_t kWidthLine = 81;

}  // namespace

tKDX3AITranslator::tKDX3AITranslator(nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                     nQXKDX3100::tKDX3AIHelper* aiProgrammer)
    : tKDX3InputTranslatorBody(dispatcher, aiProgrammer) {}

tKDX3AITranslator::~tKDX3AITranslator() = default;

// The helper is looked for before the format is examined, so when both are missing only the
// missing helper is reported. A null result means the status already holds the reason, and the
// caller just returns.
nQXKDX3100::tKDX3AIHelper* tKDX3AITranslator::widthProgrammer(const tDataFormat* format,
                                                              const nQXQuarl000::tReportSource& file,
                                                              std::uint32_t noProgrammerLine,
                                                              std::uint32_t noFormatLine, tStatus2& status) const {
    if (status.isFatal()) return nullptr;
    nQXKDX3100::tKDX3AIHelper* const programmer =
        nInputTriggerSelectSteps::helperOrReport(helper(), file, noProgrammerLine, status);
    if (programmer == nullptr) return nullptr;
    if (format == nullptr) {
        file.report(status, kMissingObject, noFormatLine);
        return nullptr;
    }
    return programmer;
}

// The steps must stay in this order: the field is set in the register object, the register is
// flushed, and the block flush then follows the write. The width is not validated here, so callers
// must have done so.
void tKDX3AITranslator::programWidthBit(nQXKDX3100::tKDX3AIHelper& programmer, bool set, tStatus2& status) {
    auto& dataMode = programmer.map->AI_Data_Mode_Register;
    dataMode.setSampleWidth(set ? 1 : 0, &status);
    dataMode.flush(&status, false);
    flushBlock(programmer.map->accessor, &status);
}

void tKDX3AITranslator::programDataWidth(const tDataFormat* format, tStatus2& status) {
    nQXKDX3100::tKDX3AIHelper* const programmer =
        widthProgrammer(format, kSource, kNoProgrammerLine, kNoFormatLine, status);
    if (programmer == nullptr) return;
    // The register field has one bit for the width, so only two sizes can be expressed; others are
    // rejected before the field changes.
    if (format->sampleWidth != 2 && format->sampleWidth != 4) {
        kSource.report(status, kOutOfRange, kWidthLine);
        return;
    }
    // A width of 4 passes true and sets the field to 1; a width of 2 passes false and clears it to
    // 0.
    programWidthBit(*programmer, format->sampleWidth == 4, status);
}

// A return of 0 is ambiguous: it may be a sample or the answer on an error, so the caller has to
// look at the status.
std::uint16_t tKDX3AITranslator::readFIFOData16(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3AIHelper* const programmer = helperOrReport(status);
    return programmer != nullptr ? programmer->map->AI_FIFO_Data_Register16.readRegister(&status) : 0;
}

// Uses the separate 32-bit view of the FIFO register; neither read checks that the programmed
// sample width matches.
std::uint32_t tKDX3AITranslator::readFIFOData32(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3AIHelper* const programmer = helperOrReport(status);
    return programmer != nullptr ? programmer->map->AI_FIFO_Data_Register.readRegister(&status) : 0;
}

void tKDX3AITranslator::programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                                       tStatus2& status) {
    // The template argument picks the translator for the source, the member pointer picks the
    // register group, and the flag goes last as 1 or 0.
    programTrigger<inputEnumTranslator17>(&nQXKDX3100::tKDX3AIHelper::programTriggerSelectReg2Group2, source,
                                          polarity, status, flag ? 1u : 0u);
}

}  // namespace nQXVEXOP100
