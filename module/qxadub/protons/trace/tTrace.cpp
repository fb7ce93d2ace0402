/*
 * Builds trace lines character by character in a fixed buffer and hands each one to a destination
 * when a newline arrives or the buffer is full. The write overloads all end in put, which is the
 * single place that fills the buffer. A line normally begins with startLine, which may take the
 * mutex and writes prefix and indentation, and ends with endl, which gives the mutex back.
 * Skipping endl after startLine thus keeps other threads waiting when the mutex is in use.
 */
#include "qxadub/protons/trace/tTrace.h"

#include "qxadub/protons/trace/iTraceDestination.h"
#include "qxadub/protons/trace/iTraceable.h"
#include "qxadub/protons/trace/tConsoleTraceDestination.h"
#include "qxadub/quarks/strings.h"
#include "qxadub/quarks/timer.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxsdbg/qxsdbg.h"
#include "yqMain/tModuleObject.h"

#include <qx/wep/wepRuntime.h>
#include <qx/yq/tYQVersion.h>

#include <cstdarg>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSynchronization("qxadub/quarks/synchronization");
constexpr std::size_t kBytesPerRow = 16;

tModuleObject<tTrace> gTrace;

// Returns a pointer into path itself: "a/b.cpp" gives "b.cpp", and a path without a slash comes
// back whole.
const char* afterLastSeparator(const char* path) {
    const char* part = path;
    for (const char* c = path; *c != '\0'; ++c)
        if (*c == '/') part = c + 1;
    return part;
}

}  // namespace

tTrace::tTrace(iTraceDestination* destination)
    : destination_(destination), enabled_(true), showComponent_(true), showVersion_(false), showLineNumber_(true),
      showFile_(true), showFullPath_(false), showTickCount_(false), showLevelNumber_(false), showThreadID_(false),
      useMutex_(false), indentByNesting_(true), fixedWidthPrefix_(true), prefixWidth_(kDefaultPrefixWidth),
      nestingDepth_(0), mutex_(nullptr), lineOwner_(nullptr), line_{}, position_(0) {}

tTrace::~tTrace() {
    enabled_ = false;
    if (mutex_ == nullptr) return;
    // A thread that destroys the trace in the middle of its own line still holds the mutex, which
    // has to be released before it is destroyed.
    if (lineOwner_ == nQXWEP100_getThreadHandle()) {
        lineOwner_ = nullptr;
        nQXWEP150_releaseMutex(mutex_);
    }
    nQXWEP150_destroyMutex(mutex_);
}

void tTrace::createMutex() {
    if (mutex_ != nullptr) return;
    mutex_ = nQXWEP150_createMutex();
    if (mutex_ == nullptr) {
        nQXADUBS100::tStatus status;
        kSynchronization.report(status, nStatusCode::kALResourceFailure, 884);
        return;
    }
    // Set only once the mutex exists, since startLine acquires it on the strength of this flag
    // alone.
    useMutex_ = true;
}

void tTrace::handOver(bool endOfLine) {
    // position_ can equal kLineCapacity here, so line_ needs one byte beyond that capacity for the
    // terminator.
    line_[position_] = '\0';
    // Without a destination the text is dropped, but the buffer is still emptied so that put
    // cannot run past its end.
    if (destination_ != nullptr) destination_->writeLine(line_, endOfLine);
    position_ = 0;
}

void tTrace::put(char character) {
    if (!enabled_) return;
    line_[position_++] = character;
    // A newline that also fills the last place counts as a proper end of line, not as an overflow.
    if (character == '\n' || position_ == kLineCapacity) handOver(character == '\n');
}

void tTrace::put(const char* text, std::size_t& written, std::size_t limit) {
    if (text == nullptr) return;
    // written runs on across calls, which lets several prefix fields share one limit. It advances
    // even while tracing is disabled.
    for (; *text != '\0' && written < limit; ++text, ++written) put(*text);
}

