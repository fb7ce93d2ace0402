#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/ai/inputTriggerSelectSteps.h"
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

// A trigger slot: the group's source translator, the block's polarity translator, then the helper's
// slot with both fields.
template <nInputTriggerSelectSteps::tEnumTranslator translateSource, class tSlot, class... tExtra>
void programTrigger(nQXKDX3100::tKDX3AIHelper* programmer, tSlot slot, std::int32_t source, std::int32_t polarity,
                    nQXHLOG100::tStatus2& status, tExtra... extra) {
    nInputTriggerSelectSteps::program<translateSource, inputEnumTranslator09>(
        programmer, kSource, kNoProgrammerLine, slot, source, polarity, status, extra...);
}

}  // namespace

tKDX3AITranslator::tKDX3AITranslator(nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                     nQXKDX3100::tKDX3AIHelper* aiProgrammer)
    : tKDX3InputTranslatorSources(dispatcher, kSource, kNoRecordLine), aiProgrammer_(aiProgrammer) {}

tKDX3AITranslator::~tKDX3AITranslator() = default;

nQXKDX3100::tKDX3AIHelper* tKDX3AITranslator::programmerOrReport(const nQXQuarl000::tReportSource& file,
                                                                 std::uint32_t line, tStatus2& status) const {
    return nInputTriggerSelectSteps::helperOrReport(aiProgrammer_, file, line, status);
}

nQXKDX3100::tKDX3AIHelper* tKDX3AITranslator::widthProgrammer(const tDataFormat* format,
                                                              const nQXQuarl000::tReportSource& file,
                                                              std::uint32_t noProgrammerLine,
                                                              std::uint32_t noFormatLine, tStatus2& status) const {
    if (status.isFatal()) return nullptr;
    nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(file, noProgrammerLine, status);
    if (programmer == nullptr) return nullptr;
    if (format == nullptr) {
        file.report(status, kMissingObject, noFormatLine);
        return nullptr;
    }
    return programmer;
}

void tKDX3AITranslator::reset(tStatus2& status) {
    if (status.isFatal()) return;
    if (nQXKDX3100::tKDX3AIHelper* const programmer = programmerOrReport(kSource, kNoProgrammerLine, status))
        programmer->reset(status);
}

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
    programTrigger<inputEnumTranslator21>(aiProgrammer_, &nQXKDX3100::tKDX3AIHelper::programTriggerSelect2, source,
                                          polarity, status);
}

void tKDX3AITranslator::programTriggerSelect0(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    programTrigger<inputEnumTranslator27>(aiProgrammer_, &nQXKDX3100::tKDX3AIHelper::programTriggerSelect0, source,
                                          polarity, status, edge ? 1u : 0u);
}

void tKDX3AITranslator::programTriggerSelect1(std::int32_t source, std::int32_t polarity, bool edge,
                                              tStatus2& status) {
    programTrigger<inputEnumTranslator24>(aiProgrammer_, &nQXKDX3100::tKDX3AIHelper::programTriggerSelect1, source,
                                          polarity, status, edge ? 1u : 0u);
}

void tKDX3AITranslator::programTriggerSelect3(std::int32_t source, std::int32_t polarity, tStatus2& status) {
    programTrigger<inputEnumTranslator17>(aiProgrammer_, &nQXKDX3100::tKDX3AIHelper::programTriggerSelect3, source,
                                          polarity, status);
}

void tKDX3AITranslator::programTriggerSelectReg2Group2(std::int32_t source, std::int32_t polarity, bool flag,
                                                       tStatus2& status) {
    programTrigger<inputEnumTranslator17>(aiProgrammer_, &nQXKDX3100::tKDX3AIHelper::programTriggerSelectReg2Group2,
                                          source, polarity, status, flag ? 1u : 0u);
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

std::int32_t tKDX3AITranslator::getOverrunErrorCode() { return nQXQuarl000::nStatusCode::kAIOverrun; }

std::int32_t tKDX3AITranslator::getScanOverrunErrorCode() { return nQXQuarl000::nStatusCode::kAIScanOverrun; }

}  // namespace nQXVEXOP100
