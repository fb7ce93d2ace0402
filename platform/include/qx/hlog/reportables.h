// Status library: the reportables of single values that it supplies itself (a GUID, an attribute
// identifier, an enumerated attribute value). Each reports "<opening><value>" in the translator's texts.
#pragma once

#include <qx/hlog/iVariantReportable.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nQXHLOG100 {

// What the library's single-value reportables share: Self holds one Value. Its class is the
// library's own, so copies are created and deleted through it like those of any broker class.
template <class Self, class Value> class tValueReportable : public iVariantReportable {
public:
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &Self::___classID ? static_cast<Self*>(this)
                                            : iVariantReportable::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &Self::___classID ? static_cast<const Self*>(this)
                                            : iVariantReportable::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t& status) const override;
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    iVariantReportable* clone(tStatus2& status) const override;
    void generateReport(const tReportTranslator& translator, nQXVUX100::tStandardString<wchar_t>& text,
                        tStatus2& status) const override;
    bool isEquivalent(const iVariantReportable& other, tStatus2& status) const override;

    const Value& getValue() const { return value_; }

protected:
    tValueReportable() : value_{} {}
    explicit tValueReportable(const Value& value) : value_(value) {}

private:
    Value value_;
};

class tGUIDReportable : public tValueReportable<tGUIDReportable, nQXVUX100::tGUID> {
public:
    static void* ___classID;
    static constexpr char kClassName[] = "nQXHLOG100::tGUIDReportable";

    tGUIDReportable() = default;
    tGUIDReportable(const nQXVUX100::tGUID& guid, tStatus2& status) : tValueReportable(guid) {}
};

class tPropertyIDReportable : public tValueReportable<tPropertyIDReportable, std::uint32_t> {
public:
    static void* ___classID;
    static constexpr char kClassName[] = "nQXHLOG100::tPropertyIDReportable";

    tPropertyIDReportable() = default;
    tPropertyIDReportable(std::uint32_t attributeID, tStatus2& status) : tValueReportable(attributeID) {}
};

// A value of an enumerated attribute, kept apart from plain numbers.
enum class tEnumPropertyValue : std::int32_t {};

struct tEnumProperty {
    std::uint32_t attributeID;
    tEnumPropertyValue value;
    bool operator==(const tEnumProperty&) const = default;
};

// Reports the enumerated value; the attribute it belongs to takes part in the comparison only.
class tEnumPropertyReportable : public tValueReportable<tEnumPropertyReportable, tEnumProperty> {
public:
    static void* ___classID;
    static constexpr char kClassName[] = "nQXHLOG100::tEnumPropertyReportable";

    tEnumPropertyReportable() = default;
    tEnumPropertyReportable(std::uint32_t attributeID, tEnumPropertyValue value, tStatus2& status)
        : tValueReportable(tEnumProperty{attributeID, value}) {}
};

extern template class tValueReportable<tGUIDReportable, nQXVUX100::tGUID>;
extern template class tValueReportable<tPropertyIDReportable, std::uint32_t>;
extern template class tValueReportable<tEnumPropertyReportable, tEnumProperty>;

}  // namespace nQXHLOG100
