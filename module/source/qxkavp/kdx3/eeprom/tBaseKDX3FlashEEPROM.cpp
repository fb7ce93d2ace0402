/*
 * Serves a flash calibration memory through a RAM image whose changed bytes are tracked in dirty_.
 * Addresses carrying kImageAddress mean the image, plain ones the flash itself. Each section in
 * sections_ has one or two record copies in the flash; a copy counts as valid when its CRC
 * matches, and tCopyChoice picks the one to read or to write from validity and counter. Cached
 * writes only mark bytes, commit turns marked sections into new records, and load or a direct
 * image read fetches marked bytes back. The image must be allocated and the section table filled
 * before these have anything to work on.
 */
#include "source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM.h"

#include "source/qxkavp/kdx3/eeprom/tCopyChoice.h"
#include "source/qxkavp/tCRC.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <cstring>

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM");
// Refused ranges share one status code in this file, so the line tells a refused read from a
// refused write, and an image range from a flash range in the direct transfers.
constexpr std::uint32_t kImageReadLine = 99;
constexpr std::uint32_t kFlashReadLine = 136;
constexpr std::uint32_t kImageWriteLine = 180;
constexpr std::uint32_t kFlashWriteLine = 212;
constexpr std::uint32_t kPageBufferLine = 221;
constexpr std::uint32_t kCachedReadLine = 295;
constexpr std::uint32_t kCachedWriteLine = 330;
constexpr std::uint32_t kImageLine = 402;
constexpr std::uint32_t kRecordBufferLine = 512;
constexpr std::uint32_t kAbsentCopyLine = 655;
constexpr std::uint32_t kCopyPastFlashLine = 660;
// The dirty set's growth failure carries no line.
constexpr std::uint32_t kNoLine = 0;

// A record in the flash: u16 length, the data, u32 counter, u16 CRC over data and counter.
constexpr std::uint32_t kLengthBytes = 2;
constexpr std::uint32_t kCounterBytes = 4;
constexpr std::uint32_t kCRCBytes = 2;
// Record bytes the image holds (length word, data, counter) and the flash holds (and the CRC).
constexpr std::uint64_t imageRecordBytes(std::uint32_t length) { return std::uint64_t{length} + 6; }
// For 16 data bytes the image record takes 22 bytes and the flash record 24, with the counter at
// offset 18 and the CRC at offset 22. The sum is 64-bit, so a huge length cannot wrap to a small
// record.
constexpr std::uint64_t flashRecordBytes(std::uint32_t length) { return std::uint64_t{length} + 8; }

// Whether offset .. offset + length - 1 stays inside size bytes (computed without wrap).
constexpr bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // Offset 0xFFFFFFF0 with length 0x20 sums to 0x100000010 and is refused; in 32 bits it would
    // wrap to 0x10 and pass. An empty range right at the end fits.
    return offset + length <= size;
}

// A direct transfer's bytes lie inside an area of size bytes, with a buffer when there are any.
bool transferFits(std::uint32_t offset, std::uint32_t length, const void* bytes, std::uint32_t size) {
    return fits(offset, length, size) && (length == 0 || bytes != nullptr);
}

