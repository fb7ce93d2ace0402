/*
 * Forwards raw transfers and access control to the memory, and layout and section queries to the
 * content map, each behind the status and null test in ready(). Typed operations build a key and
 * pass through typedAccess, which locates, compares sizes and moves the bytes in one transfer.
 * Information items go through locateInfo and then move in small units walked by inUnits. The
 * transfers share byteOrder_, which is 0 until initialize() takes the map's value, so initialize()
 * comes first. Only writeInfoItemAndCommit and copyLayout commit on their own; after other cached
 * writes the caller decides when to call commit().
 */
#include "source/qxkavp/eeprom/tEEPROM.h"

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <algorithm>

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/eeprom/tEEPROM");

// Location values sent out with kSource in a report. They are plain constants, so moving code does
// not change what a report carries. No two refusals in this source share a value, counting the
// tables further down, so a new refusal needs a value of its own to stay traceable.
constexpr std::uint32_t kObjectMemoryLine = 61;
constexpr std::uint32_t kInitializeLine = 137;
constexpr std::uint32_t kOpenLine = 163;
constexpr std::uint32_t kEnableWritesLine = 176;
constexpr std::uint32_t kCloseLine = 189;
constexpr std::uint32_t kCommitLine = 203;
constexpr std::uint32_t kLoadLine = 216;
constexpr std::uint32_t kReadDirectLine = 229;
constexpr std::uint32_t kWriteDirectLine = 242;
constexpr std::uint32_t kReadCachedLine = 255;
constexpr std::uint32_t kWriteCachedLine = 268;
constexpr std::uint32_t kSteppedMemoryLine = 281;
constexpr std::uint32_t kSteppedRefusedLine = 286;
constexpr std::uint32_t kSteppedBufferLine = 290;
constexpr std::uint32_t kSectionSizeLine = 301;
constexpr std::uint32_t kSectionAddressLine = 314;
constexpr std::uint32_t kLayoutBaseLine = 327;
constexpr std::uint32_t kLayoutSizeLine = 340;
constexpr std::uint32_t kGetLayoutLine = 353;
constexpr std::uint32_t kSetLayoutLine = 366;
constexpr std::uint32_t kMapWordLine = 379;
constexpr std::uint32_t kMapBlockLine = 392;
constexpr std::uint32_t kMapPairLine = 405;
constexpr std::uint32_t kMapValueLine = 418;
constexpr std::uint32_t kCopyMissingLine = 901;
constexpr std::uint32_t kCopySizeLine = 915;
constexpr std::uint32_t kCopyBufferLine = 921;

// Also sizes the kZeros and kInvalidMark arrays. Raising it alone would leave the added bytes of
// kInvalidMark at zero instead of 0xFF, because its initialiser lists two bytes.
constexpr std::uint32_t kUnit = 2;  // information items move in 16-bit units

// Every forwarder's first step: false (after reporting -50004 on a clean status) when the status
// holds an error or the collaborator is missing.
template <typename T> bool ready(T* collaborator, tStatus2& status, std::uint32_t line) {
    // An error already in the status wins: nothing is reported over it, and the caller skips its
    // call or returns 0.
    if (status.isFatal()) return false;
    if (collaborator != nullptr) return true;
    kSource.report(status, nStatusCode::kMissingObject, line);
    return false;
}

// [0, length) in 2-byte units, an odd length's last byte alone; stops at the first error.
template <typename tMove> void inUnits(std::uint32_t begin, std::uint32_t end, tStatus2& status, tMove move) {
    // Units count from begin, not from even offsets: begin 1 and end 4 give the moves (1, 2) and
    // (3, 1). When begin is not below end no move is made, so callers need no test for an empty
    // range.
    for (std::uint32_t offset = begin; offset < end && status.isNotFatal(); offset += kUnit)
        move(offset, std::min(kUnit, end - offset));
}

}  // namespace

// Null collaborators are accepted here and the status is left untouched; each operation tests the
// collaborators it needs when it runs.
tEEPROM::tEEPROM(iEEPROMContentMap* contentMap, iBaseEEPROM* memory, tStatus2&)
    : contentMap_(contentMap), memory_(memory), byteOrder_(0), initialized_(0) {}

