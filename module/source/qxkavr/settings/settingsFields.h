// The one mechanism of settings records: a record lists its fields once,
//
//   struct tFooConfig : nQXVEXOR100::nSettingsField::tRecord<tFooConfig> {
//       std::uint32_t first = 4;
//       nQXVEN100::tGeneralIdentifier id;
//       static constexpr auto fields() { return std::make_tuple(&tFooConfig::first, &tFooConfig::id); }
//   };
//
// and the list, in stream order, drives equality, the allocation checks and the stream form; the
// declarations with their initialisers give the defaults, and copies are made member by member by
// the fields' own copy operations. The wire type of a field follows from its C++ type:
//
//   uint16_t U16, uint32_t U32, uint64_t U64, int32_t I32
//   tPhysicalValue          I32 mantissa, I16 exponent, I16 unit (0xFFFE travels as -2), skipped
//                           once the status holds an error
//   tInterval               low value, then high value
//   tExcitation             I32 kind, then one physical value
//   tFixedPoint128<64,true> four U32, most significant first, only while the status holds no error
//   tGeneralIdentifier, tGUID   their own stream forms
//   tSettingsString         narrow or wide string
//   tRecordVector<T>        U32 count, then each element (U32 or a record's fields)
//   a record                its fields (a nested record)
//
// Reading never trusts a count: room is reserved for at most 64 KiB of elements before they are
// read, the rest grows as elements arrive, and the element loop stops at the first error, so a short
// stream ends with the reader's end-of-data error however large its count. A read that fails
// leaves the record as it was.
#pragma once

#include "source/qxkavr/settings/tRecordVector.h"
#include "source/qxkavr/settings/tSettingsString.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tMergeRule.h"
#include "qxquarl/status/tStatus2.h"
#include "qxyq/tFixedPoint128.h"

#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/dataReaderWriter.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace nQXVEXOR100::nSettingsField {

using nQXVUX100::iDataReader;
using nQXVUX100::iDataWriter;
using tFixedPoint = nQXYQ100::tFixedPoint128<64, true>;

// An I32 kind beside one physical value, held and copied as one value.
struct tExcitation {
    std::int32_t kind = 0;
    nQXVEXORLP100::tPhysicalValue value{0, 0, 1};
};

inline void mergeCode(std::int32_t& status, std::int32_t code) {
    if (nQXQuarl000::mayStoreCode(status, code)) status = code;
}

// The element count of a container: more than a U32 can count is -50175, and nothing is written.
inline void writeCount(iDataWriter& writer, std::size_t count, std::int32_t& status) {
    if (count > UINT32_MAX) mergeCode(status, nQXQuarl000::nStatusCode::kCountTooLarge);
    writer.writeU32(static_cast<std::uint32_t>(count), status);
}

template <typename T>
concept tRecordType = requires {
    T::fields();
};

// ---- scalars ----
inline void write(iDataWriter& w, std::uint16_t v, std::int32_t& s) { w.writeU16(v, s); }
inline void write(iDataWriter& w, std::uint32_t v, std::int32_t& s) { w.writeU32(v, s); }
inline void write(iDataWriter& w, std::uint64_t v, std::int32_t& s) { w.writeU64(v, s); }
inline void write(iDataWriter& w, std::int32_t v, std::int32_t& s) { w.writeI32(v, s); }
inline void read(iDataReader& r, std::uint16_t& v, std::int32_t& s) { v = r.readU16(s); }
inline void read(iDataReader& r, std::uint32_t& v, std::int32_t& s) { v = r.readU32(s); }
inline void read(iDataReader& r, std::uint64_t& v, std::int32_t& s) { v = r.readU64(s); }
inline void read(iDataReader& r, std::int32_t& v, std::int32_t& s) { v = r.readI32(s); }
template <typename T>
requires std::is_arithmetic_v<T>
bool equal(T a, T b) { return a == b; }
template <typename T>
requires std::is_arithmetic_v<T>
bool failed(T) { return false; }