std::uint32_t littleEndian(const std::uint8_t* bytes, std::uint32_t count) {
    std::uint32_t value = 0;
    // Starts at the highest byte and shifts it up, so the result does not depend on the host's
    // byte order: 34 12 (hex) gives 0x1234.
    for (std::uint32_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

// A buffer of the platform allocator, freed on every path.
class tScratch {
public:
    // The buffer stays null when the status already holds an error or the allocation fails, so
    // users test the status before they touch get().
    tScratch(std::size_t size, std::uint32_t line, tStatus2& status) : memory_(nullptr) {
        if (status.isFatal()) return;
        // A size of 0 asks for one byte, so that a null result can only mean failure.
        memory_ = static_cast<std::uint8_t*>(_memNewUsingCRT(size == 0 ? 1 : size, 4, nullptr));
        if (memory_ == nullptr) kSource.report(status, nStatusCode::kOutOfMemory, line);
    }
    ~tScratch() { _memDelete(memory_); }
    // Two copies would free the same buffer, hence no copying.
    tScratch(const tScratch&) = delete;
    tScratch& operator=(const tScratch&) = delete;
    std::uint8_t* get() const { return memory_; }

private:
    std::uint8_t* memory_;
};
}  // namespace

// What the copy choice is given about a section; with a single copy, b stays invalid with counter
// 0.
struct tBaseKDX3FlashEEPROM::tCopies {
    tCopyChoice::tCopyState a;
    tCopyChoice::tCopyState b;
};

// The page geometry follows from pageBits, which must be below 32 for the shifts to be defined: 12
// gives pages of 4096 bytes, base mask 0xFFFFF000 and offset mask 0xFFF. No image exists yet, and
// with imageSize_ at 0 a real device refuses every non-empty image transfer until allocateImage
// has run.
tBaseKDX3FlashEEPROM::tBaseKDX3FlashEEPROM(std::uint32_t flashSize, std::uint32_t pageBits, std::uint32_t simulated,
                                           tStatus2&)
    : simulated_(simulated), state_(kClosed), imageSize_(0), flashSize_(flashSize), pageBits_(pageBits),
      pageSize_(std::uint32_t{1} << pageBits), pageBaseMask_(~((std::uint32_t{1} << pageBits) - 1)),
      pageOffsetMask_((std::uint32_t{1} << pageBits) - 1), image_(nullptr) {}

tBaseKDX3FlashEEPROM::~tBaseKDX3FlashEEPROM() { dirty_.clear(); }

bool tBaseKDX3FlashEEPROM::allocateImage(std::uint32_t size, tStatus2& status) {
    if (status.isFatal()) return false;
    // The old image goes first, so a failed allocation leaves a null pointer together with size 0.
    // The marks in dirty_ are not touched here.
    freeImage();
    // Zero-filled, so that bytes never loaded hold nothing of what the memory held before.
    image_ = static_cast<std::uint8_t*>(_memNewUsingCRT(size == 0 ? 1 : size, 4, nullptr));
    if (image_ == nullptr) {
        kSource.report(status, nStatusCode::kOutOfMemory, kImageLine);
        return false;
    }
    std::memset(image_, 0, size == 0 ? 1 : size);
    // Set only once the buffer exists, because the range checks rely on imageSize_ to keep
    // accesses inside image_.
    imageSize_ = size;
    return true;
}

void tBaseKDX3FlashEEPROM::freeImage() {
    _memDelete(image_);
    image_ = nullptr;
    imageSize_ = 0;
}

// ---- Cached transfers: the image only ----

void tBaseKDX3FlashEEPROM::readCached(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                                      tStatus2& status, std::uint32_t) {
    if (status.isFatal()) return;
    // A simulated device has no content: reads give zeros at whatever image address, before any
    // range check.
    if (simulated_ != 0) {
        if (buffer != nullptr && length != 0) std::memset(buffer, 0, length);
        return;
    }
    // The flag bit is stripped, so a cached transfer accepts an image offset with or without
    // kImageAddress.
    const std::uint32_t offset = address & ~kImageAddress;
    if (!transferFits(offset, length, buffer, imageSize_)) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kCachedReadLine);
        return;
    }
    if (length != 0) std::memcpy(buffer, image_ + offset, length);
}

void tBaseKDX3FlashEEPROM::writeCached(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                                       tStatus2& status, std::uint32_t) {
    if (status.isFatal() || simulated_ != 0) return;
    const std::uint32_t offset = address & ~kImageAddress;
    if (!transferFits(offset, length, data, imageSize_)) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kCachedWriteLine);
        return;
    }
    // Unchanged bytes are marked as well: the section is rewritten at the next commit. A byte is
    // stored only once it is marked, so a byte the set cannot take keeps the value of the flash.
    for (std::uint32_t i = 0; i < length; ++i) {
        // A mark that fails ends the write here; the bytes before it stay stored and marked.
        if (!markDirty(offset + i, status)) return;
        image_[offset + i] = data[i];
    }
}

bool tBaseKDX3FlashEEPROM::markDirty(std::uint32_t imageOffset, tStatus2& status) {
    if (dirty_.insert(imageOffset)) return true;
    kSource.report(status, nStatusCode::kOutOfMemory, kNoLine);
    return false;
}

// ---- Direct transfers ----

