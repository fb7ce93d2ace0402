// Status library: a value, or a list of values, that a status description reports.
#pragma once

#include <qx/hlog/tReportTranslator.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tObject.h>
#include <qx/vux/tStandardString.h>

namespace nQXHLOG100 {

// Reportables are broker objects: a description keeps copies made with clone, which creates them
// through the reportable's class, and deletes them through their class. Every operation returns at
// once when its status holds an error.
class iVariantReportable : public virtual nQXVUX100::tObject {
public:
    static void* ___classID;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t& status) const override = 0;
    nQXVUX100::tObject* ___VUXGetTObject() override = 0;
    ~iVariantReportable() override = default;

    // A new object of the same class with the same values; null on error.
    virtual iVariantReportable* clone(tStatus2& status) const = 0;
    // Appends the report of the values to the text, in the translator's texts.
    virtual void generateReport(const tReportTranslator& translator, nQXVUX100::tStandardString<wchar_t>& text,
                                tStatus2& status) const = 0;
    // Whether the other reportable is of the same class and holds equal values.
    virtual bool isEquivalent(const iVariantReportable& other, tStatus2& status) const = 0;

protected:
    iVariantReportable() = default;
    iVariantReportable(const iVariantReportable&) = default;
    iVariantReportable& operator=(const iVariantReportable&) = default;
};

}  // namespace nQXHLOG100
