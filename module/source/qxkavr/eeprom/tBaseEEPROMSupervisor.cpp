/*
 * Translates numbered control commands into calls on a calibration-storage facade. control picks
 * the operation, and the helpers above it do the shared work: check that the blocks exist, read
 * the fixed words, compare each length with the block it refers to, and only then call the facade.
 * Data is passed as pointers straight into the parameter blocks, so those length checks are what
 * keeps the facade inside them. Errors travel in the one status argument, and a fatal status ends
 * a command at the next check.
 */
#include "source/qxkavr/eeprom/tBaseEEPROMSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/settingsCast.h"
#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <limits>

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, tBaseEEPROMSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXVEN100::iControlParameterBlock;
using nQXVEXOP100::tEEPROM;
using tCheck = tParameterBlockValidateHelper;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavr/eeprom/tBaseEEPROMSupervisor");

using tKeyedWrite = void (tEEPROM::*)(std::uint32_t, const std::uint8_t*, std::uint32_t, nQXHLOG100::tStatus2&);
using tKeyedRead = void (tEEPROM::*)(std::uint32_t, std::uint8_t*, std::uint32_t, nQXHLOG100::tStatus2&);
using tItemWrite = void (tEEPROM::*)(std::uint32_t, std::uint32_t, std::uint32_t, const nQXVEXORLP100::tInterval*,
                                     std::uint32_t, const std::uint8_t*, std::uint32_t, nQXHLOG100::tStatus2&);
using tItemRead = void (tEEPROM::*)(std::uint32_t, std::uint32_t, std::uint32_t, const nQXVEXORLP100::tInterval*,
                                    std::uint32_t, std::uint8_t*, std::uint32_t, nQXHLOG100::tStatus2&);

// True when both blocks are there; the input block is checked first.
bool blocksPresent(const iControlParameterBlock* in, const iControlParameterBlock* out,
                   nQXHLOG100::tStatus2& status) {
    tCheck::checkNotNull(in, status);
    tCheck::checkNotNull(out, status);
    return status.isNotFatal();
}

// A length must fit into the room a block leaves; every size is compared in 64 bits.
bool fits(std::uint64_t length, std::uint64_t room, nQXHLOG100::tStatus2& status) {
    // A length equal to the room is accepted; only a longer one is reported.
    if (length <= room) return true;
    kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, tBaseEEPROMSupervisor::kLengthPastBlockLine);
    return false;
}

// The data of a write command: the input block's bytes after its fixed words, which the block must
// hold before they are taken off its size.
const std::uint8_t* dataAfter(iControlParameterBlock& in, std::uint32_t fixed, std::uint32_t length,
                              nQXHLOG100::tStatus2& status) {
    const std::uint64_t size = in.getSize();
    // The order of the two checks matters: size - fixed is unsigned and would wrap to a huge room
    // if the block were shorter than its fixed words. With a size of 20 and 8 fixed bytes the room
    // is 12, so a length of 12 passes and 13 is refused. A null result means the refusal has
    // already been reported.
    if (!fits(fixed, size, status) || !fits(length, size - fixed, status)) return nullptr;
    return in.getData() + fixed;
}

// The calibration-item header: item type, side, index, range, block, item size.
struct tItemHeader {
    std::uint32_t itemType;
    std::uint32_t side;
    std::uint32_t index;
    nQXVEXORLP100::tInterval range;
    std::uint32_t block;
    std::uint32_t itemSize;
};

// One range end is 8 bytes: a 32-bit mantissa, a 16-bit exponent and a 16-bit unit. Each read
// takes the next bytes of the block, so the order of these lines is the wire format.
nQXVEXORLP100::tPhysicalValue readValue(iControlParameterBlock& in, std::int32_t& blockStatus) {
    nQXVEXORLP100::tPhysicalValue value{};
    value.mantissa = in.readI32(blockStatus);
    value.exponent = in.readI16(blockStatus);
    value.unit = in.readU16(blockStatus);
    return value;
}