void tBaseKDX3FlashEEPROM::readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                                      tStatus2& status, std::uint32_t) {
    if (status.isFatal()) return;
    // A simulated flash ends where a real one would: past it nothing reads, not even zeros.
    const bool flashAddress = (address & kImageAddress) == 0;
    if (flashAddress && !transferFits(address, length, buffer, flashSize_)) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kFlashReadLine);
        return;
    }
    if (simulated_ != 0) {
        if (buffer != nullptr && length != 0) std::memset(buffer, 0, length);
        return;
    }
    if (!flashAddress) {
        const std::uint32_t offset = address & ~kImageAddress;
        if (!transferFits(offset, length, buffer, imageSize_)) {
            kSource.report(status, nStatusCode::kHardwareTimeout, kImageReadLine);
            return;
        }
        readImageThrough(offset, length, buffer, status);
        return;
    }
    // Stops at the first byte that fails, which leaves the rest of the caller's buffer as it was.
    for (std::uint32_t i = 0; i < length && status.isNotFatal(); ++i) buffer[i] = readByte(address + i, status);
}

void tBaseKDX3FlashEEPROM::writeDirect(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                                       tStatus2& status, std::uint32_t) {
    if (status.isFatal()) return;
    const bool flashAddress = (address & kImageAddress) == 0;
    if (flashAddress && !transferFits(address, length, data, flashSize_)) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kFlashWriteLine);
        return;
    }
    // Placed behind the flash range check, so a simulated write past the end of the flash still
    // reports its error, while one inside is accepted without effect.
    if (simulated_ != 0) return;
    if (!flashAddress) {
        const std::uint32_t offset = address & ~kImageAddress;
        if (!transferFits(offset, length, data, imageSize_)) {
            kSource.report(status, nStatusCode::kHardwareTimeout, kImageWriteLine);
            return;
        }
        writeImageThrough(offset, length, data, status);
        return;
    }
    // Without this test an empty write in the middle of a page would still erase and reprogram
    // that page.
    if (length != 0) rewritePages(address, length, data, status);
}

std::size_t tBaseKDX3FlashEEPROM::sectionHolding(std::uint32_t imageOffset) const {
    const std::size_t count = sections_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const tCachedSection& s = sections_.data()[i];
        // Comparing before subtracting keeps the difference from wrapping. A section at 0x40 with
        // 16 data bytes holds 0x40 to 0x55: length word, data and counter, but not the CRC, which
        // the image lacks. An offset outside every section gives the table's size.
        if (imageOffset >= s.imageOffset && imageOffset - s.imageOffset < imageRecordBytes(s.length)) return i;
    }
    return count;
}

// Dirty bytes of a section's record come back from the flash (the section's read copy, chosen once
// per section and call) and leave the set: uncommitted changes are dropped.
void tBaseKDX3FlashEEPROM::readImageThrough(std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                                            tStatus2& status) {
    const std::size_t count = sections_.size();
    std::size_t chosenSection = count;
    std::uint32_t readCopy = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t x = offset + i;
        if (dirty_.contains(x)) {
            const std::size_t index = sectionHolding(x);
            // A marked byte outside every section has no place in the flash to come from; it is
            // returned as the image has it and keeps its mark.
            if (index < count) {
                const tCachedSection& section = sections_.data()[index];
                // Choosing a copy reads and checks whole records, so the result is reused while
                // the bytes stay in the same section. The start value count matches no section and
                // forces the first choice.
                if (index != chosenSection) {
                    readCopy = chooseReadCopy(section, status);
                    if (status.isFatal()) return;
                    chosenSection = index;
                }
                image_[x] = readByte(readCopy + (x - section.imageOffset), status);
                if (status.isFatal()) return;
                // The mark goes only after a successful read, so a failed one leaves the byte
                // known as not matching the flash.
                dirty_.erase(x);
            }
        }
        buffer[i] = image_[x];
    }
}

// Bytes that differ are stored and marked; then every section the range touches is committed.
void tBaseKDX3FlashEEPROM::writeImageThrough(std::uint32_t offset, std::uint32_t length, const std::uint8_t* data,
                                             tStatus2& status) {
    for (std::uint32_t i = 0; i < length; ++i) {
        // An equal byte needs no mark, so writing back what the image already holds causes no
        // erase by itself.
        if (image_[offset + i] == data[i]) continue;
        if (!markDirty(offset + i, status)) return;
        image_[offset + i] = data[i];
    }
    // The last offset below is inclusive and cannot express an empty range: offset 0 with length 0
    // would wrap.
    if (length == 0) return;
    const std::uint64_t last = std::uint64_t{offset} + length - 1;
    const std::size_t count = sections_.size();
    for (std::size_t i = 0; i < count && status.isNotFatal(); ++i) {
        const tCachedSection& s = sections_.data()[i];
        const std::uint64_t recordEnd = s.imageOffset + imageRecordBytes(s.length) - 1;
        // Two inclusive ranges overlap when each starts no later than the other ends. A touched
        // section is committed with all its marks, including those left by earlier cached writes.
        if (s.imageOffset <= last && offset <= recordEnd) commitSection(s, status);
    }
}