// ---- physical values ----
// The three values go on the caller's code directly: for a plain code that is what a branch of it
// merged back gives (each operation does nothing once the code holds an error).
inline void write(iDataWriter& w, const nQXVEXORLP100::tPhysicalValue& v, std::int32_t& s) {
    if (s < 0) return;
    w.writeI32(v.mantissa, s);
    w.writeI16(v.exponent, s);
    w.writeI16(static_cast<std::int16_t>(v.unit), s);
}
inline void read(iDataReader& r, nQXVEXORLP100::tPhysicalValue& v, std::int32_t& s) {
    if (s < 0) return;
    v.mantissa = r.readI32(s);
    v.exponent = r.readI16(s);
    v.unit = static_cast<std::uint16_t>(r.readI16(s));
}
// On a local status that starts clean and is dropped: an alignment failure reaches no caller.
inline bool equal(const nQXVEXORLP100::tPhysicalValue& a, const nQXVEXORLP100::tPhysicalValue& b) {
    int local = 0;
    nQXQuarl000::tStatusRef handle(local);
    return nQXVEXORLP100::tPhysicalValue::equal(a, b, handle);
}
inline bool failed(const nQXVEXORLP100::tPhysicalValue&) { return false; }

inline void write(iDataWriter& w, const nQXVEXORLP100::tInterval& v, std::int32_t& s) {
    write(w, v.low, s);
    write(w, v.high, s);
}
inline void read(iDataReader& r, nQXVEXORLP100::tInterval& v, std::int32_t& s) {
    read(r, v.low, s);
    read(r, v.high, s);
}
inline bool equal(const nQXVEXORLP100::tInterval& a, const nQXVEXORLP100::tInterval& b) {
    int local = 0;
    nQXQuarl000::tStatusRef handle(local);
    return nQXVEXORLP100::tInterval::equal(&a, &b, handle);
}
inline bool failed(const nQXVEXORLP100::tInterval&) { return false; }

inline void write(iDataWriter& w, const tExcitation& v, std::int32_t& s) {
    w.writeI32(v.kind, s);
    write(w, v.value, s);
}
inline void read(iDataReader& r, tExcitation& v, std::int32_t& s) {
    v.kind = r.readI32(s);
    read(r, v.value, s);
}
inline bool equal(const tExcitation& a, const tExcitation& b) { return a.kind == b.kind && equal(a.value, b.value); }
inline bool failed(const tExcitation&) { return false; }

// ---- 128-bit fixed point: integer high and low word, fraction high and low word ----
inline void write(iDataWriter& w, const tFixedPoint& v, std::int32_t& s) {
    if (s < 0) return;
    w.writeU32(static_cast<std::uint32_t>(v.integer >> 32), s);
    w.writeU32(static_cast<std::uint32_t>(v.integer), s);
    w.writeU32(static_cast<std::uint32_t>(v.fraction >> 32), s);
    w.writeU32(static_cast<std::uint32_t>(v.fraction), s);
}
inline void read(iDataReader& r, tFixedPoint& v, std::int32_t& s) {
    if (s < 0) return;
    const std::uint64_t integerHigh = r.readU32(s);
    const std::uint64_t integerLow = r.readU32(s);
    const std::uint64_t fractionHigh = r.readU32(s);
    const std::uint64_t fractionLow = r.readU32(s);
    if (s < 0) return;
    v.integer = integerHigh << 32 | integerLow;
    v.fraction = fractionHigh << 32 | fractionLow;
}
inline bool equal(const tFixedPoint& a, const tFixedPoint& b) { return a == b; }
inline bool failed(const tFixedPoint&) { return false; }

// ---- identifiers, GUIDs, strings ----
inline void write(iDataWriter& w, const nQXVEN100::tGeneralIdentifier& v, std::int32_t& s) { v.writeExternal(w, s); }
inline void read(iDataReader& r, nQXVEN100::tGeneralIdentifier& v, std::int32_t& s) { v.readExternal(r, s); }
inline bool equal(const nQXVEN100::tGeneralIdentifier& a, const nQXVEN100::tGeneralIdentifier& b) { return a == b; }
inline bool failed(const nQXVEN100::tGeneralIdentifier& v) { return v.hasAllocationFailed(); }

inline void write(iDataWriter& w, const nQXVUX100::tGUID& v, std::int32_t& s) { v.writeExternal(w, s); }
inline void read(iDataReader& r, nQXVUX100::tGUID& v, std::int32_t& s) { v.readExternal(r, s); }
inline bool equal(const nQXVUX100::tGUID& a, const nQXVUX100::tGUID& b) { return a == b; }
inline bool failed(const nQXVUX100::tGUID&) { return false; }

