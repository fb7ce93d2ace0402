#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kOutOfRange;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tKDX3AITranslator");
constexpr std::uint32_t kNoProgrammerLine = 47;
constexpr std::uint32_t kNoRecordLine = 55;
constexpr std::uint32_t kNoFormatLine = 77;
constexpr std::uint32_t kWidthLine = 81;

constexpr std::uint32_t kDataModeBit7 = 7;
constexpr std::uint32_t kDataModeWidthBit = 8;

// The field values of a trigger source and its polarity; false, leaving the translator's report in
// the status, when a value is not listed (or the status already held an error).
template <std::uint32_t (*translateSource)(std::int32_t, const nQXQuarl000::tStatusRef&)>
bool translateTrigger(std::int32_t source, std::int32_t polarity, std::uint32_t& sourceField,
                      std::uint32_t& polarityField, nQXHLOG100::tStatus2& status) {
    sourceField = translateSource(source, status);
    polarityField = inputEnumTranslator09(polarity, status);
    return !status.isFatal();
}

} // namespace

tKDX3AITranslator::tKDX3AITranslator(nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                     nQXKDX3100::tKDX3AIHelper* aiProgrammer)
    : tKDX3InputTranslatorSources(dispatcher, kSource, kNoRecordLine), aiProgrammer_(aiProgrammer) {}

tKDX3AITranslator::~tKDX3AITranslator() = default;

nQXKDX3100::tKDX3AIHelper* tKDX3AITranslator::programmerOrReport(const nQXQuarl000::tReportSource& file,
                                                                 std::uint32_t line, tStatus2& status) const {
    if (aiProgrammer_ == nullptr || aiProgrammer_->map == nullptr) {
        file.report(status, kMissingObject, line);
        return nullptr;
    }
    return aiProgrammer_;
}

void tKDX3AITranslator::reset(tStatus2& status) {
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status))
        programmer->reset(status);
}

void tKDX3AITranslator::programWidthBit(nQXKDX3100::tKDX3AIHelper& programmer, bool set, tStatus2& status) {
    auto& dataMode = programmer.map->AI_Data_Mode_Register;
    storeBit(dataMode, kDataModeWidthBit, set ? 1 : 0, &status);
    dataMode.flush(&status, false);
    flushBlock(programmer.map->accessor, &status);
}

void tKDX3AITranslator::programDataWidth(const tDataFormat* format, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status);
    if (programmer == nullptr) return;
    if (format == nullptr) {
        kSource.report(status, kMissingObject, kNoFormatLine);
        return;
    }
    if (format->sampleWidth != 2 && format->sampleWidth != 4) {
        kSource.report(status, kOutOfRange, kWidthLine);
        return;
    }
    programWidthBit(*programmer, format->sampleWidth == 4, status);
}

std::uint16_t tKDX3AITranslator::readFIFOData16(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status);
    return programmer != nullptr ? programmer->map->AI_FIFO_Data_Register16.readRegister(&status) : 0;
}

std::uint32_t tKDX3AITranslator::readFIFOData32(tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status);
    return programmer != nullptr ? programmer->map->AI_FIFO_Data_Register.readRegister(&status) : 0;
}

void tKDX3AITranslator::programTriggerSelect2(std::int32_t source, std::int32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator21>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status))
        programmer->programTriggerSelect2(sourceField, polarityField, status);
}

void tKDX3AITranslator::programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator27>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status))
        programmer->programTriggerSelect0(sourceField, polarityField, edge ? 1 : 0, status);
}

void tKDX3AITranslator::programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator24>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status))
        programmer->programTriggerSelect1(sourceField, polarityField, edge ? 1 : 0, status);
}

void tKDX3AITranslator::programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator17>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status))
        programmer->programTriggerSelect3(sourceField, polarityField, status);
}

void tKDX3AITranslator::programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                                       tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t sourceField = 0, polarityField = 0;
    if (!translateTrigger<inputEnumTranslator17>(source, polarity, sourceField, polarityField, status)) return;
    if (nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status))
        programmer->programTriggerSelectReg2Group2(sourceField, polarityField, flag ? 1 : 0, status);
}

void tKDX3AITranslator::setDataModeBit7(bool value, tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status);
    if (programmer == nullptr) return;
    auto& dataMode = programmer->map->AI_Data_Mode_Register;
    storeBit(dataMode, kDataModeBit7, value ? 1 : 0, &status);
    dataMode.flush(&status, false);
    flushBlock(programmer->map->accessor, &status);
}

std::int32_t tKDX3AITranslator::getOverrunErrorCode() {
    return nQXQuarl000::nStatusCode::kAIOverrun;
}

std::int32_t tKDX3AITranslator::getScanOverrunErrorCode() {
    return nQXQuarl000::nStatusCode::kAIScanOverrun;
}

} // namespace nQXVEXOP100
