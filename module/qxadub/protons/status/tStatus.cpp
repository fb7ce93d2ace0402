/*
 * Keeps one status code in a record of either 16 bytes (size and code) or 216 bytes, which adds
 * component, file, line and stack words. The size field tells the two apart at run time, so code
 * that touches the extra fields first asks isExtended. New codes pass through setCode, where
 * mayStoreCode decides whether the held code gives way; merge builds on it to carry a code from
 * one record to another. At the edges, dump turns a record into text and convertToStatus2 passes
 * it on to a tStatus2.
 */
#include "qxadub/protons/status/tStatus.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxsdbg/qxsdbg.h"

#include <qx/wep/wepMemory.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUBS100 {
namespace {

constexpr nQXQuarl000::tReportSource kMemorySource("qxadub/quarks/memory");
// 49 characters from each end plus the two dots make 100, which leaves one of the 101 bytes of
// file for the terminator.
constexpr std::size_t kFileHalf = 49;

void storeComponent(char (&destination)[tStatus::kComponentBytes], const char* text) {
    // Zeroing the whole field first supplies the terminator, as the copy below moves at most 9
    // characters into the 10 bytes.
    std::memset(destination, 0, sizeof destination);
    if (text == nullptr) return;
    std::memcpy(destination, text, strnlen(text, sizeof destination - 1));
}

// Paths of at most 100 characters are kept whole; longer ones keep their first and last 49.
void storeFile(char (&destination)[tStatus::kFileBytes], const char* text) {
    std::memset(destination, 0, sizeof destination);
    if (text == nullptr) return;
    const std::size_t n = std::strlen(text);
    if (n < sizeof destination) {
        std::memcpy(destination, text, n);
        return;
    }
    std::memcpy(destination, text, kFileHalf);
    std::memcpy(destination + kFileHalf, "..", 2);
    // For a path of 120 characters the tail starts at text + 71 and lands in bytes 51 to 99; byte
    // 100 is still zero from the memset.
    std::memcpy(destination + kFileHalf + 2, text + n - kFileHalf, kFileHalf);
}

// Appends formatted text at buffer[used]; false when nothing was produced or the buffer is full.
template <typename... tArgs>
bool append(char* buffer, std::uint64_t length, std::uint64_t& used, const char* format, tArgs... args) {
    // Checked before the subtraction below, since length - used is unsigned and would wrap to a
    // huge size.
    if (used >= length) return false;
    const std::int32_t n = qxsdbg_snprintf(buffer + used, length - used, format, args...);
    if (n <= 0) return false;
    used += static_cast<std::uint64_t>(n);
    return used < length;
}

}  // namespace

tStatus::tStatus(tExtended) : size(kExtendedSize), code(0), component{}, file{}, line(0), stack{} {}

bool tStatus::setCode(std::int64_t newCode, const char* componentName, const char* fileName,
                      std::uint32_t lineNumber) {
    // A refused code leaves the whole record alone, so the location always belongs to the code
    // that is held.
    if (!nQXQuarl000::mayStoreCode(code, newCode)) return false;
    code = newCode;
    if (isExtended()) {
        storeComponent(component, componentName);
        storeFile(file, fileName);
        line = lineNumber;
        // Zeroing the first word is enough to empty the trace, because merge and dump stop at the
        // first zero word; later words may hold old values.
        stack[0] = 0;
    }
    return true;
}

bool tStatus::merge(const tStatus& other) {
    // A code-only source yields "" and 0 from its getters, so an extended target then stores the
    // code with an empty location.
    const bool stored = setCode(other.code, other.getComponentName(), other.getFileName(),
                                static_cast<std::uint32_t>(other.getLineNumber()));
    // The words are copied after setCode, which has just emptied the stack of this record.
    if (stored && isExtended() && other.isExtended()) {
        for (std::size_t i = 0; i < kStackWords; ++i) {
            stack[i] = other.stack[i];
            // The zero is copied before the loop ends and so terminates the trace here too; a full
            // trace has ten words and no zero.
            if (other.stack[i] == 0) break;
        }
    }
    return stored;
}

void tStatus::clear() {
    code = 0;
    if (isExtended()) {
        component[0] = '\0';
        file[0] = '\0';
        line = 0;
        stack[0] = 0;
    }
}

std::int64_t dump(const tStatus& status, char* buffer, std::uint64_t length) {
    std::uint64_t used = 0;
    if (!append(buffer, length, used, "\ntStatus contents:\n\tcode = %ld\n", static_cast<long>(status.code)))
        return -1;
    // A code of 0 or a code-only record ends after the code line, so fields that may not exist in
    // memory are not read.
    if (status.code != 0 && status.isExtended()) {
        if (!append(buffer, length, used,
                    "\tcomponent name = %s\n\tfile name: %s\n\tline number = %lu\n\tstack trace:\n", status.component,
                    status.file, static_cast<unsigned long>(status.line)))
            return -1;
        for (std::size_t i = 0; i < tStatus::kStackWords; ++i) {
            if (!append(buffer, length, used, "\t\t0x%016lx\n", static_cast<unsigned long>(status.stack[i])))
                return -1;
            // The terminating zero is printed before the loop stops, so an empty trace still gives
            // one line of zeros.
            if (status.stack[i] == 0) break;
        }
    }
    return used < length ? static_cast<std::int64_t>(used) : -1;
}

tStatus* createStatus() {
    // Only 16 bytes are allocated although sizeof(tStatus) is 216, so the extended fields of this
    // record must never be read or written.
    void* memory = nQXWEP100_malloc(tStatus::kCodeOnlySize);
    if (memory == nullptr) {
        // The failure is reported into a local record that ends with this block; the caller learns
        // of it only through the null pointer.
        tStatus lost;
        kMemorySource.report(lost, nStatusCode::kALResourceFailure, 438);
        return nullptr;
    }
    // Only the header exists: size and code are all a code-only record ever touches.
    auto* status = static_cast<tStatus*>(memory);
    // No constructor runs on this memory, so size has to be set before any method that relies on
    // isExtended.
    status->size = tStatus::kCodeOnlySize;
    status->code = 0;
    return status;
}

void destroyStatus(tStatus* status) { nQXWEP100_free(status); }

void convertToStatus2(const tStatus& record, nQXHLOG100::tStatus2& status) {
    // The check uses the full 64-bit code, before it is narrowed. Clamping then turns 3000000000
    // into 2147483647, where plain truncation would give -1294967296 and make an error of a
    // warning.
    if (!nQXQuarl000::mayStoreCode(status.code, record.code)) return;
    // A code beyond 32 bits is saturated, so that it keeps its kind: an error stays an error.
    const std::int32_t code = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        record.code, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    nQXHLOG100::tStatus2::_setCode(&status, code, record.getComponentName(), record.getFileName(),
                                   static_cast<std::uint32_t>(record.getLineNumber()), nullptr);
}

}  // namespace nQXVEXOR100::nQXADUBS100