// Page by page: read the page, lay the caller's bytes over it, erase it and program every byte that
// is not 0xFF (an erased byte already reads 0xFF).
void tBaseKDX3FlashEEPROM::rewritePages(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                                        tStatus2& status) {
    tScratch page(pageSize_, kPageBufferLine, status);
    if (status.isFatal()) return;
    const std::uint32_t end = address + length;  // fits: address + length <= flash size
    // Example with pages of 0x100 bytes, address 0x1F0 and length 0x20: the first pass lays 16
    // bytes over the end of page 0x100, the second the other 16 over the start of page 0x200.
    for (std::uint32_t base = address & pageBaseMask_; base < end && status.isNotFatal(); base += pageSize_) {
        for (std::uint32_t k = 0; k < pageSize_ && status.isNotFatal(); ++k)
            page.get()[k] = readByte(base + k, status);
        // Must come before the erase: a page that could not be read completely could not be
        // restored afterwards.
        if (status.isFatal()) return;
        const std::uint32_t from = base < address ? address : base;
        const std::uint32_t to = end - base < pageSize_ ? end : base + pageSize_;
        std::memcpy(page.get() + (from - base), data + (from - address), to - from);
        eraseSector(base, status);
        for (std::uint32_t k = 0; k < pageSize_ && status.isNotFatal(); ++k) {
            if (page.get()[k] != 0xFF) programByte(base + k, page.get()[k], status);
        }
        // In the last page of the 32-bit address space the next step would wrap to 0 and start
        // over at the flash's beginning.
        if (base > 0xFFFFFFFFu - pageSize_) break;
    }
}

// ---- Records and the copy choice ----

bool tBaseKDX3FlashEEPROM::isRecordValid(std::uint32_t address, std::uint32_t length, tStatus2& status) {
    // A wrong CRC gives false with a good status, whereas a record that does not fit the flash is
    // an error. The length is the caller's; the record's own length word is neither compared nor
    // covered by the CRC.
    if (status.isFatal()) return false;
    const std::uint64_t covered = std::uint64_t{length} + kCounterBytes;
    if (!fits(address, flashRecordBytes(length), flashSize_)) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kFlashReadLine);
        return false;
    }
    tScratch bytes(static_cast<std::size_t>(covered), kRecordBufferLine, status);
    readDirect(address + kLengthBytes, static_cast<std::uint32_t>(covered), bytes.get(), status, kHostByteOrder);
    // The buffer may be null after an error, so the CRC is not computed then; the filler value
    // cannot pass, because the return tests the status as well.
    const std::uint16_t computed = status.isFatal() ? 0xFFFF : crc16(bytes.get(), static_cast<std::size_t>(covered));
    std::uint8_t stored[kCRCBytes] = {};
    readDirect(address + kLengthBytes + length + kCounterBytes, kCRCBytes, stored, status, kHostByteOrder);
    return status.isNotFatal() && computed == littleEndian(stored, kCRCBytes);
}

bool tBaseKDX3FlashEEPROM::readRecordHeader(std::uint32_t address, std::uint32_t& length, std::uint32_t& counter,
                                            tStatus2& status) {
    if (status.isFatal()) return false;
    std::uint8_t word[kLengthBytes] = {};
    readDirect(address, kLengthBytes, word, status, kHostByteOrder);
    const std::uint32_t stored = littleEndian(word, kLengthBytes);
    // A length word of 0xFFFF is what erased flash reads; it means no record here and is not an
    // error.
    if (status.isFatal() || stored == 0xFFFF) return false;
    if (!isRecordValid(address, stored, status)) return false;
    std::uint8_t count[kCounterBytes] = {};
    readDirect(address + kLengthBytes + stored, kCounterBytes, count, status, kHostByteOrder);
    if (status.isFatal()) return false;
    // The results are set only when every check has passed, so on false the caller's variables
    // keep their values.
    length = stored;
    counter = littleEndian(count, kCounterBytes);
    return true;
}