tEEPROM::~tEEPROM() = default;

// The noexcept matters: when a non-throwing operator new returns null, the new expression yields
// null without running the constructor, so a failed allocation never builds an object at a null
// address.
void* tEEPROM::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kObjectMemoryLine);
}

// A delete through the virtual destructor finds this overload, so the storage goes to _memDelete
// and not to the global operator delete.
void tEEPROM::operator delete(void* memory) noexcept { _memDelete(memory); }

// An error on entry or a missing collaborator returns before anything is stored, so
// isInitialized() and the byte order keep their earlier values.
void tEEPROM::initialize(tStatus2& status) {
    if (status.isFatal()) return;
    if (contentMap_ == nullptr || memory_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kInitializeLine);
        return;
    }
    // A tQepaEEPROMContentMap given these zeros has two empty areas, and while its bound check is
    // on it refuses every calibration item until its own initialize() receives real sizes.
    contentMap_->initialize(0, 0, 0, 0, 0, 0, 0, 0, status);
    // Kept even after the map's failure: the facade counts as initialised, the error stays.
    byteOrder_ = contentMap_->byteOrderType();
    initialized_ = 1;
}

// ---- Access control and untyped transfers ---------------------------------------------------------

void tEEPROM::open(tStatus2& status) {
    // open, enableWrites, close, load and commit share this shape. The facade keeps no record of
    // which have run, so it enforces no order among them.
    if (ready(memory_, status, kOpenLine)) memory_->open(status);
}

void tEEPROM::enableWrites(tStatus2& status) {
    if (ready(memory_, status, kEnableWritesLine)) memory_->enableWrites(status);
}

void tEEPROM::close(tStatus2& status) {
    if (ready(memory_, status, kCloseLine)) memory_->close(status);
}

void tEEPROM::load(tStatus2& status) {
    if (ready(memory_, status, kLoadLine)) memory_->load(status);
}

void tEEPROM::commit(tStatus2& status) {
    if (ready(memory_, status, kCommitLine)) memory_->commit(status);
}

// There is no status to report into, so a missing memory shows only as a size of 0.
std::uint32_t tEEPROM::getMemorySize() const { return memory_ != nullptr ? memory_->getMemorySize() : 0; }

void tEEPROM::readDirect(std::uint32_t address, std::uint8_t* buffer, std::uint32_t length, tStatus2& status) {
    // The argument order changes on the way: callers pass buffer then length, while iBaseEEPROM
    // takes length then buffer, with the status ahead of the byte order. The other three transfers
    // below do the same.
    if (ready(memory_, status, kReadDirectLine)) memory_->readDirect(address, length, buffer, status, byteOrder_);
}

void tEEPROM::writeDirect(std::uint32_t address, const std::uint8_t* data, std::uint32_t length, tStatus2& status) {
    if (ready(memory_, status, kWriteDirectLine)) memory_->writeDirect(address, length, data, status, byteOrder_);
}

void tEEPROM::readCached(std::uint32_t address, std::uint8_t* buffer, std::uint32_t length, tStatus2& status) {
    if (ready(memory_, status, kReadCachedLine)) memory_->readCached(address, length, buffer, status, byteOrder_);
}

void tEEPROM::writeCached(std::uint32_t address, const std::uint8_t* data, std::uint32_t length, tStatus2& status) {
    // Does not call commit(); a caller that wants the bytes committed does so itself, and can
    // group several writes under one commit.
    if (ready(memory_, status, kWriteCachedLine)) memory_->writeCached(address, length, data, status, byteOrder_);
}