// A block of 26 bytes or fewer is refused before any read; a longer one that still misses part of
// the header fails its reads, and the block status says so.
bool readItemHeader(iControlParameterBlock& in, tItemHeader& header, nQXHLOG100::tStatus2& status) {
    // This is only a coarse test. A block of 30 bytes passes it, but the range ends at byte 28 and
    // the block word would need bytes up to 32, so the failure shows up in the block status.
    if (in.getSize() <= tBaseEEPROMSupervisor::kItemHeaderRefusedSize) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument,
                       tBaseEEPROMSupervisor::kShortItemHeaderLine);
        return false;
    }
    // One block status runs through all the reads and is turned into the caller's status once,
    // after the last. The header's fields may be used only when this function answers true.
    std::int32_t blockStatus = 0;
    header.itemType = in.readU32(blockStatus);
    header.side = in.readU32(blockStatus);
    header.index = in.readU32(blockStatus);
    header.range.low = readValue(in, blockStatus);
    header.range.high = readValue(in, blockStatus);
    header.block = in.readU32(blockStatus);
    header.itemSize = in.readU32(blockStatus);
    tCheck::checkBlockStatus(blockStatus, status);
    return status.isNotFatal();
}

// Two words read from a block: key or address, then a length.
bool readKeyAndLength(iControlParameterBlock& in, std::uint32_t& key, std::uint32_t& length,
                      nQXHLOG100::tStatus2& status) {
    std::int32_t blockStatus = 0;
    key = in.readU32(blockStatus);
    length = in.readU32(blockStatus);
    tCheck::checkBlockStatus(blockStatus, status);
    return status.isNotFatal();
}

// Commands with a key and a length whose data follows at byte 8 of the input block.
void keyedWrite(tEEPROM& eeprom, tKeyedWrite operation, iControlParameterBlock* in, nQXHLOG100::tStatus2& status) {
    tCheck::checkNotNull(in, status);
    std::uint32_t key = 0;
    std::uint32_t length = 0;
    // The status is tested first because a null block has only been reported so far; the short
    // circuit keeps it from being dereferenced.
    if (status.isFatal() || !readKeyAndLength(*in, key, length, status)) return;
    // The data position is counted from the start of the block, not from where the reads stopped,
    // so kKeyedHeaderSize must match the two words read above. The facade gets a pointer into the
    // block itself, not a copy.
    const std::uint8_t* data = dataAfter(*in, tBaseEEPROMSupervisor::kKeyedHeaderSize, length, status);
    if (data == nullptr) return;
    (eeprom.*operation)(key, data, length, status);
}

// Commands with a key and a length that read into the output block's bytes.
void keyedRead(tEEPROM& eeprom, tKeyedRead operation, iControlParameterBlock* in, iControlParameterBlock* out,
               nQXHLOG100::tStatus2& status) {
    if (!blocksPresent(in, out, status)) return;
    std::uint32_t key = 0;
    std::uint32_t length = 0;
    // The length comes from the input block but is measured against the output block, since that
    // is where the facade writes. A length of 16 with a 12-byte output block is refused before the
    // facade is called.
    if (!readKeyAndLength(*in, key, length, status) || !fits(length, out->getSize(), status)) return;
    (eeprom.*operation)(key, out->getData(), length, status);
}

// The item counterpart of keyedWrite: the data starts at byte 36, so an item of 4 bytes needs an
// input block of at least 40. The range is passed as the address of the local header and is valid
// only during the call.
void itemWrite(tEEPROM& eeprom, tItemWrite operation, iControlParameterBlock* in, nQXHLOG100::tStatus2& status) {
    tCheck::checkNotNull(in, status);
    tItemHeader header{};
    if (status.isFatal() || !readItemHeader(*in, header, status)) return;
    const std::uint8_t* data = dataAfter(*in, tBaseEEPROMSupervisor::kItemHeaderSize, header.itemSize, status);
    if (data == nullptr) return;
    (eeprom.*operation)(header.itemType, header.side, header.index, &header.range, header.block, data,
                        header.itemSize, status);
}

// The whole output block is room for the item, as nothing is written ahead of it. The item size
// from the header is checked against that room before the facade is called.
void itemRead(tEEPROM& eeprom, tItemRead operation, iControlParameterBlock* in, iControlParameterBlock* out,
              nQXHLOG100::tStatus2& status) {
    if (!blocksPresent(in, out, status)) return;
    tItemHeader header{};
    if (!readItemHeader(*in, header, status) || !fits(header.itemSize, out->getSize(), status)) return;
    (eeprom.*operation)(header.itemType, header.side, header.index, &header.range, header.block, out->getData(),
                        header.itemSize, status);
}

// One signed or unsigned 32-bit value read from the input block.
bool readWord(iControlParameterBlock* in, std::uint32_t& value, nQXHLOG100::tStatus2& status) {
    tCheck::checkNotNull(in, status);
    if (status.isFatal()) return false;
    std::int32_t blockStatus = 0;
    value = in->readU32(blockStatus);
    tCheck::checkBlockStatus(blockStatus, status);
    return status.isNotFatal();
}

