// Every settings class as a test case: its registered name, the wire rows of a default object as
// the user-mode driver streams them, and the operations the generic tests need (create by name, fill with
// distinct values, compare record by record, stream, clone, assign).
#pragma once

#include "support/settingsWire.h"

#include "broker/objectHelpers.h"
#include "source/qxkavr/settings/settingsFields.h"

#include <qx/ven/tPrimitiveSettings.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qxtest {

// Distinct values for every field kind: scalars count up (signed ones negative), physical values
// in unit 0xFFFE, fixed-point values negative with a half, containers of three, names and texts.
class tFiller {
public:
    void operator()(std::uint16_t& v) { v = static_cast<std::uint16_t>(0x100 + next()); }
    void operator()(std::uint32_t& v) { v = 0x10000u + next(); }
    void operator()(std::uint64_t& v) { v = 0x100000000ull + next(); }
    void operator()(std::int32_t& v) { v = -static_cast<std::int32_t>(next()); }
    void operator()(nQXVEXORLP100::tPhysicalValue& v) { v = {-static_cast<std::int32_t>(next()) * 125, -3, 0xFFFE}; }
    void operator()(nQXVEXORLP100::tInterval& v) {
        (*this)(v.low);
        (*this)(v.high);
        v.high.mantissa = -v.high.mantissa;
    }
    void operator()(nQXVEXOR100::nSettingsField::tExcitation& v) {
        (*this)(v.kind);
        (*this)(v.value);
    }
    void operator()(nQXVEXOR100::nSettingsField::tFixedPoint& v) {
        v = nQXVEXOR100::nSettingsField::tFixedPoint(-static_cast<std::int64_t>(next()), 0x8000000000000000ull);
    }
    void operator()(nQXVUX100::tGUID& v) {
        std::uint8_t bytes[16];
        for (auto& b : bytes) b = static_cast<std::uint8_t>(next());
        v = nQXVUX100::tGUID(bytes);
    }
    void operator()(nQXVEN100::tGeneralIdentifier& v) {
        nQXVUX100::tGUID device;
        (*this)(device);
        const std::string name = "Resource" + std::to_string(next());
        std::int32_t status = 0;
        v = nQXVEN100::tGeneralIdentifier(device, name.c_str(), next(), status);
    }
    void operator()(nQXVEXOR100::tSettingsString<char>& v) {
        const std::string text = "text " + std::to_string(next());
        v.assign(text.c_str(), text.size());
    }
    void operator()(nQXVEXOR100::tSettingsString<wchar_t>& v) {
        const std::wstring text = L"wide " + std::to_wstring(next());
        v.assign(text.c_str(), text.size());
    }
    template <typename T> void operator()(nQXVEXOR100::tRecordVector<T>& v) {
        v.clear();
        for (int i = 0; i < 3; ++i) {
            T element{};
            (*this)(element);
            v.append(std::move(element));
        }
    }
    template <nQXVEXOR100::nSettingsField::tRecordType R> void operator()(R& record) {
        std::apply([&](auto... field) { ((*this)(record.*field), ...); }, R::fields());
    }

private:
    std::uint32_t next() { return seed_++; }
    std::uint32_t seed_ = 1;
};

// What the generic tests do with one class.
class iSettingsCase {
public:
    virtual ~iSettingsCase() = default;
    virtual const char* name() const = 0;
    virtual tWire defaultWire() const = 0;
    // Created by name through the broker; null (with the code) when that fails.
    virtual nQXVEN100::tPrimitiveSettings* create(std::int32_t& status) const = 0;
    virtual void destroy(nQXVEN100::tPrimitiveSettings* object) const = 0;
    virtual void fill(nQXVEN100::tPrimitiveSettings& object) const = 0;
    // Record by record (or field by field), and the base part.
    virtual bool same(const nQXVEN100::tPrimitiveSettings& a, const nQXVEN100::tPrimitiveSettings& b) const = 0;
    virtual void assign(nQXVEN100::tPrimitiveSettings& to, const nQXVEN100::tPrimitiveSettings& from) const = 0;
};

const std::vector<std::unique_ptr<iSettingsCase>>& allSettingsCases();

// Bytes of a stream written by the object's own writeExternal.
inline std::vector<std::uint8_t> bytesOf(const nQXVEN100::tPrimitiveSettings& object, std::int32_t& status) {
    nQXVUX100::tByteStreamWriter writer;
    object.writeExternal(writer, status);
    return writer.getBytes();
}

}  // namespace qxtest