// The whole walk is checked before the first read, in 64 bits: a product that wrapped in 32 bits
// would let large reads land in a small buffer.
void tEEPROM::readCachedStepped(std::uint32_t address, std::uint8_t* buffer, std::uint32_t bufferLength,
                                std::uint32_t step, std::uint32_t count, tStatus2& status) {
    // Count 0 returns ahead of the argument tests, so step 0 or a null buffer is accepted with it.
    // A missing memory is still reported, since ready() runs first.
    if (!ready(memory_, status, kSteppedMemoryLine) || count == 0) return;
    // Step 0x10000 with count 0x10001 gives 0x100010000 here; 32 bits would keep only 0x10000, and
    // a 64 KiB buffer would seem large enough.
    const std::uint64_t span = std::uint64_t{step} * count;
    // The limit is 2^32 itself, so a range may end on the last address: address 0xFFFFFFF0 passes
    // with a span of 16 and is refused with 17. The sum is formed in 64 bits because span is.
    if (step == 0 || span > bufferLength || address + span > (std::uint64_t{1} << 32)) {
        kSource.report(status, nStatusCode::kInvalidArgument, kSteppedRefusedLine);
        return;
    }
    if (buffer == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kSteppedBufferLine);
        return;
    }
    // The tests above keep address + i * step below 2^32, so the 32-bit sum is exact. Address 100,
    // step 4 and count 3 read at 100, 104 and 108 into buffer offsets 0, 4 and 8.
    for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i)
        memory_->readCached(address + i * step, step, buffer + std::size_t{i} * step, status, byteOrder_);
}

// ---- Content-map queries --------------------------------------------------------------------------

std::uint32_t tEEPROM::getSectionSize(std::uint32_t sectionKind, tStatus2& status) {
    // The 0 comes from a failed ready(). A map that refuses the query chooses its own value, and
    // tQepaEEPROMContentMap answers kUnset, so success is read from the status and not from the
    // number.
    return ready(contentMap_, status, kSectionSizeLine) ? contentMap_->sectionSize(sectionKind, status) : 0;
}

std::uint32_t tEEPROM::getSectionAddress(std::uint32_t sectionKind, tStatus2& status) {
    return ready(contentMap_, status, kSectionAddressLine) ? contentMap_->sectionAddress(sectionKind, status) : 0;
}

std::uint32_t tEEPROM::getLayoutBase(std::uint32_t layout, tStatus2& status) {
    return ready(contentMap_, status, kLayoutBaseLine) ? contentMap_->layoutBase(layout, status) : 0;
}

std::uint32_t tEEPROM::getLayoutSize(std::uint32_t layout, tStatus2& status) {
    return ready(contentMap_, status, kLayoutSizeLine) ? contentMap_->layoutSize(layout, status) : 0;
}

std::uint32_t tEEPROM::getLayout(tStatus2& status) {
    // The map's getLayout takes no status, so only ready() can set an error here. A 0 has to be
    // read together with the status to tell a missing map from a real selection.
    return ready(contentMap_, status, kGetLayoutLine) ? contentMap_->getLayout() : 0;
}

void tEEPROM::setLayout(std::uint32_t layout, tStatus2& status) {
    // The selection persists: in tQepaEEPROMContentMap it decides the base and size used by every
    // later calibration and item lookup until the next call.
    if (ready(contentMap_, status, kSetLayoutLine)) contentMap_->setLayout(layout, status);
}

std::uint32_t tEEPROM::getMapWord(tStatus2& status) {
    return ready(contentMap_, status, kMapWordLine) ? contentMap_->getWord(status) : 0;
}

void tEEPROM::readMapBlock(std::uint8_t* buffer, std::uint32_t length, tStatus2& status) {
    if (ready(contentMap_, status, kMapBlockLine)) contentMap_->readBlock(buffer, length, status);
}

void tEEPROM::putMapPair(std::uint32_t first, std::uint32_t second, tStatus2& status) {
    if (ready(contentMap_, status, kMapPairLine)) contentMap_->putPair(first, second, status);
}

void tEEPROM::getMapValue(std::uint32_t* out, tStatus2& status) {
    // The map may leave *out as it was: tQepaEEPROMContentMap::getValue writes nothing and sets no
    // error. A caller that reads *out afterwards gives it a value first.
    if (ready(contentMap_, status, kMapValueLine)) contentMap_->getValue(out, status);
}

// ---- Typed operations -----------------------------------------------------------------------------

