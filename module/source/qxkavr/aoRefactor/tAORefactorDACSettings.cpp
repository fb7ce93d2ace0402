#include "source/qxkavr/aoRefactor/tAORefactorDACSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAORefactorDACSettings)

namespace nQXVEXOR100 {
namespace {

constexpr nSettingsFrame::tEntryReports kReports{
    nQXQuarl000::tReportSource("source/qxkavr/aoRefactor/tAORefactorDACSettings"), 182, 191, 90};

}  // namespace

tAORefactorDACSettings& tAORefactorDACSettings::operator=(const tAORefactorDACSettings& other) {
    if (this == &other) return *this;
    entries_ = other.entries_;
    dacWord1 = other.dacWord1;
    dacWord2 = other.dacWord2;
    dacWord3 = other.dacWord3;
    tPrimitiveSettings::operator=(other);
    return *this;
}

void tAORefactorDACSettings::validate(nQXHLOG100::tStatus2& status) { entries_.validate(status, kReports); }

nQXVUX100::iCloneable* tAORefactorDACSettings::clone(std::int32_t& status) const {
    nQXHLOG100::tStatus2 local;
    entries_.validate(local, kReports);
    nSettingsField::mergeCode(status, local.getCode());
    return nSettingsFrame::cloneInstance(*this, status);
}

void tAORefactorDACSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    entries_.write(writer, status, kReports);
    if (status < 0) return;
    writer.writeU32(dacWord1, status);
    writer.writeU32(dacWord2, status);
    writer.writeU32(dacWord3, status);
    tPrimitiveSettings::writeExternal(writer, status);
}

void tAORefactorDACSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    tRecordVector<tAO_DACData> fresh;
    if (!entries_.read(reader, status, kReports, fresh)) return;
    const std::uint32_t word1 = reader.readU32(status);
    const std::uint32_t word2 = reader.readU32(status);
    const std::uint32_t word3 = reader.readU32(status);
    if (status < 0) return;
    tPrimitiveSettings::readExternal(reader, status);
    if (status < 0) return;
    dacWord1 = word1;
    dacWord2 = word2;
    dacWord3 = word3;
    entries_.takeRead(std::move(fresh), status, kReports);
}

}  // namespace nQXVEXOR100