void tTrace::writePrefix(const char* component, std::uint32_t version, std::uint32_t line, const char* file,
                         std::uint32_t level) {
    // One less than prefixWidth_. With 16, the fields "abc", 7 and "x.cpp" give "[abc-7-x.cpp", 12
    // characters, which are padded with three dashes to 15 before "] " follows.
    const std::size_t width = prefixWidth_ == 0 ? 0 : static_cast<std::size_t>(prefixWidth_ - 1);
    // Without a fixed width, long fields run on past width, but the padding below still fills up
    // short ones.
    const std::size_t limit = fixedWidthPrefix_ ? width : kUnlimited;
    std::size_t written = 0;
    bool anyField = false;
    auto field = [&](const char* text) {
        // The bracket or dash counts towards the limit as well, so a cut prefix may end in a
        // separator.
        put(anyField ? "-" : "[", written, limit);
        anyField = true;
        put(text, written, limit);
    };
    char number[kFormattedNumberCapacity];
    if (showComponent_) field(component != nullptr ? component : "");
    if (showVersion_) {
        char text[tYQVersion::kTextSize];
        field(tYQVersion(version).toString(text));
    }
    if (showLineNumber_) {
        formatNumber(number, line, 10);
        field(number);
    }
    if (file == nullptr) file = "";
    if (showFile_) field(showFullPath_ ? file : afterLastSeparator(file));
    if (showThreadID_) {
        formatNumber(number, nQXWEP100_getThreadID(), 16);
        field(number);
    }
    if (showTickCount_) {
        formatNumber(number, getTimerCount(), 10);
        field(number);
    }
    if (showLevelNumber_) {
        formatNumber(number, level, 10);
        field(number);
    }
    for (; written < width; ++written) put(anyField ? '-' : ' ');
    // With a fixed width of 0 the limit has already suppressed every field, so the closing bracket
    // is left out too.
    if (fixedWidthPrefix_ && prefixWidth_ == 0) return;
    write(anyField ? "] " : "  ");
}

tTrace& tTrace::startLine(const char* component, std::uint32_t version, std::uint32_t line, const char* file,
                          std::uint32_t level, tLineKind kind) {
    // Leaving before the lock also leaves the nesting depth as it was.
    if (!enabled_) return *this;
    const nQXWEP_tThreadHandle self = nQXWEP100_getThreadHandle();
    // A thread that already owns the line does not acquire again, because endl releases just once
    // however many times startLine was called.
    if (useMutex_ && lineOwner_ != self) {
        nQXWEP150_acquireMutex(mutex_);
        lineOwner_ = self;
    }
    writePrefix(component, version, line, file, level);
    // Closing lines step back before the indentation and opening lines step in after it, so a pair
    // lines up: opened at depth 1, both are indented by two blanks and the lines between them by
    // four. The depth does not fall below 0.
    if (kind == kClosingLine && nestingDepth_ > 0) --nestingDepth_;
    if (indentByNesting_)
        for (std::int64_t i = 0; i < nestingDepth_; ++i) write("  ");
    if (kind == kOpeningLine) ++nestingDepth_;
    return *this;
}

tTrace& tTrace::write(const char* text) {
    std::size_t written = 0;
    put(text, written, kUnlimited);
    return *this;
}

tTrace& tTrace::write(const char* text, std::size_t length) {
    std::size_t written = 0;
    put(text, written, length);
    return *this;
}

tTrace& tTrace::write(char character) {
    put(character);
    return *this;
}

tTrace& tTrace::write(bool value) { return write(value ? "true(1)" : "false(0)"); }

tTrace& tTrace::write(const wchar_t* text) {
    if (text == nullptr) return *this;
    write("L\"");
    // Only the low 8 bits of each wide character survive, so code 0x141 is written as 0x41, "A". A
    // null text writes nothing, not even the quotes.
    for (; *text != L'\0'; ++text) put(static_cast<char>(static_cast<std::uint32_t>(*text) & 0xFF));
    return write('"');
}

// The narrow overloads widen to 64 bits with their own signedness; the explicit type also picks
// the 64-bit overload, where a plain value would call the same function again.
tTrace& tTrace::write(std::int8_t value, std::uint32_t base) { return write(std::int64_t{value}, base); }
tTrace& tTrace::write(std::int16_t value, std::uint32_t base) { return write(std::int64_t{value}, base); }
tTrace& tTrace::write(std::int32_t value, std::uint32_t base) { return write(std::int64_t{value}, base); }
tTrace& tTrace::write(std::uint8_t value, std::uint32_t base) { return write(std::uint64_t{value}, base); }
tTrace& tTrace::write(std::uint16_t value, std::uint32_t base) { return write(std::uint64_t{value}, base); }
tTrace& tTrace::write(std::uint32_t value, std::uint32_t base) { return write(std::uint64_t{value}, base); }

tTrace& tTrace::write(std::int64_t value, std::uint32_t base) {
    char number[kFormattedNumberCapacity];
    formatNumber(number, value, base);
    return write(number);
}

tTrace& tTrace::write(std::uint64_t value, std::uint32_t base) {
    char number[kFormattedNumberCapacity];
    formatNumber(number, value, base);
    return write(number);
}

tTrace& tTrace::write(const nQXADUBS100::tStatus& status) {
    // Ten stack lines of at least 21 characters each take 210 of these bytes, so a full extended
    // record may not fit.
    char text[256];
    nQXADUBS100::dump(status, text, sizeof text);  // a cut dump is written as far as it goes
    return write(text);
}