namespace {

// A typed operation's two reports: a missing collaborator, and a size that breaks the rule. Each key
// below holds one pair per transfer, in the order read cached, write cached, read direct, write direct.
struct tTypedLines {
    std::uint32_t missing;
    std::uint32_t size;
};

// The keys of the three kinds of typed item, each with the locator that takes them and its report
// lines.
struct tCalibrationKey {
    // typedAccess indexes this array with the tTransfer value itself, so kReadDirect, value 2,
    // picks {543, 552}. Reordering the enum means reordering kLines in all three keys.
    static constexpr tTypedLines kLines[] = {{497, 506}, {520, 529}, {543, 552}, {566, 575}};
    std::uint32_t itemType;
    std::uint32_t side;
    std::uint32_t index;
    // Only the pointer is held. The key is a temporary in the calling wrapper and lives until
    // typedAccess returns, so the interval has to stay valid just for the call. Null is passed on
    // to the locator.
    const nQXVEXORLP100::tInterval* range;
    std::uint32_t block;
    // typedAccess relies on this signature and on kLines alone, so a further kind of key needs
    // just these two and its wrappers.
    void locate(iEEPROMContentMap& map, std::uint32_t* address, std::uint32_t* size, tStatus2& status) const {
        map.locateCalibrationItem(itemType, side, index, range, block, address, size, status);
    }
};
struct tItemKey {
    static constexpr tTypedLines kLines[] = {{589, 598}, {612, 621}, {635, 644}, {658, 667}};
    std::uint32_t itemId;
    void locate(iEEPROMContentMap& map, std::uint32_t* address, std::uint32_t* size, tStatus2& status) const {
        map.locateItem(itemId, address, size, status);
    }
};
struct tTableKey {
    // The cached pairs carry the higher values here, yet the rows still follow the enum and not
    // numeric order.
    static constexpr tTypedLines kLines[] = {{750, 759}, {727, 736}, {681, 690}, {704, 713}};
    std::uint32_t kind;
    std::uint32_t index;
    void locate(iEEPROMContentMap& map, std::uint32_t* address, std::uint32_t* size, tStatus2& status) const {
        map.locateTableItem(kind, index, address, size, status);
    }
};

}  // namespace

// Locates the item and holds the caller's size against the located one (equal); the bytes move only
// when both succeed. A locator's own error stays as it reported it.
template <typename tKey>
void tEEPROM::typedAccess(const tKey& key, tTransfer transfer, std::uint8_t* buffer, const std::uint8_t* data,
                          std::uint32_t size, tStatus2& status) {
    if (status.isFatal()) return;
    const tTypedLines lines = tKey::kLines[transfer];
    if (contentMap_ == nullptr || memory_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, lines.missing);
        return;
    }
    // Zeroed first, so a locator that returned without an error and without a result would give
    // size 0, which does not match any non-empty request.
    std::uint32_t address = 0;
    std::uint32_t located = 0;
    key.locate(*contentMap_, &address, &located, status);
    // Has to come before the size test: after a failed lookup the located size can be 0, and a
    // caller passing size 0 would then get through to the transfer.
    if (status.isFatal()) return;
    // Equality and not an upper bound: a 4-byte item requested with size 2 is refused just as with
    // size 8, so an item is not moved in part.
    if (located != size) {
        kSource.report(status, nStatusCode::kSizeMismatch, lines.size);
        return;
    }
    // Reads use buffer and writes use data; each wrapper passes null for the one its transfer
    // ignores. No commit follows the two cached or direct writes.
    switch (transfer) {
    case kReadCached: memory_->readCached(address, located, buffer, status, byteOrder_); return;
    case kWriteCached: memory_->writeCached(address, located, data, status, byteOrder_); return;
    case kReadDirect: memory_->readDirect(address, located, buffer, status, byteOrder_); return;
    case kWriteDirect: memory_->writeDirect(address, located, data, status, byteOrder_); return;
    }
}

void tEEPROM::readCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                  const nQXVEXORLP100::tInterval* range, std::uint32_t block, std::uint8_t* buffer,
                                  std::uint32_t size, tStatus2& status) {
    typedAccess(tCalibrationKey{itemType, side, index, range, block}, kReadCached, buffer, nullptr, size, status);
}

