// The test-facing side of the platform: what tests and the demo use to see and steer the world the
// module runs in. The module never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qxbench {

// ---- Recorded failures -------------------------------------------------------------------------
// Things that must never happen in a correct run (an access outside every mapped region, a halt, a
// debug break, a lock taken out of order) are recorded here instead of aborting the process. The
// test support library turns every recorded failure into a failed test.
void reportFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::vector<std::string> takeFailures();
std::size_t failureCount();

// ---- Allocation accounting and fault injection ---------------------------------------------------
// Every allocation path of the platform (the platform allocator, the kernel layer's malloc and its
// page lists) counts here. failNthAllocation(n) makes the n-th allocation from now fail (n >= 1);
// only that one fails.
void failNthAllocation(std::uint64_t n);
void clearAllocationFaults();
std::uint64_t allocationAttempts();  // attempts since the last failNthAllocation/clearAllocationFaults
std::int64_t liveAllocations();      // allocations not yet freed, over the whole process
// The largest size the platform allocator or the kernel layer's malloc was asked for since the
// last reset (granted or not): a test bounds what bad input can make the module ask for.
std::size_t largestAllocationRequest();
void resetLargestAllocationRequest();

// ---- Register access log --------------------------------------------------------------------------
struct tAccess {
    enum tKind : std::uint8_t { kRead, kWrite };
    tKind kind;
    std::uintptr_t address;
    std::uint8_t width;  // bytes: 1, 2, 4 or 8
    std::uint64_t value;
    bool operator==(const tAccess&) const = default;
};
// Logs every access made through the kernel layer's memory calls while enabled.
void startAccessLog();
std::vector<tAccess> stopAccessLog();
std::vector<tAccess> takeAccessLog();  // returns what was logged so far and keeps logging
bool accessLogActive();

// ---- Mapped regions ------------------------------------------------------------------------------
// A region is a range of addresses that the kernel layer's memory calls may touch. A plain region is
// host memory (a simulated device's register space, mapped page lists). A region with a handler is a
// register file whose reads and writes the handler answers (a virtual board's BAR).
class iRegionHandler {
public:
    virtual ~iRegionHandler() = default;
    virtual std::uint64_t read(std::uint64_t offset, std::uint8_t width) = 0;
    virtual void write(std::uint64_t offset, std::uint8_t width, std::uint64_t value) = 0;
};

// Returns a token for unregisterRegion. handler may be null (plain memory). name tells the reader of
// the call what the region is; it is not kept.
std::uint64_t registerRegion(void* base, std::size_t size, iRegionHandler* handler, const char* name);
void unregisterRegion(std::uint64_t token);

// A register file: the BAR of a virtual device. Every offset holds a stored value that reads return
// unless a read hook answers; writes store the value unless a write hook takes it. Hooks are per
// offset and direction, so a status register and a command register can share one offset.
//
// A hook is a register of the width it is given: only an access of that width at its offset reaches
// it. Any other access that touches it (a byte or misaligned access, a wider one, one that straddles
// it) is a recorded failure with its address: a write is dropped, a read answers the stored bytes.
// One wider access is answered as a device answers it: a naturally aligned read that adjacent read
// registers fill whole, with no gap (two 16-bit status words read as one 32-bit word), takes each
// register's value in its own bytes. A write of that shape stays a failure.
// Hooks of one direction do not overlap; one that would is a recorded failure and is not added.
class tRegisterFile : public iRegionHandler {
public:
    using tReadHook = std::function<std::uint64_t(std::uint64_t offset, std::uint8_t width)>;
    using tWriteHook = std::function<void(std::uint64_t offset, std::uint8_t width, std::uint64_t value)>;

    tRegisterFile(std::size_t size, const char* name);
    ~tRegisterFile() override;
    tRegisterFile(const tRegisterFile&) = delete;
    tRegisterFile& operator=(const tRegisterFile&) = delete;

    void* base() { return storage_.data(); }
    std::size_t size() const { return storage_.size(); }

    void onRead(std::uint64_t offset, tReadHook hook, std::uint8_t width = 4);
    // A register read at two widths from its offset (a data FIFO read 16 or 32 bits wide): an access
    // of either width reaches the hook, which is told the width; it spans the wider one.
    void onRead(std::uint64_t offset, tReadHook hook, std::uint8_t width, std::uint8_t narrowWidth);
    void onWrite(std::uint64_t offset, tWriteHook hook, std::uint8_t width = 4);
    // A read-only register: writes leave its stored value as it is (the access log still shows
    // them); reads answer it unless a read hook does. Steer its value with poke.
    void readOnly(std::uint64_t offset, std::uint8_t width = 4);

    // Stored contents, untouched by hooks and not logged.
    std::uint64_t peek(std::uint64_t offset, std::uint8_t width) const;
    void poke(std::uint64_t offset, std::uint8_t width, std::uint64_t value);
    std::uint32_t peek32(std::uint64_t offset) const { return static_cast<std::uint32_t>(peek(offset, 4)); }
    void poke32(std::uint64_t offset, std::uint32_t value) { poke(offset, 4, value); }

    std::uint64_t read(std::uint64_t offset, std::uint8_t width) override;
    void write(std::uint64_t offset, std::uint8_t width, std::uint64_t value) override;

private:
    template <typename tHook> struct tRegister {
        std::uint8_t width;
        tHook hook;
        bool placeholder;              // a side of a read-only register, which a hook of that side replaces
        std::uint8_t narrowWidth = 0;  // a second width the hook takes at its offset (0: none)
    };
    template <typename tHook> using tRegisters = std::map<std::uint64_t, tRegister<tHook>>;

    template <typename tHook>
    void add(tRegisters<tHook>& registers, const char* direction, std::uint64_t offset, tRegister<tHook> entry);
    // A naturally aligned read that whole read registers fill without a gap; false when it is not one.
    bool readWholeRegisters(std::uint64_t offset, std::uint8_t width, std::uint64_t& value);
    // The register the access reaches, null when it touches none; a failure is recorded, and
    // mismatched set, for an access that touches one without matching it.
    template <typename tHook>
    tRegister<tHook>* reached(tRegisters<tHook>& registers, const char* direction, std::uint64_t offset,
                              std::uint8_t width, bool& mismatched);

    std::vector<std::uint8_t> storage_;
    std::string name_;
    tRegisters<tReadHook> readHooks_;
    tRegisters<tWriteHook> writeHooks_;
    std::uint64_t token_;
};

}  // namespace qxbench