inline void write(iDataWriter& w, const tSettingsString<char>& v, std::int32_t& s) { w.writeString(v.text(), s); }
inline void read(iDataReader& r, tSettingsString<char>& v, std::int32_t& s) {
    if (s >= 0) v.take(r.readString(s));
}
inline void write(iDataWriter& w, const tSettingsString<wchar_t>& v, std::int32_t& s) {
    w.writeWideString(v.text(), s);
}
inline void read(iDataReader& r, tSettingsString<wchar_t>& v, std::int32_t& s) {
    if (s >= 0) v.take(r.readWideString(s));
}
template <typename tChar> bool equal(const tSettingsString<tChar>& a, const tSettingsString<tChar>& b) {
    return a == b;
}
template <typename tChar> bool failed(const tSettingsString<tChar>& v) { return v.allocationFailed(); }

// ---- nested records ----
template <tRecordType T> void write(iDataWriter& w, const T& v, std::int32_t& s) { v.writeFields(w, s); }
template <tRecordType T> void read(iDataReader& r, T& v, std::int32_t& s) { v.readFields(r, s); }
template <tRecordType T> bool equal(const T& a, const T& b) { return a == b; }
template <tRecordType T> bool failed(const T& v) { return v.anyAllocationFailed(); }

// ---- containers ----
template <typename T> void write(iDataWriter& w, const tRecordVector<T>& v, std::int32_t& s) {
    writeCount(w, v.size(), s);
    for (const T& element : v) {
        if (s < 0) return;
        write(w, element, s);
    }
}
template <typename T> void read(iDataReader& r, tRecordVector<T>& v, std::int32_t& s) {
    constexpr std::size_t kFirstRoom = 65536 / sizeof(T);
    const std::uint32_t count = r.readU32(s);
    if (s < 0) return;
    v.clear();
    if (!v.reserve(count < kFirstRoom ? count : kFirstRoom)) {
        mergeCode(s, nQXQuarl000::nStatusCode::kOutOfMemory);
        return;
    }
    // Each element is read in its place at the end; one that fails is taken off again.
    for (std::uint32_t i = 0; i < count; ++i) {
        T* element = v.appendDefault();
        if (element == nullptr) {
            mergeCode(s, nQXQuarl000::nStatusCode::kOutOfMemory);
            return;
        }
        read(r, *element, s);
        if (s < 0) {
            v.removeLast();
            return;
        }
    }
}
template <typename T> bool equal(const tRecordVector<T>& a, const tRecordVector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!equal(a[i], b[i])) return false;
    return true;
}
template <typename T> bool failed(const tRecordVector<T>& v) {
    if (v.allocationFailed()) return true;
    if constexpr (!std::is_arithmetic_v<T>)
        for (const T& element : v)
            if (failed(element)) return true;
    return false;
}

// The record operations, driven by Self::fields().
template <typename Self> class tRecord {
public:
    // -50352 by the merge rule when a container, string or identifier failed to allocate.
    void checkAllocation(std::int32_t& status) const {
        if (anyAllocationFailed()) mergeCode(status, nQXQuarl000::nStatusCode::kOutOfMemory);
    }
    // The same test into a tStatus2; the code is stored without a location.
    void validate(nQXHLOG100::tStatus2& status) const {
        if (!anyAllocationFailed() || status.code < 0) return;
        status.clear();
        status.code = nQXQuarl000::nStatusCode::kOutOfMemory;
    }
    void writeExternal(iDataWriter& writer, std::int32_t& status) const {
        checkAllocation(status);
        if (status < 0) return;
        writeFields(writer, status);
    }
    // Reads into a fresh record and takes it over only when the whole read succeeded.
    void readExternal(iDataReader& reader, std::int32_t& status) {
        checkAllocation(status);
        if (status < 0) return;
        Self fresh;
        fresh.readFields(reader, status);
        if (status >= 0) self() = std::move(fresh);
    }

    void writeFields(iDataWriter& writer, std::int32_t& status) const {
        std::apply([&](auto... field) { (write(writer, self().*field, status), ...); }, Self::fields());
    }
    // Into this record as it stands (a fresh one: a failed read leaves it part-filled).
    void readFields(iDataReader& reader, std::int32_t& status) {
        std::apply([&](auto... field) { (read(reader, self().*field, status), ...); }, Self::fields());
        checkAllocation(status);
    }
    bool anyAllocationFailed() const {
        return std::apply([&](auto... field) { return (failed(self().*field) || ...); }, Self::fields());
    }

    friend bool operator==(const Self& a, const Self& b) {
        return std::apply([&](auto... field) { return (equal(a.*field, b.*field) && ...); }, Self::fields());
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace nQXVEXOR100::nSettingsField
