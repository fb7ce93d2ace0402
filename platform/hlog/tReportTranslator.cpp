/*
 * Turns a reported value into wide text for a usage. The constructor builds an opening such as
 * "text: " from the usage, and the getValueText overloads format one value each. Numbers and GUIDs
 * are printed into the caller's buffer, so the returned pointer lives only as long as that buffer.
 */
#include <qx/hlog/tReportTranslator.h>

#include <cwchar>

namespace nQXHLOG100 {

tReportTranslator::tReportTranslator(nQXBRUN100::tUsageType usage) {
    const wchar_t* name = nullptr;
    switch (usage) {
    case nQXBRUN100::kUsageDeviceGUID: name = L"device GUID"; break;
    case nQXBRUN100::kUsageText: name = L"text"; break;
    case nQXBRUN100::kUsageValue: name = L"value"; break;
    case nQXBRUN100::kUsageAttributeID: name = L"attribute"; break;
    }
    // A usage without a name above is still told apart by its number.
    if (name != nullptr) std::swprintf(opening_, sizeof opening_ / sizeof opening_[0], L"%ls: ", name);
    else std::swprintf(opening_, sizeof opening_ / sizeof opening_[0], L"usage %d: ", static_cast<int>(usage));
}

const wchar_t* tReportTranslator::getValueText(std::uint32_t value, tValueText& buffer) const {
    return getValueText(static_cast<std::uint64_t>(value), buffer);
}

const wchar_t* tReportTranslator::getValueText(std::uint64_t value, tValueText& buffer) const {
    std::swprintf(buffer.characters, tValueText::kCapacity, L"%llu", static_cast<unsigned long long>(value));
    return buffer.characters;
}

const wchar_t* tReportTranslator::getValueText(std::int32_t value, tValueText& buffer) const {
    std::swprintf(buffer.characters, tValueText::kCapacity, L"%d", static_cast<int>(value));
    return buffer.characters;
}

// Prints the bytes in stored order, with no field swapped: 38 characters, plus the terminator,
// must fit into kCapacity.
const wchar_t* tReportTranslator::getValueText(const nQXVUX100::tGUID& value, tValueText& buffer) const {
    const std::uint8_t* b = value.getBytes();
    std::swprintf(buffer.characters, tValueText::kCapacity,
                  L"{%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x}", b[0], b[1], b[2], b[3],
                  b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return buffer.characters;
}

// Leaves the buffer alone and returns the caller's own pointer; null becomes empty text, so the
// result is never null.
const wchar_t* tReportTranslator::getValueText(const wchar_t* value, tValueText&) const {
    return value != nullptr ? value : L"";
}

}  // namespace nQXHLOG100
