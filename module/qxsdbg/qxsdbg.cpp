/*
 * Builds debug lines in fixed stack buffers and sends them to the kernel debugger. The variadic
 * functions open the argument list and pass it to a va_list routine, which formats through
 * qxsdbg_vsnprintf. Prefixed lines are put together from the prefix, the message and the line end,
 * with the bounded copy helpers keeping each step inside the buffer.
 */
#include "qxsdbg/qxsdbg.h"

#include "qxadub/quarks/strings.h"
#include "qxquarl/status/tMergeRule.h"
#include "qxsdbg/qxsdbg_VarLine.h"

#include <qx/wep/wepRuntime.h>

namespace {

// Where a halt without a source record says it came from.
constexpr qxsdbg_VarLine kOwnLine("qxsdbg/qxsdbg", 341);

void printLine(const char* format, va_list arguments) {
    char line[kQxsdbgLineSize];
    qxsdbg_vsnprintf(line, sizeof line, format, arguments);  // a cut line is printed as far as it goes
    nQXWEP100_printToDebugger(line);
}

}  // namespace

std::int32_t qxsdbg_vsnprintf(char* buffer, std::size_t size, const char* format, va_list arguments) {
    if (buffer == nullptr || size == 0) return -1;
    // Leaves a valid empty text even if the formatter writes nothing.
    buffer[0] = '\0';
    return nQXWEP100_vsnPrintf(buffer, size, format, arguments);
}

std::int32_t qxsdbg_snprintf(char* buffer, std::size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::int32_t written = qxsdbg_vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return written;
}

void qxsdbg_printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    printLine(format, arguments);
    va_end(arguments);
}

void qxsdbg_printfAtLevel(std::int32_t level, const char* format, ...) {
    // A level equal to the threshold prints: 4096 passes, 4095 does not.
    if (level < kQxsdbgLevelThreshold) return;
    va_list arguments;
    va_start(arguments, format);
    printLine(format, arguments);
    va_end(arguments);
}

std::size_t qxsdbg_copy(char* destination, std::size_t size, const char* source) {
    if (destination == nullptr || size == 0) return 0;
    std::size_t length = 0;
    // The + 1 keeps a place for the terminator: size 4 and source "abcdef" give "abc" and 3.
    if (source != nullptr)
        for (; length + 1 < size && source[length] != '\0'; ++length) destination[length] = source[length];
    destination[length] = '\0';
    return length;
}

std::size_t qxsdbg_padCopy(char* destination, std::size_t size, const char* source, std::size_t width, char pad) {
    if (destination == nullptr || size == 0) return 0;
    if (source == nullptr) source = "";
    const std::size_t length = nQXWEP250_strLen(source);
    std::size_t written = 0;
    // Runs only for a source shorter than width: "341" in width 4 with pad '0' gives "0341", while
    // "12345" gets no pad and is cut to "2345" below.
    for (std::size_t i = length; i < width && written + 1 < size; ++i) destination[written++] = pad;
    const char* kept = length > width ? source + (length - width) : source;
    return written + qxsdbg_copy(destination + written, size - written, kept);
}

// Each piece starts at the terminator of the one before. A copy returns at most the size it got
// less one, so size - n stays at least 1 and a full buffer merely makes later pieces empty. Uncut,
// the prefix has 1 + 10 + 1 + 32 + 1 + 4 + 2 = 51 characters; a line number above 9999 shows its
// last four digits.
std::size_t qxsdbg_writePrefix(char* buffer, std::size_t size, const char* file, std::uint32_t line) {
    if (buffer == nullptr || size == 0) return 0;
    char number[nQXVEXOR100::nQXADUB000::kFormattedNumberCapacity];
    nQXVEXOR100::nQXADUB000::formatNumber(number, line, 10);
    std::size_t n = qxsdbg_copy(buffer, size, "[");
    n += qxsdbg_padCopy(buffer + n, size - n, nQXQuarl000::kComponentName, kQxsdbgComponentWidth, ' ');
    n += qxsdbg_copy(buffer + n, size - n, "|");
    n += qxsdbg_padCopy(buffer + n, size - n, file, kQxsdbgFileWidth, ' ');
    n += qxsdbg_copy(buffer + n, size - n, "|");
    n += qxsdbg_padCopy(buffer + n, size - n, number, kQxsdbgLineNumberWidth, '0');
    n += qxsdbg_copy(buffer + n, size - n, "] ");
    return n;
}

void qxsdbg_vprintfWithPrefix(const qxsdbg_VarLine* record, const char* format, va_list arguments) {
    char line[kQxsdbgLineSize];
    std::size_t n = qxsdbg_writePrefix(line, sizeof line, record != nullptr ? record->getFile() : "",
                                       record != nullptr ? record->getLine() : 0);
    const char* lineEnd = record != nullptr ? record->getLineEnd() : "";
    std::size_t endLength = nQXWEP250_strLen(lineEnd);
    // Leaves at least one byte for the message's terminator. After a prefix of 51 and with "\n" as
    // line end, the message gets 256 - 51 - 1 = 204 bytes, so 203 characters.
    if (endLength > sizeof line - 1 - n) endLength = sizeof line - 1 - n;
    // The message gets what the line end leaves; it is cut, the line end never.
    qxsdbg_vsnprintf(line + n, sizeof line - n - endLength, format, arguments);
    // Measured from the text, because the formatter's result is -1 for a cut message and could not
    // be added.
    n += nQXWEP250_strLen(line + n);
    nQXWEP180_memCpy(line + n, lineEnd, endLength);
    line[n + endLength] = '\0';
    nQXWEP100_printToDebugger(line);
}

void qxsdbg_printfWithPrefix(const qxsdbg_VarLine* record, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    qxsdbg_vprintfWithPrefix(record, format, arguments);
    va_end(arguments);
}

void qxsdbg_printfWithPrefixAtLevel(std::int32_t level, const qxsdbg_VarLine* record, const char* format, ...) {
    if (level < kQxsdbgLevelThreshold) return;
    va_list arguments;
    va_start(arguments, format);
    qxsdbg_vprintfWithPrefix(record, format, arguments);
    va_end(arguments);
}

void qxsdbg_halt(const qxsdbg_VarLine* record, const char* message) {
    if (record == nullptr) record = &kOwnLine;
    nQXWEP250_halt(nQXQuarl000::kComponentName, record->getFile(), record->getLine(),
                   message != nullptr ? message : "halt");
}
