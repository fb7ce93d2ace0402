/*
 * Keeps a list of values in one raw allocation and builds the elements in place. The filling
 * constructor and clone share one path: fill copies the values, then the vector's flag and the
 * elements' own flags are checked, and either one becomes an out-of-memory report. Report text and
 * comparison only read the finished list. The helpers at the top hide the difference between
 * numbers and wide strings, so the class body is the same for all three element types.
 */
#include "qxhlog/tIntrinsicTypeReportable.h"

#include "broker/objectHelpers.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/dub/memory.h>
#include <qx/hlog/intrinsicTypeReportableClass.h>

#include <cwchar>
#include <new>
#include <type_traits>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXHLOG100 {
namespace {

using nQXVEXOR100::nQXADUB000::tWString;

constexpr nQXQuarl000::tReportSource kSource("qxhlog/tIntrinsicTypeReportable");

// False means the text could not grow; the callers turn it into an out-of-memory report.
bool append(nQXVUX100::tStandardString<wchar_t>& text, const wchar_t* more) {
    return text.append(more, std::wcslen(more));
}

// The last branch takes whatever is left as 64-bit, so a further element type needs a branch of
// its own before it.
template <class T> constexpr tIntrinsicType intrinsicType() {
    if constexpr (std::is_same_v<T, tWString>) return tIntrinsicType::kWideString;
    else if constexpr (std::is_same_v<T, std::uint32_t>) return tIntrinsicType::kUInt32;
    else return tIntrinsicType::kUInt64;
}

// Element operations: numbers are plain values; a wide string copies into memory of its own.
template <class T> void copyValue(T& to, const T& from) { to = from; }
void copyValue(tWString& to, const tWString& from) { to.assign(from.c_str(), from.c_str() + from.length()); }

template <class T> bool copyFailed(const T&) { return false; }
// The copy itself returns nothing; a string that got no memory remembers it, and elementFailed
// asks for it here afterwards.
bool copyFailed(const tWString& value) { return value.allocationFailed(); }

template <class T> bool equalValues(const T& a, const T& b) { return a == b; }
// Lengths are compared first, so wmemcmp stays inside both strings; characters after an embedded
// null count too.
bool equalValues(const tWString& a, const tWString& b) {
    return a.length() == b.length() && std::wmemcmp(a.c_str(), b.c_str(), a.length()) == 0;
}

template <class T> const wchar_t* valueText(const tReportTranslator& translator, const T& value, tValueText& buffer) {
    return translator.getValueText(value, buffer);
}
const wchar_t* valueText(const tReportTranslator& translator, const tWString& value, tValueText& buffer) {
    return translator.getValueText(value.c_str(), buffer);
}

}  // namespace

template <class T>
tIntrinsicTypeReportable<T>::tIntrinsicTypeReportable(const T* values, std::size_t count, tStatus2& status)
    : tIntrinsicTypeReportable() {
    // The delegated default constructor has already made a valid empty list, so returning here
    // leaves an object that can be destroyed.
    if (status.isFatal()) return;
    fill(values, count);
    if (failed_) kSource.report(status, nStatusCode::kOutOfMemory, 71);
    else if (elementFailed()) kSource.report(status, nStatusCode::kOutOfMemory, 319);
}

template <class T> tIntrinsicTypeReportable<T>::~tIntrinsicTypeReportable() {
    // The elements were built with placement new, so each is destroyed by hand before the raw
    // memory goes back.
    for (std::size_t i = 0; i < count_; ++i) values_[i].~T();
    _memDelete(values_);
}

template <class T> void tIntrinsicTypeReportable<T>::fill(const T* values, std::size_t count) {
    if (failed_ || count == 0) return;
    // The division keeps the byte count from wrapping: with 8-byte elements and a 64-bit size, a
    // count of 2^61 would multiply to 0 bytes and is refused instead.
    void* memory = count <= SIZE_MAX / sizeof(T) ? _memNewUsingCRT(count * sizeof(T), 4, nullptr) : nullptr;
    if (memory == nullptr) {
        failed_ = true;
        return;
    }
    values_ = static_cast<T*>(memory);
    // The member itself counts the loop, so it covers just the elements already built. A string
    // whose copy failed is counted as well, which lets elementFailed find it and the destructor
    // destroy it.
    for (count_ = 0; count_ < count; ++count_) copyValue(*::new (values_ + count_) T(), values[count_]);
}

