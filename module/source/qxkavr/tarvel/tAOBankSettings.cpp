#include "source/qxkavr/tarvel/tAOBankSettings.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOBankSettings)

namespace nQXVEXOR100 {
namespace {

constexpr nSettingsFrame::tEntryReports kReports{nQXQuarl000::tReportSource("source/qxkavr/tarvel/tAOBankSettings"),
                                                 166, 175, 82};

}  // namespace

tAOBankSettings& tAOBankSettings::operator=(const tAOBankSettings& other) {
    if (this == &other) return *this;
    entries_ = other.entries_;
    tPrimitiveSettings::operator=(other);
    return *this;
}

void tAOBankSettings::validate(nQXHLOG100::tStatus2& status) { entries_.validate(status, kReports); }

nQXVUX100::iCloneable* tAOBankSettings::clone(std::int32_t& status) const {
    nQXHLOG100::tStatus2 local;
    entries_.validate(local, kReports);
    nSettingsField::mergeCode(status, local.getCode());
    return nSettingsFrame::cloneInstance(*this, status);
}

void tAOBankSettings::writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const {
    entries_.write(writer, status, kReports);
    if (status < 0) return;
    tPrimitiveSettings::writeExternal(writer, status);
}

void tAOBankSettings::readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) {
    tRecordVector<tAOBankData> fresh;
    if (!entries_.read(reader, status, kReports, fresh)) return;
    tPrimitiveSettings::readExternal(reader, status);
    if (status < 0) return;
    entries_.takeRead(std::move(fresh), status, kReports);
}

}  // namespace nQXVEXOR100
