// The abstraction layer's own status record: plain, self-describing, needs no allocation, usable at
// any interrupt level. Every abstraction-layer operation reports into one; callers that hold a
// tStatus2 convert it afterwards with convertToStatus2.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100::nQXADUBS100 {

class tStatus {
public:
    static constexpr std::uint64_t kCodeOnlySize = 16;
    static constexpr std::uint64_t kExtendedSize = 216;
    static constexpr std::size_t kComponentBytes = 10;
    static constexpr std::size_t kFileBytes = 101;
    static constexpr std::size_t kStackWords = 10;

    enum tExtended { kExtended };

    // The code-only form: size and code, nothing else is ever touched.
    tStatus() : size(kCodeOnlySize), code(0) {}
    // The extended form, which also keeps component, file, line and a stack trace.
    explicit tStatus(tExtended);

    bool isExtended() const { return size >= kExtendedSize; }
    bool isFatal() const { return code < 0; }
    bool isWarning() const { return code > 0; }

    // Merge rule of the system; in the extended form a stored code also keeps its location.
    bool setCode(std::int64_t newCode, const char* componentName, const char* fileName, std::uint32_t lineNumber);
    // Takes the other record's code with its location (and, both extended, its stack words).
    bool merge(const tStatus& other);
    // Clears the code; in the extended form also the location and the first stack word.
    void clear();

    const char* getComponentName() const { return isExtended() ? component : ""; }
    const char* getFileName() const { return isExtended() ? file : ""; }
    std::uint64_t getLineNumber() const { return isExtended() ? line : 0; }

    std::uint64_t size;
    std::int64_t code;
    // Present only in the extended form.
    char component[kComponentBytes];
    char file[kFileBytes];
    std::uint64_t line;
    std::uint64_t stack[kStackWords];
};

static_assert(sizeof(tStatus) == tStatus::kExtendedSize, "the extended record is 216 bytes");
static_assert(offsetof(tStatus, component) == tStatus::kCodeOnlySize, "the code-only record is its first 16 bytes");

// Text of the record into buffer; the characters written, or -1 when they do not fit.
std::int64_t dump(const tStatus& status, char* buffer, std::uint64_t length);

// A code-only record from the kernel heap with code 0; null when memory is short.
tStatus* createStatus();
void destroyStatus(tStatus* status);

// The conversion every caller holding a tStatus2 applies after an abstraction-layer call.
void convertToStatus2(const tStatus& record, nQXHLOG100::tStatus2& status);

}  // namespace nQXVEXOR100::nQXADUBS100
