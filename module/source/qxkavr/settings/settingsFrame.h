// The frame every settings class shares: a broker class derived from tPrimitiveSettings, registered
// under "nQXVEXOR100::<class>", created and deleted through the broker, cloned through its own
// class, and streamed as its records in declaration order followed by the base's part.
//
// A generated class lists its member records once:
//
//   class tFooSettings : public nQXVEN100::tPrimitiveSettings {
//       QX_GENERATED_SETTINGS(tFooSettings, &tFooSettings::config, &tFooSettings::params)
//       tFooConfig config;
//       tFooParams params;
//   };
//
// and its source file holds QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tFooSettings).
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/settings/settingsFields.h"

#include <qx/ven/tPrimitiveSettings.h>
#include <qx/vux/tClassImplementation.h>

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

namespace nQXVEXOR100::nSettingsFrame {

// Deletes a broker instance through its class, on a fresh status merged into the caller's.
void deleteInstance(nQXVUX100::tObject* instance, std::int32_t& status);

// A new instance of Self made by the broker from Self's registration, with the content of self.
// No registration or no instance, and an instance that does not cast to Self, give -89000; a copy
// that could not allocate all it holds is deleted again with -50352. Every instance not handed
// out is deleted.
template <class Self> nQXVUX100::iCloneable* cloneInstance(const Self& self, std::int32_t& status) {
    if (status < 0) return nullptr;
    nQXVUX100::tClassImplementation* own = Self::___getClassImplementation();
    nQXVUX100::tObject* instance = own != nullptr ? own->newInstance(status) : nullptr;
    if (status < 0) {
        deleteInstance(instance, status);
        return nullptr;
    }
    if (instance == nullptr) {
        status = nQXQuarl000::nStatusCode::kCastFailed;
        return nullptr;
    }
    auto* copy = static_cast<Self*>(instance->___TEXHUNDynamicCast(&Self::___classID));
    if (copy == nullptr) {
        nSettingsField::mergeCode(status, nQXQuarl000::nStatusCode::kCastFailed);
        deleteInstance(instance, status);
        return nullptr;
    }
    *copy = self;
    std::int32_t copied = 0;
    copy->checkAllocation(copied);
    if (copied < 0) {
        nSettingsField::mergeCode(status, copied);
        deleteInstance(instance, status);
        return nullptr;
    }
    return copy;
}

template <class Self, class... tMember> std::tuple<tMember...> freshRecords(const std::tuple<tMember Self::*...>&);

// Reads every record into a fresh one, then the base's part; the records are taken over only when
// all of it succeeded, so a failed read leaves the object as it was.
template <class tBase, class Self, class tRecords>
void readRecordsAndBase(Self& self, nQXVUX100::iDataReader& reader, std::int32_t& status, const tRecords& records) {
    decltype(freshRecords(records)) fresh;
    std::apply([&](auto&... record) { (record.readFields(reader, status), ...); }, fresh);
    if (status < 0) return;
    self.tBase::readExternal(reader, status);
    if (status < 0) return;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((self.*std::get<I>(records) = std::move(std::get<I>(fresh))), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<tRecords>>{});
}

}  // namespace nQXVEXOR100::nSettingsFrame

#define QX_GENERATED_SETTINGS(Self, ...) \
    QX_BROKER_CLASS(Self, ::nQXVEN100::tPrimitiveSettings) \
    static constexpr auto records() { return ::std::make_tuple(__VA_ARGS__); } \
    Self() = default; \
    Self(const Self& other) : Self() { *this = other; } \
    /* Members in declaration order, then the base's part; the tObject part stays. */ \
    Self& operator=(const Self& other) { \
        if (this == &other) return *this; \
        ::std::apply([&](auto... record) { ((this->*record = other.*record), ...); }, records()); \
        ::nQXVEN100::tPrimitiveSettings::operator=(other); \
        return *this; \
    } \
    ~Self() override = default; \
    void checkAllocation(std::int32_t& status) const { \
        ::std::apply([&](auto... record) { ((this->*record).checkAllocation(status), ...); }, records()); \
    } \
    ::nQXVUX100::iCloneable* clone(std::int32_t& status) const override { \
        checkAllocation(status); \
        return ::nQXVEXOR100::nSettingsFrame::cloneInstance(*this, status); \
    } \
    void writeExternal(::nQXVUX100::iDataWriter& writer, std::int32_t& status) const override { \
        checkAllocation(status); \
        if (status < 0) return; \
        ::std::apply([&](auto... record) { ((this->*record).writeExternal(writer, status), ...); }, records()); \
        ::nQXVEN100::tPrimitiveSettings::writeExternal(writer, status); \
    } \
    void readExternal(::nQXVUX100::iDataReader& reader, std::int32_t& status) override { \
        checkAllocation(status); \
        if (status < 0) return; \
        ::nQXVEXOR100::nSettingsFrame::readRecordsAndBase<::nQXVEN100::tPrimitiveSettings>(*this, reader, status, \
                                                                                           records()); \
    }