void tEEPROM::writeCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                   const nQXVEXORLP100::tInterval* range, std::uint32_t block,
                                   const std::uint8_t* data, std::uint32_t size, tStatus2& status) {
    // Stops at the cached write, so several items can be changed before one commit().
    typedAccess(tCalibrationKey{itemType, side, index, range, block}, kWriteCached, nullptr, data, size, status);
}

void tEEPROM::readCalibrationItemDirect(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                        const nQXVEXORLP100::tInterval* range, std::uint32_t block,
                                        std::uint8_t* buffer, std::uint32_t size, tStatus2& status) {
    // The lookup and size test are the same as for the cached read; only the final transfer and
    // the report values differ.
    typedAccess(tCalibrationKey{itemType, side, index, range, block}, kReadDirect, buffer, nullptr, size, status);
}

void tEEPROM::writeCalibrationItemDirect(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                         const nQXVEXORLP100::tInterval* range, std::uint32_t block,
                                         const std::uint8_t* data, std::uint32_t size, tStatus2& status) {
    typedAccess(tCalibrationKey{itemType, side, index, range, block}, kWriteDirect, nullptr, data, size, status);
}

void tEEPROM::readItem(std::uint32_t itemId, std::uint8_t* buffer, std::uint32_t size, tStatus2& status) {
    // The size depends on the map's answer for the id. tQepaEEPROMContentMap places kItemHeader in
    // 8 bytes at the start of the selected area, so only size 8 is accepted for it.
    typedAccess(tItemKey{itemId}, kReadCached, buffer, nullptr, size, status);
}

void tEEPROM::writeItem(std::uint32_t itemId, const std::uint8_t* data, std::uint32_t size, tStatus2& status) {
    typedAccess(tItemKey{itemId}, kWriteCached, nullptr, data, size, status);
}

void tEEPROM::readItemDirect(std::uint32_t itemId, std::uint8_t* buffer, std::uint32_t size, tStatus2& status) {
    typedAccess(tItemKey{itemId}, kReadDirect, buffer, nullptr, size, status);
}

void tEEPROM::writeItemDirect(std::uint32_t itemId, const std::uint8_t* data, std::uint32_t size, tStatus2& status) {
    typedAccess(tItemKey{itemId}, kWriteDirect, nullptr, data, size, status);
}

void tEEPROM::readTableItem(std::uint32_t kind, std::uint32_t index, std::uint8_t* buffer, std::uint32_t size,
                            tStatus2& status) {
    // Size can vary with index as well as kind: in tQepaEEPROMContentMap kind 0 takes 4 bytes at
    // index 0 but 1 byte at index 1.
    typedAccess(tTableKey{kind, index}, kReadCached, buffer, nullptr, size, status);
}

void tEEPROM::writeTableItem(std::uint32_t kind, std::uint32_t index, const std::uint8_t* data, std::uint32_t size,
                             tStatus2& status) {
    typedAccess(tTableKey{kind, index}, kWriteCached, nullptr, data, size, status);
}

void tEEPROM::readTableItemDirect(std::uint32_t kind, std::uint32_t index, std::uint8_t* buffer, std::uint32_t size,
                                  tStatus2& status) {
    typedAccess(tTableKey{kind, index}, kReadDirect, buffer, nullptr, size, status);
}

void tEEPROM::writeTableItemDirect(std::uint32_t kind, std::uint32_t index, const std::uint8_t* data,
                                   std::uint32_t size, tStatus2& status) {
    typedAccess(tTableKey{kind, index}, kWriteDirect, nullptr, data, size, status);
}

// ---- Information items ----------------------------------------------------------------------------