// Output words are written only after the facade answered without an error; the block status is
// examined once, after all of them.
void writeWords(iControlParameterBlock& out, std::uint32_t first, std::uint32_t second, int count,
                nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    std::int32_t blockStatus = 0;
    out.writeU32(first, blockStatus);
    if (count > 1) out.writeU32(second, blockStatus);
    tCheck::checkBlockStatus(blockStatus, status);
}

// The two words of commands 257 and 258, from one key of the input block.
template <typename tSize, typename tWhere>
void sizeAndWhere(iControlParameterBlock* in, iControlParameterBlock* out, tSize size, tWhere where,
                  nQXHLOG100::tStatus2& status) {
    if (!blocksPresent(in, out, status)) return;
    std::uint32_t key = 0;
    if (!readWord(in, key, status)) return;
    const std::uint32_t first = size(key);
    const std::uint32_t second = where(key);
    writeWords(*out, first, second, 2, status);
}

}  // namespace

tBaseEEPROMSupervisor::tBaseEEPROMSupervisor() : primitive_(nullptr), identifier_(), owner_(nullptr), settings_() {}

tBaseEEPROMSupervisor::~tBaseEEPROMSupervisor() = default;

// The owner is stored before the settings are applied and stays stored if they are refused; the
// state moves only when everything succeeded.
void tBaseEEPROMSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                                       nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    owner_ = owner;
    setSettings(settings, status);
    if (status.isNotFatal()) state_ = kStateInitialized;
}

void tBaseEEPROMSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // On a null result the cast has already put its error into the status, so there is nothing
    // more to report here.
    const auto* found = nQXLOWT100::settingsAs<tEEPROMSettings>(settings, nQXLOWT100::tCastFailure::kReplace, status);
    if (found == nullptr) return;
    const tEEPROMSettings& given = *found;
    identifier_ = given.eepromIdentifier;
    settings_ = given;
    // Both copies hold text that needs memory, and neither assignment returns a result, so each is
    // asked afterwards whether its allocation worked. One report covers both.
    std::int32_t copied = 0;
    settings_.checkAllocation(copied);
    if (copied < 0 || identifier_.hasAllocationFailed())
        kSource.report(status, nQXQuarl000::nStatusCode::kOutOfMemory, kCopyOutOfMemoryLine);
}

void tBaseEEPROMSupervisor::abort(nQXHLOG100::tStatus2& status) {
    // The status is neither read nor written, so an abort takes effect even after an earlier fatal
    // error.
    static_cast<void>(status);
    if (state_ > kStateResourcesLinked) state_ = kStateResourcesLinked;
}