template <class T> bool tIntrinsicTypeReportable<T>::elementFailed() const {
    for (std::size_t i = 0; i < count_; ++i)
        if (copyFailed(values_[i])) return true;
    return false;
}

template <class T> nQXVUX100::tClass* tIntrinsicTypeReportable<T>::getClass(std::int32_t& status) const {
    nQXVUX100::tClass* imported =
        getIntrinsicTypeReportableClass(intrinsicType<T>(), &nQXVUX100::newBrokerObject<tIntrinsicTypeReportable>,
                                        &nQXVUX100::deleteBrokerObject, &___classID);
    return nQXVUX100::classOfObject(this, imported, status);
}

template <class T> iVariantReportable* tIntrinsicTypeReportable<T>::clone(tStatus2& status) const {
    if (status.isFatal()) return nullptr;
    const nQXQuarl000::tStatusRef into(status);
    std::int32_t code = 0;
    // Errors are collected in a local code; without a class there is no instance, and the code is
    // merged into the status below.
    const nQXVUX100::tClass* own = getClass(code);
    nQXVUX100::tObject* instance = own != nullptr ? own->newInstance(code) : nullptr;
    auto* copy = nQXTEXHUN110::dynamicCast<tIntrinsicTypeReportable>(instance, code);
    if (copy == nullptr) {
        into.merge(code);
    } else {
        // The base part is assigned by its qualified name because this class deletes its own
        // assignment.
        copy->iVariantReportable::operator=(*this);
        copy->fill(values_, count_);
        if (copy->failed_) kSource.report(status, nStatusCode::kOutOfMemory, 239);
        else if (copy->elementFailed()) kSource.report(status, nStatusCode::kOutOfMemory, 319);
        else return copy;
    }
    // Reached only when no usable copy came out. The instance is destroyed with a code of its own,
    // so the earlier error does not affect the call and is already in the status when this one is
    // merged.
    if (instance != nullptr) {
        std::int32_t undo = 0;
        nQXVUX100::destroyObject(instance, undo);
        into.merge(undo);
    }
    return nullptr;
}

template <class T>
void tIntrinsicTypeReportable<T>::generateReport(const tReportTranslator& translator,
                                                 nQXVUX100::tStandardString<wchar_t>& text, tStatus2& status) const {
    if (status.isFatal()) return;
    if (!append(text, translator.getOpeningText())) {
        kSource.report(status, nStatusCode::kOutOfMemory, 129);
        return;
    }
    if (count_ == 0) {
        if (!append(text, translator.getEmptyValueText())) kSource.report(status, nStatusCode::kOutOfMemory, 158);
        return;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        tValueText buffer;
        // The returned text may lie in the buffer, so it is appended before the buffer goes out of
        // scope. On failure the text keeps what was appended so far.
        if (!append(text, valueText(translator, values_[i], buffer))) {
            kSource.report(status, nStatusCode::kOutOfMemory, 136);
            return;
        }
        // Separators stand only between values: three values get two, after index 0 and 1.
        if (i + 1 < count_ && !append(text, translator.getSeparatorText())) {
            kSource.report(status, nStatusCode::kOutOfMemory, 141);
            return;
        }
    }
}

template <class T>
bool tIntrinsicTypeReportable<T>::isEquivalent(const iVariantReportable& other, tStatus2& status) const {
    if (status.isFatal()) return false;
    std::int32_t code = 0;
    const nQXVUX100::tClass* mine = getClass(code);
    const nQXVUX100::tClass* theirs = other.getClass(code);
    // A class that cannot be had counts as not equivalent, and the status stays as it was.
    if (mine == nullptr || theirs == nullptr || mine != theirs) return false;
    const auto* same = nQXTEXHUN110::dynamicCast<const tIntrinsicTypeReportable>(&other, code);
    if (same == nullptr) {
        nQXQuarl000::tStatusRef(status).merge(code);
        return false;
    }
    // Equal counts keep the shared index valid in both lists; two empty lists are equivalent.
    if (same->count_ != count_) return false;
    for (std::size_t i = 0; i < count_; ++i)
        if (!equalValues(values_[i], same->values_[i])) return false;
    return true;
}

template class tIntrinsicTypeReportable<tWString>;
template class tIntrinsicTypeReportable<std::uint32_t>;
template class tIntrinsicTypeReportable<std::uint64_t>;

}  // namespace nQXHLOG100
