// A reportable of a list of plain values, for status descriptions: wide strings, 32-bit or 64-bit
// unsigned numbers. Its class object is the status library's; the values live in memory of the
// platform allocator, and every failure to get memory is reported.
#pragma once

#include "qxadub/protons/containers/tBasicString.h"
#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/hlog/iVariantReportable.h>

#include <cstddef>
#include <cstdint>

namespace nQXHLOG100 {

template <class T> class tIntrinsicTypeReportable : public iVariantReportable {
    QX_CLASS_IDENTITY(tIntrinsicTypeReportable, iVariantReportable)
    nQXVUX100::tClass* getClass(std::int32_t& status) const override;
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    // No values: what the class creates.
    tIntrinsicTypeReportable() : values_(nullptr), count_(0), failed_(false) {}
    // Copies of count values; nothing when the status holds an error.
    tIntrinsicTypeReportable(const T* values, std::size_t count, tStatus2& status);
    tIntrinsicTypeReportable(const T& value, tStatus2& status) : tIntrinsicTypeReportable(&value, 1, status) {}
    ~tIntrinsicTypeReportable() override;
    tIntrinsicTypeReportable(const tIntrinsicTypeReportable&) = delete;
    tIntrinsicTypeReportable& operator=(const tIntrinsicTypeReportable&) = delete;

    // A new instance of the class with copies of the values; null on error, with nothing left behind.
    iVariantReportable* clone(tStatus2& status) const override;
    // The opening text, then the values separated by the separator text, or the empty-value text.
    void generateReport(const tReportTranslator& translator, nQXVUX100::tStandardString<wchar_t>& text,
                        tStatus2& status) const override;
    // True when the other reportable is of this class and holds equal values in the same order.
    bool isEquivalent(const iVariantReportable& other, tStatus2& status) const override;

    std::size_t size() const { return count_; }
    const T& operator[](std::size_t index) const { return values_[index]; }

private:
    // Copies of count values into the empty vector; a vector that cannot be allocated, or that
    // carries the failure flag already, sets or keeps the flag and stays empty.
    void fill(const T* values, std::size_t count);
    // Whether a copied element could not get its memory (wide strings only).
    bool elementFailed() const;

    T* values_;
    std::size_t count_;
    bool failed_;  // the vector's allocation-failure flag
};

extern template class tIntrinsicTypeReportable<nQXVEXOR100::nQXADUB000::tWString>;
extern template class tIntrinsicTypeReportable<std::uint32_t>;
extern template class tIntrinsicTypeReportable<std::uint64_t>;

}  // namespace nQXHLOG100