void tBaseEEPROMSupervisor::control(std::uint32_t command, iControlParameterBlock* in, iControlParameterBlock* out,
                                    nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // This test stands ahead of the switch, so commands 1 and 4 are refused without a facade too,
    // although they would not use it.
    if (primitive_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoFacadeLine);
        return;
    }
    tEEPROM& eeprom = *primitive_;
    std::uint32_t value = 0;
    switch (command) {
    // This moves only the state word and writes nothing to the storage; the facade's own commit is
    // command 269.
    case 1: state_ = kStateCommitted; return;
    case 4: state_ = kStateResourcesLinked; return;
    case kSetLayout:
        if (readWord(in, value, status)) eeprom.setLayout(value, status);
        return;
    case kGetLayout:
        // The output block is checked before the facade is asked, so a command with nowhere to put
        // its answer does not start the lookup.
        tCheck::checkNotNull(out, status);
        if (status.isFatal()) return;
        value = eeprom.getLayout(status);
        writeWords(*out, value, 0, 1, status);
        return;
    case kGetLayoutSizeAndBase:
        // The key is a layout here and a section kind in the next command; the output is the size
        // first, then the base or address.
        sizeAndWhere(
            in, out, [&](std::uint32_t layout) { return eeprom.getLayoutSize(layout, status); },
            [&](std::uint32_t layout) { return eeprom.getLayoutBase(layout, status); }, status);
        return;
    case kGetSectionSizeAndAddress:
        sizeAndWhere(
            in, out, [&](std::uint32_t kind) { return eeprom.getSectionSize(kind, status); },
            [&](std::uint32_t kind) { return eeprom.getSectionAddress(kind, status); }, status);
        return;
    case kGetMapWord:
        tCheck::checkNotNull(out, status);
        if (status.isFatal()) return;
        value = eeprom.getMapWord(status);
        writeWords(*out, value, 0, 1, status);
        return;
    case kReadMapBlock:
        // The input word is the number of bytes to read. The checks run from left to right: both
        // blocks exist, the word could be read, and that many bytes fit into the output block.
        if (!blocksPresent(in, out, status) || !readWord(in, value, status) || !fits(value, out->getSize(), status))
            return;
        eeprom.readMapBlock(out->getData(), value, status);
        return;
    // The commands that pass only the status take no parameters; their blocks are ignored and may
    // be null.
    case kOpen: eeprom.open(status); return;
    case kEnableWrites: eeprom.enableWrites(status); return;
    case kClose: eeprom.close(status); return;
    // The keyed commands differ only in the facade method they hand over. The helper fixes the
    // layout of the blocks, so a new command with a key and a length needs just another line like
    // this.
    case kWriteDirect: keyedWrite(eeprom, &tEEPROM::writeDirect, in, status); return;
    case kWriteCached: keyedWrite(eeprom, &tEEPROM::writeCached, in, status); return;
    case kReadDirect: keyedRead(eeprom, &tEEPROM::readDirect, in, out, status); return;
    case kReadCached: keyedRead(eeprom, &tEEPROM::readCached, in, out, status); return;
    case kReadCachedStepped: {
        if (!blocksPresent(in, out, status)) return;
        std::int32_t blockStatus = 0;
        const std::uint32_t address = in->readU32(blockStatus);
        const std::uint32_t step = in->readU32(blockStatus);
        const std::uint32_t count = in->readU32(blockStatus);
        tCheck::checkBlockStatus(blockStatus, status);
        // The product is formed in 64 bits. A step and a count of 65536 each give 4294967296,
        // which would wrap to 0 in 32 bits and pass as fitting any block.
        if (status.isFatal() || !fits(std::uint64_t{step} * count, out->getSize(), status)) return;
        const std::size_t room = out->getSize();
        // The length handed over is 32 bits wide. A larger block is capped at the 32-bit maximum,
        // because a plain cast would keep only the low bits and could turn a huge size into a tiny
        // one.
        const std::uint32_t bufferLength = room > std::numeric_limits<std::uint32_t>::max()
                                               ? std::numeric_limits<std::uint32_t>::max()
                                               : static_cast<std::uint32_t>(room);
        eeprom.readCachedStepped(address, out->getData(), bufferLength, step, count, status);
        return;
    }
    case kCommit: eeprom.commit(status); return;
    case kLoad: eeprom.load(status); return;
    case kCopyLayout: eeprom.copyLayout(status); return;
    // The calibration-item commands use the 36-byte header, while the item and info-item commands
    // after them go back to the 8-byte key and length.
    case kWriteCalibrationItemDirect: itemWrite(eeprom, &tEEPROM::writeCalibrationItemDirect, in, status); return;
    case kWriteCalibrationItem: itemWrite(eeprom, &tEEPROM::writeCalibrationItem, in, status); return;
    case kReadCalibrationItemDirect: itemRead(eeprom, &tEEPROM::readCalibrationItemDirect, in, out, status); return;
    case kReadCalibrationItem: itemRead(eeprom, &tEEPROM::readCalibrationItem, in, out, status); return;
    case kWriteItemDirect: keyedWrite(eeprom, &tEEPROM::writeItemDirect, in, status); return;
    case kWriteItem: keyedWrite(eeprom, &tEEPROM::writeItem, in, status); return;
    case kReadItemDirect: keyedRead(eeprom, &tEEPROM::readItemDirect, in, out, status); return;
    case kReadItem: keyedRead(eeprom, &tEEPROM::readItem, in, out, status); return;
    case kWriteInfoItemAndCommit: keyedWrite(eeprom, &tEEPROM::writeInfoItemAndCommit, in, status); return;
    case kWriteInfoItem: keyedWrite(eeprom, &tEEPROM::writeInfoItem, in, status); return;
    case kReadInfoItemDirect: keyedRead(eeprom, &tEEPROM::readInfoItemDirect, in, out, status); return;
    case kReadInfoItem: keyedRead(eeprom, &tEEPROM::readInfoItem, in, out, status); return;
    case kInitialize: eeprom.initialize(status); return;
    case kGetMapValue:
        tCheck::checkNotNull(out, status);
        if (status.isFatal()) return;
        // Unlike kGetMapWord, the facade delivers this value through a pointer. It is 0 until the
        // facade sets it, and it is written out only if the status is still not fatal.
        eeprom.getMapValue(&value, status);
        writeWords(*out, value, 0, 1, status);
        return;
    default:
        // 272 and every other code: not a command of this supervisor.
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kUnknownCommandLine);
        return;
    }
}

}  // namespace nQXVEXOR100
