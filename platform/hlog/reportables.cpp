/*
 * Implements the value-carrying reportables once, as a template over the concrete type and its
 * value. Cloning and comparing go through the class IDs, since callers hold only the interface,
 * and reports get their wording from the translator by way of the valueText overloads. Each
 * operation returns at once on a status that already holds an error.
 */
#include "../vux/libraryClass.h"
#include "report.h"

#include <qx/hlog/reportables.h>

#include <cwchar>

namespace nQXHLOG100 {
namespace {

constexpr char kFile[] = "hlog/reportables";

bool append(nQXVUX100::tStandardString<wchar_t>& text, const wchar_t* more) {
    return text.append(more, std::wcslen(more));
}

const wchar_t* valueText(const tReportTranslator& translator, const nQXVUX100::tGUID& value, tValueText& buffer) {
    return translator.getValueText(value, buffer);
}
const wchar_t* valueText(const tReportTranslator& translator, std::uint32_t value, tValueText& buffer) {
    return translator.getValueText(value, buffer);
}
const wchar_t* valueText(const tReportTranslator& translator, const tEnumProperty& value, tValueText& buffer) {
    return translator.getValueText(static_cast<std::int32_t>(value.value), buffer);
}

}  // namespace

// The casts below pass the addresses of these variables, not their null values, so each type needs
// its own.
void* tGUIDReportable::___classID = nullptr;
void* tPropertyIDReportable::___classID = nullptr;
void* tEnumPropertyReportable::___classID = nullptr;

template <class Self, class Value>
nQXVUX100::tClass* tValueReportable<Self, Value>::getClass(std::int32_t& status) const {
    return nQXVUX100::detail::classOf(*this, nQXVUX100::detail::libraryClass<Self>(Self::kClassName), status);
}

// Creates the copy through the class object, then sets its value. A null result comes with an
// error in the status.
template <class Self, class Value> iVariantReportable* tValueReportable<Self, Value>::clone(tStatus2& status) const {
    if (status.code < 0) return nullptr;
    std::int32_t code = 0;
    nQXVUX100::tClass* own = getClass(code);
    nQXVUX100::tObject* instance = own != nullptr ? own->newInstance(code) : nullptr;
    Self* copy =
        instance != nullptr ? static_cast<Self*>(instance->___TEXHUNDynamicCast(&Self::___classID)) : nullptr;
    if (copy == nullptr) {
        // A separate code for the cleanup, so that deleting the instance cannot replace the code
        // of the original failure.
        std::int32_t undo = 0;
        if (instance != nullptr) own->deleteInstance(instance, undo);
        detail::reportError(status, code < 0 ? code : detail::kCastFailed, kFile, __LINE__);
        return nullptr;
    }
    copy->value_ = value_;
    return copy;
}

template <class Self, class Value>
void tValueReportable<Self, Value>::generateReport(const tReportTranslator& translator,
                                                   nQXVUX100::tStandardString<wchar_t>& text,
                                                   tStatus2& status) const {
    if (status.code < 0) return;
    tValueText buffer;
    // The opening text goes in first, so it can remain in the text when appending the value fails.
    // The buffer is declared outside the condition because the returned text may point into it.
    if (!append(text, translator.getOpeningText()) || !append(text, valueText(translator, value_, buffer)))
        detail::reportError(status, detail::kOutOfMemory, kFile, __LINE__);
}

template <class Self, class Value>
bool tValueReportable<Self, Value>::isEquivalent(const iVariantReportable& other, tStatus2& status) const {
    if (status.code < 0) return false;
    // A reportable of another type is simply unequal, not an error.
    const void* same = other.___TEXHUNDynamicCast(&Self::___classID);
    return same != nullptr && static_cast<const Self*>(same)->value_ == value_;
}

// The member definitions are visible only in this source file, so a new reportable type needs its
// own instantiation here, along with a class ID and a fitting valueText overload.
template class tValueReportable<tGUIDReportable, nQXVUX100::tGUID>;
template class tValueReportable<tPropertyIDReportable, std::uint32_t>;
template class tValueReportable<tEnumPropertyReportable, tEnumProperty>;

}  // namespace nQXHLOG100