namespace {

// An information item's reports: a missing collaborator, a size that breaks the rule, and a null
// buffer with a length (the facade itself walks it).
struct tInfoLines {
    std::uint32_t missing;
    std::uint32_t size;
    std::uint32_t buffer;
};
constexpr tInfoLines kReadInfoItemLines{773, 782, 785};
constexpr tInfoLines kReadInfoItemDirectLines{800, 809, 812};
constexpr tInfoLines kWriteInfoItemLines{827, 836, 839};
constexpr tInfoLines kWriteInfoItemAndCommitLines{860, 869, 872};

// Locates the item and holds the caller's length against it (at most); the located address and size
// on success. The facade walks the caller's buffer itself, so a null one with a length is refused.
bool locateInfo(iEEPROMContentMap* map, iBaseEEPROM* memory, std::uint32_t infoId, const void* buffer,
                std::uint32_t length, tInfoLines lines, std::uint32_t& address, std::uint32_t& size,
                tStatus2& status) {
    if (status.isFatal()) return false;
    if (map == nullptr || memory == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, lines.missing);
        return false;
    }
    address = 0;
    size = 0;
    map->locateInfoItem(infoId, &address, &size, status);
    if (status.isFatal()) return false;
    // The located size goes back to the caller because it may exceed length: 6 bytes for a 10-byte
    // item pass, and the write paths use the 10 to clear the rest.
    if (length > size) {
        kSource.report(status, nStatusCode::kSizeMismatch, lines.size);
        return false;
    }
    // Tested after the size, so a null buffer with too long a length reports the size mismatch.
    // Null with length 0 is allowed: a read then moves nothing, and a write clears the item.
    if (buffer == nullptr && length != 0) {
        kSource.report(status, nStatusCode::kMissingObject, lines.buffer);
        return false;
    }
    return true;
}

// Cached writes of zeros over [begin, end) of the item.
void writeZeros(iBaseEEPROM& memory, std::uint32_t address, std::uint32_t begin, std::uint32_t end,
                std::uint32_t byteOrder, tStatus2& status) {
    // Two bytes serve a range of any length, because inUnits asks for at most kUnit bytes at a
    // time.
    static constexpr std::uint8_t kZeros[kUnit] = {0, 0};
    inUnits(begin, end, status, [&](std::uint32_t offset, std::uint32_t n) {
        memory.writeCached(address + offset, n, kZeros, status, byteOrder);
    });
}

// Cached writes of the caller's bytes over [0, length) of the item.
void writeData(iBaseEEPROM& memory, std::uint32_t address, const std::uint8_t* data, std::uint32_t length,
               std::uint32_t byteOrder, tStatus2& status) {
    // An error in one unit stops the walk but does not undo the units before it, so a failed write
    // can leave the item partly changed in the cache.
    inUnits(0, length, status, [&](std::uint32_t offset, std::uint32_t n) {
        memory.writeCached(address + offset, n, data + offset, status, byteOrder);
    });
}

}  // namespace

void tEEPROM::readInfoItem(std::uint32_t infoId, std::uint8_t* buffer, std::uint32_t length, tStatus2& status) {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    if (!locateInfo(contentMap_, memory_, infoId, buffer, length, kReadInfoItemLines, address, size, status)) return;
    // Only length bytes are read; the rest of a longer item is not looked at, and the caller is
    // not told its full size.
    inUnits(0, length, status, [&](std::uint32_t offset, std::uint32_t n) {
        memory_->readCached(address + offset, n, buffer + offset, status, byteOrder_);
    });
}

void tEEPROM::readInfoItemDirect(std::uint32_t infoId, std::uint8_t* buffer, std::uint32_t length, tStatus2& status) {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    if (!locateInfo(contentMap_, memory_, infoId, buffer, length, kReadInfoItemDirectLines, address, size, status))
        return;
    // Each unit is a direct read of its own. After an error the buffer holds the units already
    // read and is otherwise unchanged by this walk.
    inUnits(0, length, status, [&](std::uint32_t offset, std::uint32_t n) {
        memory_->readDirect(address + offset, n, buffer + offset, status, byteOrder_);
    });
}

// The item is always written whole: the caller's bytes, then zeros to its end.
void tEEPROM::writeInfoItem(std::uint32_t infoId, const std::uint8_t* data, std::uint32_t length, tStatus2& status) {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    if (!locateInfo(contentMap_, memory_, infoId, data, length, kWriteInfoItemLines, address, size, status)) return;
    writeData(*memory_, address, data, length, byteOrder_, status);
    // With 3 bytes for a 10-byte item, writeData moves offsets 0 and 2, and zeros follow at 3, 5
    // and 7 in pairs and at 9 alone. When length equals size, no zeros are written.
    writeZeros(*memory_, address, length, size, byteOrder_, status);
}