tTrace& tTrace::write(const iTraceable& object) {
    object.trace(*this);
    return *this;
}

tTrace& tTrace::writeHexDump(const void* data, std::size_t length, std::size_t groupSize) {
    if (data == nullptr) return *this;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (groupSize != 2 && groupSize != 4) groupSize = 1;
    // A length of 3 with groups of 4 becomes groups of 3, which are printed byte by byte. Length 0
    // makes the group size 0, but then the row loop, and with it the group loop, is not entered.
    if (length < groupSize) groupSize = length;
    char number[kFormattedNumberCapacity];
    for (std::size_t row = 0; row < length; row += kBytesPerRow) {
        formatFixedWidth(number, row, 16, 8);
        write(number).write(": ");
        for (std::size_t group = 0; group < kBytesPerRow; group += groupSize) {
            // Groups of 3 do not divide 16, so the last one in a row is cut to a single byte.
            const std::size_t end = group + groupSize < kBytesPerRow ? group + groupSize : kBytesPerRow;
            if ((groupSize == 2 || groupSize == 4) && end - group == groupSize && row + end <= length) {
                // A whole group of 2 or 4 is one value, as it lies in memory.
                std::uint32_t value = 0;
                // Copying instead of casting the pointer allows data at any alignment. The value
                // prints in the machine's byte order: bytes 01 02 03 04 appear as 04030201 on a
                // little-endian machine.
                if (groupSize == 4) {
                    nQXWEP180_memCpy(&value, bytes + row + group, 4);
                } else {
                    std::uint16_t half = 0;
                    nQXWEP180_memCpy(&half, bytes + row + group, 2);
                    value = half;
                }
                formatFixedWidth(number, value, 16, static_cast<std::uint32_t>(2 * groupSize));
                write(number);
            } else {
                for (std::size_t position = group; position < end; ++position) {
                    if (row + position >= length) {
                        // Places past the end are filled so that the text column stays aligned.
                        // Bytes 01 to 06 in groups of 4 give "04030201 0506XXXX" on a
                        // little-endian machine, the incomplete group being shown in memory order.
                        write("XX");
                        continue;
                    }
                    formatFixedWidth(number, bytes[row + position], 16, 2);
                    write(number);
                }
            }
            write(' ');
        }
        write(": ");
        for (std::size_t position = row; position < row + kBytesPerRow && position < length; ++position)
            put(bytes[position] >= 32 && bytes[position] <= 126 ? static_cast<char>(bytes[position]) : '.');
        // This newline hands the row over but keeps the mutex, so a dump between startLine and
        // endl stays in one piece.
        write('\n');
    }
    return *this;
}

tTrace& tTrace::putf(const char* format, ...) {
    if (format == nullptr) return *this;
    char text[kMaxTraceLine];
    va_list arguments;
    va_start(arguments, format);
    const std::int32_t written = qxsdbg_vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The notice goes out ahead of the buffer's text, which is written in either case.
    if (written < 0) write("!!Formatted string exceeds kMaxTraceLine characters!!");
    return write(text);
}

tTrace& tTrace::endl() {
    // The newline goes out first, so the line reaches the destination while the mutex is still
    // held.
    put('\n');
    // This runs even when tracing is disabled, so switching it off in the middle of a line does
    // not leave the mutex taken.
    if (mutex_ != nullptr && lineOwner_ == nQXWEP100_getThreadHandle()) {
        // The owner is cleared before the release, as the next thread may enter its own handle
        // right afterwards.
        lineOwner_ = nullptr;
        nQXWEP150_releaseMutex(mutex_);
    }
    return *this;
}

void tTrace::switchDestination(iTraceDestination* destination) {
    if (destination == nullptr) return;
    // The notice goes to the old destination and is written before the new one has agreed, so it
    // also appears when the switch is refused.
    write("Switching trace destination to ").write(destination->name()).write('\n');
    // The new destination is activated before the old one is let go; if it refuses, the old one
    // stays in use.
    if (destination == destination_ || !destination->activate()) return;
    iTraceDestination* const previous = destination_;
    destination_ = destination;
    if (previous != nullptr) previous->deactivate();
}

tTrace* getModuleTrace() { return gTrace.get(); }

}  // namespace nQXVEXOR100::nQXADUB000

void initialiseModuleTrace() {
    using namespace nQXVEXOR100::nQXADUB000;
    // The console destination must be built before this, because its pointer is read here once and
    // handed to the trace.
    gTrace.build(getConsoleTraceDestination());
}
