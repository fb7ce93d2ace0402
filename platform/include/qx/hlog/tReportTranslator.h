// Status library: the texts a report of reportable values is made of, for the values kept under one
// usage type: "<usage>: " to open, then the values separated by ", ", or "(none)" for no value.
#pragma once

#include <qx/brun/tUsageType.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXHLOG100 {

// Room for the text of one number or GUID.
struct tValueText {
    static constexpr std::size_t kCapacity = 40;
    wchar_t characters[kCapacity];
};

class tReportTranslator {
public:
    explicit tReportTranslator(nQXBRUN100::tUsageType usage);

    // The name of the usage type and ": " ("device GUID: ", "text: ", "value: ", "attribute: ";
    // "usage <n>: " for the others).
    const wchar_t* getOpeningText() const { return opening_; }
    const wchar_t* getSeparatorText() const { return L", "; }
    const wchar_t* getEmptyValueText() const { return L"(none)"; }

    // The text of one value. Numbers are decimal and GUIDs "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
    // (the bytes in order), written into the buffer that the result then points into; a text is
    // itself (null taken as empty).
    const wchar_t* getValueText(std::uint32_t value, tValueText& buffer) const;
    const wchar_t* getValueText(std::uint64_t value, tValueText& buffer) const;
    const wchar_t* getValueText(std::int32_t value, tValueText& buffer) const;
    const wchar_t* getValueText(const nQXVUX100::tGUID& value, tValueText& buffer) const;
    const wchar_t* getValueText(const wchar_t* value, tValueText& buffer) const;

private:
    wchar_t opening_[24];
};

}  // namespace nQXHLOG100