// Between the two commits the item reads as invalid (first word 0xFFFF): a power cut there leaves no
// half-written item that passes for valid. After the second, every byte past the length is zero.
void tEEPROM::writeInfoItemAndCommit(std::uint32_t infoId, const std::uint8_t* data, std::uint32_t length,
                                     tStatus2& status) {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    if (!locateInfo(contentMap_, memory_, infoId, data, length, kWriteInfoItemAndCommitLines, address, size, status))
        return;
    static constexpr std::uint8_t kInvalidMark[kUnit] = {0xFF, 0xFF};
    // A one-byte item gets a one-byte mark and an empty item gets none, so the mark stays inside
    // the item.
    const std::uint32_t markEnd = std::min(kUnit, size);
    if (markEnd != 0) memory_->writeCached(address, markEnd, kInvalidMark, status, byteOrder_);
    // Clears the old content behind the mark in this first pass, so the second pass has to write
    // only the caller's bytes.
    writeZeros(*memory_, address, markEnd, size, byteOrder_, status);
    // This commit has to come before writeData. Both passes write the same cached addresses, and
    // without it the mark would be overwritten before it was ever committed.
    memory_->commit(status);

    // If anything above failed, inUnits makes no move, so the new bytes do not replace the mark in
    // the cache.
    writeData(*memory_, address, data, length, byteOrder_, status);
    // A length shorter than the mark leaves part of it: cleared, so that the bytes past the length
    // are zero here too.
    if (length < markEnd) writeZeros(*memory_, address, length, markEnd, byteOrder_, status);
    // With length 1 the first word has gone from FF FF to the data byte followed by 00 by this
    // point; with length 0 the whole item is zero.
    memory_->commit(status);
}

// ---- Layout copy ----------------------------------------------------------------------------------

void tEEPROM::copyLayout(tStatus2& status) {
    if (status.isFatal()) return;
    if (contentMap_ == nullptr || memory_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kCopyMissingLine);
        return;
    }
    // All bases, sizes and the current selection are gathered before setLayout changes anything,
    // so the early returns below have nothing to restore.
    const std::uint32_t sourceBase = getLayoutBase(kLayoutB, status);
    const std::uint32_t destinationBase = getLayoutBase(kLayoutA, status);
    const std::uint32_t savedLayout = getLayout(status);
    const std::uint32_t length = getLayoutSize(kLayoutB, status);
    const std::uint32_t destinationLength = getLayoutSize(kLayoutA, status);
    if (status.isFatal()) return;
    // A longer source would run past the destination area (into its checksum and what follows).
    if (length > destinationLength) {
        kSource.report(status, nStatusCode::kSizeMismatch, kCopySizeLine);
        return;
    }
    if (length == 0) return;  // nothing to copy (a simulated memory's empty areas)
    auto* buffer = static_cast<std::uint8_t*>(_memNewUsingCRT(length, 4, nullptr));
    if (buffer == nullptr) {
        kSource.report(status, nStatusCode::kOutOfMemory, kCopyBufferLine);
        return;
    }

    // From here to the end there is no early return: an added one would leak the buffer and leave
    // another layout selected. Later steps receive the status and run on even after an error.
    setLayout(kLayoutB, status);
    memory_->readDirect(sourceBase, length, buffer, status, byteOrder_);
    setLayout(kLayoutA, status);
    // The length is layout B's. With 100 bytes going into a 120-byte area, the last 20 bytes of
    // layout A keep their content.
    memory_->writeCached(destinationBase, length, buffer, status, byteOrder_);
    memory_->commit(status);

    // Whatever failed above, later typed accesses must find the layout the caller had selected.
    tStatus2 restore;
    // Uses a fresh status because a map may ignore the call on a fatal one, as
    // tQepaEEPROMContentMap::setLayout does; passing the original would skip the restore after a
    // failed copy.
    setLayout(savedLayout, restore);
    status.assign(restore);
    _memDelete(buffer);
}

}  // namespace nQXVEXOP100