void tBaseKDX3FlashEEPROM::readCopies(const tCachedSection& section, tCopies& copies, tStatus2& status) {
    const auto readCopy = [&](std::uint32_t address, tCopyChoice::tCopyState& copy) {
        // Validity is judged with the section's length from the table, not with the length word
        // stored in the copy.
        copy.valid = isRecordValid(address, section.length, status);
        std::uint8_t count[kCounterBytes] = {};
        readDirect(address + kLengthBytes + section.length, kCounterBytes, count, status, kHostByteOrder);
        copy.counter = littleEndian(count, kCounterBytes);
    };
    copies = {{false, 0}, {false, 0}};
    readCopy(section.copyA, copies.a);
    // A single-copy section never has its copyB address read.
    if (section.dualCopy != 0) readCopy(section.copyB, copies.b);
}

std::uint32_t tBaseKDX3FlashEEPROM::chooseReadCopy(const tCachedSection& section, tStatus2& status) {
    if (status.isFatal()) return 0;
    tCopies copies;
    readCopies(section, copies, status);
    // The 0 returned on an error could also be a real flash address, so callers go by the status.
    if (status.isFatal()) return 0;
    const tCopyChoice::tCopy copy = tCopyChoice::chooseReadCopy(section.dualCopy != 0, copies.a, copies.b, status);
    return copy == tCopyChoice::kCopyB ? section.copyB : section.copyA;
}

void tBaseKDX3FlashEEPROM::chooseWriteCopy(const tCachedSection& section, std::uint32_t& address,
                                           std::uint32_t& counter, tStatus2& status) {
    if (status.isFatal()) return;
    tCopies copies;
    readCopies(section, copies, status);
    if (status.isFatal()) return;
    const tCopyChoice::tWrite write = tCopyChoice::chooseWriteCopy(section.dualCopy != 0, copies.a, copies.b, status);
    if (status.isFatal()) return;
    // Address and counter are set together and only on success, so a caller never sees one without
    // the other.
    address = write.copy == tCopyChoice::kCopyB ? section.copyB : section.copyA;
    counter = write.counter;
}

// ---- Committing ----

bool tBaseKDX3FlashEEPROM::isSectionClean(const tCachedSection& section) const {
    if (section.length == 0) return true;
    // Only the data bytes decide: for a section at 0x40 with 16 data bytes these are 0x42 to 0x51.
    // Marks on the length word or the counter alone do not cause a commit, and a section without
    // data is never committed.
    const std::uint64_t first = std::uint64_t{section.imageOffset} + kLengthBytes;
    const std::uint64_t last = first + section.length - 1;
    if (first > 0xFFFFFFFFu) return true;
    return !dirty_.containsAnyOf(static_cast<std::uint32_t>(first),
                                 last > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(last));
}

void tBaseKDX3FlashEEPROM::commitSection(const tCachedSection& section, tStatus2& status) {
    if (status.isFatal() || isSectionClean(section)) return;
    // Both copies must have an address before anything is chosen, because a dual-copy section may
    // have either one written.
    if (section.copyA == kAbsentCopy || (section.dualCopy != 0 && section.copyB == kAbsentCopy)) {
        kSource.report(status, nStatusCode::kActionNotSupported, kAbsentCopyLine);
        return;
    }
    if (!fits(section.imageOffset, imageRecordBytes(section.length), imageSize_)) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kImageWriteLine);
        return;
    }
    std::uint32_t target = 0;
    std::uint32_t counter = 0;
    // The choice and both range checks come before any change, so a refusal leaves image and flash
    // as they were.
    chooseWriteCopy(section, target, counter, status);
    if (status.isFatal()) return;
    if (!fits(target, flashRecordBytes(section.length), flashSize_)) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kCopyPastFlashLine);
        return;
    }
    const std::uint32_t O = section.imageOffset;
    const std::uint32_t L = section.length;
    std::uint8_t counterBytes[kCounterBytes];
    for (std::uint32_t i = 0; i < kCounterBytes; ++i) counterBytes[i] = static_cast<std::uint8_t>(counter >> (8 * i));
    // The new counter has to be in the image before the record is programmed and the CRC computed,
    // since both take it from there.
    writeCached(kImageAddress | (O + kLengthBytes + L), kCounterBytes, counterBytes, status, kHostByteOrder);

    // Inclusive end with the CRC counted in: for target 0x1000 and 16 data bytes it is 0x1017,
    // which makes 24 bytes.
    const std::uint32_t recordEnd = target + L + kLengthBytes + kCounterBytes + kCRCBytes - 1;
    rewritePagesAround(target, recordEnd, status);
    for (std::uint32_t k = 0; k < L + kLengthBytes + kCounterBytes && status.isNotFatal(); ++k) {
        programByte(target + k, image_[O + k], status);
        // Each mark is cleared once its byte is in the flash; a failure leaves the failing byte
        // and those after it marked.
        if (status.isNotFatal()) dirty_.erase(O + k);
    }
    if (status.isFatal()) return;
    // Taken over data and counter in the image, the same bytes isRecordValid reads back from the
    // flash; changing the range here makes every new record invalid there.
    const std::uint16_t crc = crc16(image_ + O + kLengthBytes, std::size_t{L} + kCounterBytes);
    // The CRC goes last and low byte first. Until it is programmed its erased field reads 0xFFFF,
    // so a record broken off earlier fails the check unless its computed CRC is that very value.
    programByte(target + L + kLengthBytes + kCounterBytes, static_cast<std::uint8_t>(crc), status);
    programByte(target + L + kLengthBytes + kCounterBytes + 1, static_cast<std::uint8_t>(crc >> 8), status);
}

