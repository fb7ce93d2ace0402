/*
 * Describes an attribute conflict as two reportables, the attribute's ID and the value, each added
 * under its own usage key. The set overloads differ only in how the value is wrapped, and none
 * clears what an earlier call added; that is left to reset. Every step passes the same status_
 * member, so an error from one step is still there for the next.
 */
#include "qxyorrel/status/tConflictingAttributesStatusDescription.h"

#include "qxhlog/tIntrinsicTypeReportable.h"

namespace nQXYORREL_1_0 {

// T is deduced from the set overload that calls it, so the value's width picks the reportable
// type.
template <class T> void tConflictingAttributesStatusDescription::setValue(std::uint32_t attributeID, const T& value) {
    const nQXHLOG100::tPropertyIDReportable attribute(attributeID, status_);
    addReportable(nQXBRUN100::kUsageAttributeID, attribute, status_);
    const nQXHLOG100::tIntrinsicTypeReportable<T> reportable(value, status_);
    addReportable(nQXBRUN100::kUsageValue, reportable, status_);
}

void tConflictingAttributesStatusDescription::set(std::uint32_t attributeID, std::uint32_t value) {
    setValue(attributeID, value);
}

void tConflictingAttributesStatusDescription::set(std::uint32_t attributeID, std::uint64_t value) {
    setValue(attributeID, value);
}

void tConflictingAttributesStatusDescription::set(std::uint32_t attributeID,
                                                  const nQXVEXOR100::nQXADUB000::tWString& value) {
    setValue(attributeID, value);
}

void tConflictingAttributesStatusDescription::set(std::uint32_t attributeID, nQXHLOG100::tEnumPropertyValue value) {
    const nQXHLOG100::tPropertyIDReportable attribute(attributeID, status_);
    addReportable(nQXBRUN100::kUsageAttributeID, attribute, status_);
    // Needs the attribute ID beside the value, so this overload cannot go through setValue.
    const nQXHLOG100::tEnumPropertyReportable reportable(attributeID, value, status_);
    addReportable(nQXBRUN100::kUsageValue, reportable, status_);
}

void tConflictingAttributesStatusDescription::reset() {
    // Cleared first so that the removal does not start with an old error; anything the removal
    // reports stays in status_.
    status_.clear();
    removeAllReportables(status_);
}

}  // namespace nQXYORREL_1_0
