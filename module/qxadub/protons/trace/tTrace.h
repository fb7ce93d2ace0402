// The abstraction layer's trace stream: lines that start with a prefix of selectable fields and an
// indentation by nesting, built in a line buffer and handed line by line to a destination. Only the
// assertion helpers and the trace scopes write to it; ordinary paths report through status codes.
#pragma once

#include "qxadub/protons/status/tStatus.h"

#include <qx/wep/wepSync.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class iTraceDestination;
class iTraceable;

class tTrace {
public:
    // Characters of one line; a longer line is handed over in chunks of this length.
    static constexpr std::size_t kLineCapacity = 253;
    // Buffer of putf, its terminator included.
    static constexpr std::size_t kMaxTraceLine = 256;
    static constexpr std::uint64_t kDefaultPrefixWidth = 50;

    // What a line does to the nesting: 1 opens a level after its prefix, 2 closes one before it.
    enum tLineKind : std::uint32_t { kPlainLine = 0, kOpeningLine = 1, kClosingLine = 2 };

    explicit tTrace(iTraceDestination* destination);
    ~tTrace();
    tTrace(const tTrace&) = delete;
    tTrace& operator=(const tTrace&) = delete;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Prefix fields, in the order they are written.
    bool getShowComponent() const { return showComponent_; }
    void setShowComponent(bool on) { showComponent_ = on; }
    bool getShowVersion() const { return showVersion_; }
    void setShowVersion(bool on) { showVersion_ = on; }
    bool getShowLineNumber() const { return showLineNumber_; }
    void setShowLineNumber(bool on) { showLineNumber_ = on; }
    bool getShowFile() const { return showFile_; }
    void setShowFile(bool on) { showFile_ = on; }
    // Off: only the part of the file after its last '/'.
    bool getShowFullPath() const { return showFullPath_; }
    void setShowFullPath(bool on) { showFullPath_ = on; }
    bool getShowTickCount() const { return showTickCount_; }
    void setShowTickCount(bool on) { showTickCount_ = on; }
    bool getShowLevelNumber() const { return showLevelNumber_; }
    void setShowLevelNumber(bool on) { showLevelNumber_ = on; }
    bool getShowThreadID() const { return showThreadID_; }
    void setShowThreadID(bool on) { showThreadID_ = on; }
    // Whole lines under the mutex; it cannot be switched on before createMutex made one.
    bool getUseMutex() const { return useMutex_; }
    void setUseMutex(bool on) { useMutex_ = on && mutex_ != nullptr; }
    bool getIndentByNesting() const { return indentByNesting_; }
    void setIndentByNesting(bool on) { indentByNesting_ = on; }
    // On: the prefix fields together take at most width - 1 characters.
    bool getFixedWidthPrefix() const { return fixedWidthPrefix_; }
    void setFixedWidthPrefix(bool on) { fixedWidthPrefix_ = on; }
    std::uint64_t getPrefixWidth() const { return prefixWidth_; }
    void setPrefixWidth(std::uint64_t width) { prefixWidth_ = width; }
    iTraceDestination* getDestination() const { return destination_; }
    void setDestination(iTraceDestination* destination) { destination_ = destination; }
    std::int64_t getNestingDepth() const { return nestingDepth_; }

    // Creates the mutex when there is none yet and switches its use on; when the kernel layer has
    // none to give, the trace goes on without (-52000 into a local record).
    void createMutex();

    // Starts a line: the prefix, then two spaces per nesting level. With the mutex in use the line
    // is held from here to endl.
    tTrace& startLine(const char* component, std::uint32_t version, std::uint32_t line, const char* file,
                      std::uint32_t level, tLineKind kind);

    tTrace& write(const char* text);
    // At most length characters of text (fewer when it ends first).
    tTrace& write(const char* text, std::size_t length);
    tTrace& write(char character);
    // "true(1)" or "false(0)".
    tTrace& write(bool value);
    // L"text", each character narrowed to its low byte.
    tTrace& write(const wchar_t* text);
    // In bases 2 to 36, a '-' before negative values.
    tTrace& write(std::int8_t value, std::uint32_t base = 10);
    tTrace& write(std::int16_t value, std::uint32_t base = 10);
    tTrace& write(std::int32_t value, std::uint32_t base = 10);
    tTrace& write(std::int64_t value, std::uint32_t base = 10);
    tTrace& write(std::uint8_t value, std::uint32_t base = 10);
    tTrace& write(std::uint16_t value, std::uint32_t base = 10);
    tTrace& write(std::uint32_t value, std::uint32_t base = 10);
    tTrace& write(std::uint64_t value, std::uint32_t base = 10);
    // The record's dump, as far as 256 characters go.
    tTrace& write(const nQXADUBS100::tStatus& status);
    tTrace& write(const iTraceable& object);
    // Rows of 16 byte positions: offset, the bytes in groups of 1, 2 or 4, their characters.
    tTrace& writeHexDump(const void* data, std::size_t length, std::size_t groupSize);
    // Formatted text of up to 255 characters; a longer one is cut after a warning text.
    tTrace& putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Ends the line, and lets go of the mutex when this thread holds it for the line.
    tTrace& endl();

    // Announces the switch as one line, then moves to the new destination when it is another one
    // and accepts; the old one is deactivated.
    void switchDestination(iTraceDestination* destination);

private:
    static constexpr std::size_t kUnlimited = ~std::size_t{0};

    // Writes text while written stays below limit, counting what it wrote.
    void put(const char* text, std::size_t& written, std::size_t limit);
    void put(char character);
    void handOver(bool endOfLine);
    void writePrefix(const char* component, std::uint32_t version, std::uint32_t line, const char* file,
                     std::uint32_t level);

    iTraceDestination* destination_;
    bool enabled_;
    bool showComponent_;
    bool showVersion_;
    bool showLineNumber_;
    bool showFile_;
    bool showFullPath_;
    bool showTickCount_;
    bool showLevelNumber_;
    bool showThreadID_;
    bool useMutex_;
    bool indentByNesting_;
    bool fixedWidthPrefix_;
    std::uint64_t prefixWidth_;
    std::int64_t nestingDepth_;
    nQXWEP_tMutex* mutex_;
    // The thread that holds the mutex for its open line, if any.
    std::atomic<nQXWEP_tThreadHandle> lineOwner_;
    char line_[kLineCapacity + 1];
    std::size_t position_;
};

// The module-wide trace over the console destination; null while the module is not loaded.
tTrace* getModuleTrace();

}  // namespace nQXVEXOR100::nQXADUB000

// Initialiser of the module-wide trace (second to last in the initialiser list, after the console
// destination it writes to has been built).
void initialiseModuleTrace();