// The new record's pages are erased; what else they hold (another section, the other copy) is
// read first and programmed back at once, before the record, so that it is gone only while its
// own page is rewritten.
void tBaseKDX3FlashEEPROM::rewritePagesAround(std::uint32_t first, std::uint32_t last, tStatus2& status) {
    tScratch page(pageSize_, kPageBufferLine, status);
    if (status.isFatal()) return;
    // The 64-bit base can step past the last 32-bit page, so the loop ends there instead of
    // wrapping.
    for (std::uint64_t base = first & pageBaseMask_; base <= last && status.isNotFatal(); base += pageSize_) {
        const auto pageBase = static_cast<std::uint32_t>(base);
        for (std::uint32_t k = 0; k < pageSize_ && status.isNotFatal(); ++k) {
            const std::uint32_t a = pageBase + k;
            // Bytes inside the record are taken as 0xFF, which leaves them erased for
            // commitSection to program. For a record at 0x1F8 to 0x20F and pages of 0x100 bytes,
            // 0x100 to 0x1F7 and 0x210 to 0x2FF are put back.
            page.get()[k] = a >= first && a <= last ? 0xFF : readByte(a, status);
        }
        eraseSector(pageBase, status);
        for (std::uint32_t k = 0; k < pageSize_ && status.isNotFatal(); ++k) {
            if (page.get()[k] != 0xFF) programByte(pageBase + k, page.get()[k], status);
        }
    }
}

void tBaseKDX3FlashEEPROM::commit(tStatus2& status) {
    const std::size_t count = sections_.size();
    // Sections go in table order and the first error ends the loop; the sections after it keep
    // their marks for a later commit.
    for (std::size_t i = 0; i < count && status.isNotFatal(); ++i) commitSection(sections_.data()[i], status);
}

void tBaseKDX3FlashEEPROM::load(tStatus2& status) {
    if (status.isFatal() || simulated_ != 0) return;
    const std::size_t count = sections_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const tCachedSection& section = sections_.data()[i];
        // The copy is chosen for every section, even one without marks, so a failure in that
        // choice ends the load there.
        const std::uint32_t readCopy = chooseReadCopy(section, status);
        if (status.isFatal()) return;
        const std::uint64_t bytes = imageRecordBytes(section.length);
        for (std::uint64_t k = 0; k < bytes; ++k) {
            const std::uint64_t x = section.imageOffset + k;
            // A record reaching past the image is loaded only up to the image's end.
            if (x >= imageSize_) break;
            const auto offset = static_cast<std::uint32_t>(x);
            // Only marked bytes are fetched, and their uncommitted changes are lost. Unmarked ones
            // count as equal to the flash, so in a newly allocated image the bytes must be marked
            // first or they stay zero.
            if (!dirty_.contains(offset)) continue;
            image_[offset] = readByte(readCopy + static_cast<std::uint32_t>(k), status);
            if (status.isFatal()) return;
            dirty_.erase(offset);
        }
    }
}

}  // namespace nQXVEXOP100
