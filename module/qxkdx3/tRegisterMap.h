// The one register-map machinery. A map is data (generated from its description file by
// tools/regmapgen): a constant layout per register class and the list of its register objects. The
// behaviour lives here, once: shadows and dirty marks, flush and refresh, field tables with holes,
// strobe keep masks, the reset kinds, array elements and their groups, sub-maps at a base offset, and
// views: two register objects over one hardware word that share one shadow.
//
// Every operation takes its status as a pointer that may be null (a null status works as a success
// status that takes no report) and does nothing when the status already holds an error, returning
// all ones where a value is due.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/sync.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace nQXKDX3100::nRegisterMap {

using tStatus2 = nQXHLOG100::tStatus2;
namespace nStatusCode = ::nQXQuarl000::nStatusCode;

inline constexpr std::uint32_t kIdMask = 0x1FFFFFF;  // identifiers index tables only after this mask
inline constexpr std::uint32_t kNotReadableValue = 0xDEADBEEF;
inline constexpr std::uint32_t kErrorValue = 0xFFFFFFFF;

// The six register kinds: shadowed (changed in the shadow, written by flush) or direct (written or
// read at once by each call). Two identifiers stand outside the register family, with no register
// operations and a null reg entry: kShadowOnly keeps a shadow (its hardware register is never
// touched); kIdentifierOnly keeps nothing (hand-written code reaches its register through the accessor).
enum class tAccess : std::uint8_t { kW, kR, kRW, kWDirect, kRDirect, kRWDirect, kShadowOnly, kIdentifierOnly };

constexpr bool isShadowedKind(tAccess access) {
    return access == tAccess::kW || access == tAccess::kR || access == tAccess::kRW;
}
constexpr bool isWritableKind(tAccess access) {
    return access == tAccess::kW || access == tAccess::kRW || access == tAccess::kWDirect ||
           access == tAccess::kRWDirect;
}
constexpr bool isReadableKind(tAccess access) {
    return access == tAccess::kR || access == tAccess::kRW || access == tAccess::kRDirect ||
           access == tAccess::kRWDirect;
}

// What reset does to a register. zero: a read-only shadow is cleared without a mark, a writable one
// stores 0 and is marked dirty; value: stores the reset value and marks; mark: only marks; read: loads
// the shadow from the hardware and marks; none: leaves the register alone (every direct register).
enum class tReset : std::uint8_t { kZero, kValue, kMark, kRead, kNone };

// Where a map's reports come from: the file of its register operations, the file of its inline parts
// (markDirty, offsetFor and maskFor, the identifier check of array elements) and the lines.
struct tMapSource {
    const char* file;
    const char* inlineFile;
    std::uint32_t fieldLine;       // -50003: field not defined
    std::uint32_t valueLine;       // -50005: value too wide
    std::uint32_t markDirtyLine;   // -50003: identifier out of range
    std::uint32_t fieldTableLine;  // -50003: offsetFor / maskFor beyond the highest field
    std::uint32_t elementLine;     // -50003: an array element's own identifier out of range
    std::uint32_t lockLine;        // -50152: a group lock that could not be taken
    std::uint32_t lockSetLine;     // -50003: a lock set naming a group the map does not have
    std::uint32_t lockOpenLine;    // -52000: a group lock the platform could not make (file, not inlineFile)
    // All ones at the width of the map's values: what value operations return under an error, and the
    // part of 0xDEADBEEF a register that cannot be read answers with (0xFF in the 8-bit maps).
    std::uint32_t valueOnes = 0xFFFFFFFF;
};

// Lines of the base defaults; they are the same in every map.
inline constexpr std::uint32_t kFlushDefaultLine = 20;
inline constexpr std::uint32_t kRefreshDefaultLine = 25;
inline constexpr std::uint32_t kSetFieldDefaultLine = 32;
inline constexpr std::uint32_t kWriteFieldDefaultLine = 40;
inline constexpr std::uint32_t kGetFieldDefaultLine = 46;
inline constexpr std::uint32_t kReadFieldDefaultLine = 53;

inline bool holdsError(const tStatus2* status) { return status != nullptr && status->isFatal(); }
// Reports into a status that may be null, under the merge rule.
void report(tStatus2* status, std::int32_t code, const char* file, std::uint32_t line);

// Direct accessor I/O of one width (the maps offer them as tReg8IODirect32, tReg16IODirect32 and
// tReg32IODirect32): nothing, or all ones, when the status holds an error. A map over another kind of
// accessor than the bus accessor (the board FPGAs behind a configuration port) names it here; that
// accessor offers the read and write operations of the widths its map uses.
template <typename tValue, class tAccessor = iKDX3BusAccessor> struct tRegIODirect32 {
    static void write(tAccessor* accessor, std::uint32_t offset, tValue value, tStatus2* status) {
        if (holdsError(status)) return;
        if constexpr (sizeof(tValue) == 1) accessor->write8(offset, value, status);
        else if constexpr (sizeof(tValue) == 2) accessor->write16(offset, value, status);
        else if constexpr (sizeof(tValue) == 4) accessor->write32(offset, value, status);
        else accessor->write64(offset, value, status);
    }
    static tValue read(tAccessor* accessor, std::uint32_t offset, tStatus2* status) {
        if (holdsError(status)) return static_cast<tValue>(~tValue{0});
        if constexpr (sizeof(tValue) == 1) return accessor->read8(offset, status);
        else if constexpr (sizeof(tValue) == 2) return accessor->read16(offset, status);
        else if constexpr (sizeof(tValue) == 4) return accessor->read32(offset, status);
        else return accessor->read64(offset, status);
    }
};

class tRegisterCore;

// One register array of a map: its group identifier (1, 2, 3 ...), its lock (null when the platform
// could not make one), its first element. A group over two arrays (two views of one address range)
// also holds the first element of its second array.
struct tArrayGroup {
    std::uint32_t id;
    iSync* lock;
    tRegisterCore* first;
    tRegisterCore* second;
};

// Flags indexed by group identifier, 0 (no group) to the map's highest group.
template <std::uint32_t kGroupCount> struct tLockSet {
    std::uint32_t flags[kGroupCount + 1] = {};
};

// Opens and closes group locks, and takes (ascending) and releases (descending) the flagged ones of
// groups[0 .. count-1]; flags[g] belongs to group g. A lock that cannot be taken releases those taken
// before it and reports -50152. A lock the platform cannot make stays null and is reported as -52000,
// at construction and by every lock of its group (which releases those taken before it); unlock
// skips it.
void openGroupLocks(tArrayGroup* groups, std::uint32_t count, const tMapSource& source, tStatus2* status);
void closeGroupLocks(tArrayGroup* groups, std::uint32_t count);
// Clears flags[0 .. count] and flags each listed group, up to the list's end or a 0. A group outside
// 1 .. count is refused with -50003 and leaves every flag clear.
void fillLockSet(std::uint32_t* flags, std::uint32_t count, std::initializer_list<std::uint32_t> groups,
                 const tMapSource& source, tStatus2* status);
void lockGroups(tArrayGroup* groups, std::uint32_t count, const std::uint32_t* flags, const tMapSource& source,
                tStatus2* status);
void unlockGroups(tArrayGroup* groups, std::uint32_t count, const std::uint32_t* flags, tStatus2* status);

// What every register reaches through its back pointer: the base offset of a sub-map, the dirty marks
// and the report source; tMapCoreOf adds the accessor.
class tMapCoreBase {
public:
    virtual ~tMapCoreBase() = default;
    tMapCoreBase(const tMapCoreBase&) = delete;
    tMapCoreBase& operator=(const tMapCoreBase&) = delete;

    // Marks register (id & 0x1FFFFFF) dirty; -50003 when there is no such register.
    void markDirty(std::uint32_t id, tStatus2* status);

    const tMapSource& source() const { return *source_; }
    std::uint32_t registerCount() const { return count_; }
    bool isDirty(std::uint32_t id) const { return dirtyMarks_[id] != 0; }
    void setDirty(std::uint32_t id) { dirtyMarks_[id] = 1; }
    void clearDirty(std::uint32_t id) { dirtyMarks_[id] = 0; }

    std::uint32_t baseOffset;  // added to every register offset; set by the parent of a sub-map

protected:
    tMapCoreBase(const tMapSource& source, std::uint8_t* dirtyMarks, std::uint32_t count)
        : baseOffset(0), source_(&source), dirtyMarks_(dirtyMarks), count_(count) {}

private:
    const tMapSource* source_;
    std::uint8_t* dirtyMarks_;
    std::uint32_t count_;
};

template <class tAccessor> class tMapCoreOf : public tMapCoreBase {
public:
    using tAccessorType = tAccessor;
    tAccessor* accessor;  // not owned

protected:
    tMapCoreOf(const tMapSource& source, std::uint8_t* dirtyMarks, std::uint32_t count)
        : tMapCoreBase(source, dirtyMarks, count), accessor(nullptr) {}
};

// The maps over the bus accessor (every chip map and the memory-window board FPGAs).
using tMapCore = tMapCoreOf<iKDX3BusAccessor>;

// The register base. Its defaults report that the register cannot be written (-50012) or read
// (-50009); each register kind overrides what it has.
class tRegisterCore {
public:
    virtual ~tRegisterCore() = 0;
    virtual void flush(tStatus2* status, bool force) {
        reportDefault(status, nStatusCode::kNotWritable, kFlushDefaultLine);
    }
    virtual void refresh(tStatus2* status) { reportDefault(status, nStatusCode::kNotReadable, kRefreshDefaultLine); }
    virtual void setField(std::uint32_t field, std::uint32_t value, tStatus2* status) {
        reportDefault(status, nStatusCode::kNotWritable, kSetFieldDefaultLine);
    }
    virtual void writeField(std::uint32_t field, std::uint32_t value, tStatus2* status, bool force) {
        reportDefault(status, nStatusCode::kNotWritable, kWriteFieldDefaultLine);
    }
    virtual std::uint32_t getField(std::uint32_t field, tStatus2* status) {
        if (holdsError(status)) return kErrorValue & map_->source().valueOnes;
        reportDefault(status, nStatusCode::kNotReadable, kGetFieldDefaultLine);
        return kNotReadableValue & map_->source().valueOnes;
    }
    virtual std::uint32_t readField(std::uint32_t field, tStatus2* status) {
        if (holdsError(status)) return kErrorValue & map_->source().valueOnes;
        reportDefault(status, nStatusCode::kNotReadable, kReadFieldDefaultLine);
        return kNotReadableValue & map_->source().valueOnes;
    }

    tMapCoreBase* getMap() const { return map_; }
    // Set by the map's init.
    void bindMap(tMapCoreBase* map) { map_ = map; }

protected:
    tRegisterCore() : map_(nullptr) {}
    tRegisterCore(const tRegisterCore&) = delete;
    tRegisterCore& operator=(const tRegisterCore&) = delete;

    tMapCoreBase* map_;

private:
    void reportDefault(tStatus2* status, std::int32_t code, std::uint32_t line) const {
        if (!holdsError(status)) report(status, code, map_->source().file, line);
    }
};

inline tRegisterCore::~tRegisterCore() = default;

// The map's nested tRegister: ten entries, or eleven (with getArrayGroup) in a map with arrays. It
// names the accessor kind its map reaches the hardware through.
template <bool kWithArrayGroup, class tAccessor = iKDX3BusAccessor> class tRegister;

template <class tAccessor> class tRegister<false, tAccessor> : public tRegisterCore {
public:
    using tAccessorType = tAccessor;
    virtual bool isWritable() { return false; }
    virtual bool isReadable() { return false; }
};

template <class tAccessor> class tRegister<true, tAccessor> : public tRegisterCore {
public:
    using tAccessorType = tAccessor;
    virtual tArrayGroup* getArrayGroup() { return nullptr; }
    virtual bool isWritable() { return false; }
    virtual bool isReadable() { return false; }
};

// Constant data of one register class, emitted by the generator. Offsets are relative to the map's
// base; an array gives its first element's offset and identifier and its stride. masks and shifts
// are indexed by field number: entry 0 is the whole register, a hole has mask 0 and shift 0.
template <typename tValueType, std::size_t kFieldSlots> struct tLayout {
    using tValue = tValueType;
    const tMapSource* source;
    tAccess access;
    std::uint32_t id;
    std::uint32_t offset;
    std::uint32_t stride;    // arrays only
    std::uint32_t elements;  // 0 for a scalar register
    tReset reset;
    tValue resetValue;
    bool wholeField;  // field 0 (the whole register) is a field of the register
    bool strobe;
    tValue keep;        // ANDed into the shadow after each flush of a register with strobe bits
    bool sharesShadow;  // a view of another register's word: it works on that register's shadow
    tValue masks[kFieldSlots];
    std::uint32_t shifts[kFieldSlots];
};

// What an array element adds: its own offset, identifier and group, filled by the map's init.
template <class tBase, bool kElement> class tSlot : public tBase {};

template <class tAccessor> class tSlot<tRegister<true, tAccessor>, true> : public tRegister<true, tAccessor> {
public:
    tArrayGroup* getArrayGroup() override { return group_; }
    std::uint32_t getOffset() const { return offset_; }
    std::uint32_t getId() const { return id_; }
    void bindElement(tMapCoreBase* map, std::uint32_t offset, std::uint32_t id, tArrayGroup* group) {
        this->bindMap(map);
        offset_ = offset;
        id_ = id;
        group_ = group;
    }

protected:
    std::uint32_t offset_ = 0xFFFFFFFF;
    std::uint32_t id_ = 0xFFFFFFFF;
    tArrayGroup* group_ = nullptr;
};

template <typename tValue, bool kShadowed, bool kView> struct tShadowSlot { tValue shadow = 0; };
template <typename tValue, bool kView> struct tShadowSlot<tValue, false, kView> {};
// A second view of one hardware word keeps no word of its own: it shares the viewed register's shadow,
// so that a flush of either view carries what the other view stored.
template <typename tValue> struct tShadowSlot<tValue, true, true> {
    void shareShadow(tValue* word) { shared_ = word; }

protected:
    tValue* shared_ = nullptr;
};

// A register class of any kind, over its layout. The generated classes derive from it and add only
// their typed field accessors.
template <class tBase, const auto& kLayout>
class tRegisterOf : public tSlot<tBase, (kLayout.elements > 0)>,
                    public tShadowSlot<typename std::remove_cvref_t<decltype(kLayout)>::tValue,
                                       isShadowedKind(kLayout.access), kLayout.sharesShadow> {
public:
    using tValue = typename std::remove_cvref_t<decltype(kLayout)>::tValue;
    static constexpr bool kShadowed = isShadowedKind(kLayout.access);
    static constexpr bool kWritable = isWritableKind(kLayout.access);
    static constexpr bool kReadable = isReadableKind(kLayout.access);
    static constexpr bool kElement = kLayout.elements > 0;
    static constexpr std::uint32_t kHighestField = std::extent_v<decltype(kLayout.masks)> - 1;
    static constexpr std::uint32_t kFirstId = kLayout.id;
    static constexpr std::uint32_t kFirstOffset = kLayout.offset;
    static constexpr std::uint32_t kStride = kLayout.stride;
    static constexpr tValue kAllOnes = static_cast<tValue>(~tValue{0});
    // All ones of the register width, as a field result.
    static constexpr std::uint32_t kWidthOnes = static_cast<std::uint32_t>(kAllOnes);
    using tAccessor = typename tBase::tAccessorType;
    using tIO = tRegIODirect32<tValue, tAccessor>;
    // All ones of the map's value width: what the field operations answer under an error.
    static constexpr std::uint32_t kErrorResult = kErrorValue & kLayout.source->valueOnes;
    static_assert(kLayout.access != tAccess::kShadowOnly && kLayout.access != tAccess::kIdentifierOnly,
                  "an identifier outside the register family is a tShadowOnly or a tIdentifierOnly");

    void flush(tStatus2* status, bool force) override {
        if constexpr (!kShadowed || !kWritable) {
            tRegisterCore::flush(status, force);
        } else {
            if (holdsError(status)) return;
            std::uint32_t id;
            if (!ownId(id, status)) return;
            if (!force && !this->map_->isDirty(id)) return;
            tIO::write(mapOf()->accessor, hardwareOffset(), word(), status);
            if constexpr (kLayout.strobe) word() &= kLayout.keep;
            if (!holdsError(status)) this->map_->clearDirty(id);
        }
    }

    // Under an error nothing is read; a read-only shadow then holds all ones, while a writable one keeps
    // its value, so that a later flush cannot write all ones into the hardware.
    void refresh(tStatus2* status) override {
        if constexpr (!kShadowed || !kReadable) {
            tRegisterCore::refresh(status);
        } else {
            if (holdsError(status)) {
                if constexpr (!kWritable) word() = kAllOnes;
                return;
            }
            word() = tIO::read(mapOf()->accessor, hardwareOffset(), status);
        }
    }

    // A read-only register's shadow changes in place, without a dirty mark.
    void setField(std::uint32_t field, std::uint32_t value, tStatus2* status) override {
        if constexpr (!kShadowed) {
            tRegisterCore::setField(field, value, status);
        } else {
            if (holdsError(status) || !checkField(field, value, status)) return;
            if constexpr (kWritable) setRegister(place(field, value), status);
            else word() = place(field, value);
        }
    }

    // Shadowed: store, then flush (written when forced, changed or already dirty). Direct: the field's
    // bits are written at once with every other bit 0.
    void writeField(std::uint32_t field, std::uint32_t value, tStatus2* status, bool force) override {
        if constexpr (!kWritable) {
            tRegisterCore::writeField(field, value, status, force);
        } else {
            if (holdsError(status) || !checkField(field, value, status)) return;
            if constexpr (kShadowed) {
                setRegister(place(field, value), status);
                flush(status, force);
            } else {
                writeRegister(bits(field, value), status);
            }
        }
    }

    std::uint32_t getField(std::uint32_t field, tStatus2* status) override {
        if constexpr (!kShadowed) {
            return tRegisterCore::getField(field, status);
        } else {
            if (holdsError(status)) return kErrorResult;
            if (!fieldDefined(field, status)) return kWidthOnes;
            return extract(word(), field);
        }
    }

    // Readable shadowed kinds refresh first; a write-only shadow answers without a bus read.
    std::uint32_t readField(std::uint32_t field, tStatus2* status) override {
        if constexpr (!kShadowed && !kReadable) {
            return tRegisterCore::readField(field, status);
        } else {
            if (holdsError(status)) return kErrorResult;
            if (!fieldDefined(field, status)) return kWidthOnes;
            if constexpr (!kShadowed) {
                return extract(readRegister(status), field);
            } else {
                if constexpr (kReadable) refresh(status);
                return getField(field, status);
            }
        }
    }

    bool isWritable() override { return kWritable; }
    bool isReadable() override { return kReadable; }

    // The map with its accessor.
    tMapCoreOf<tAccessor>* getMap() const { return mapOf(); }

    // Whole-register store; marks dirty only when the shadow changes.
    void setRegister(tValue value, tStatus2* status) requires(kShadowed&& kWritable) {
        if (holdsError(status) || value == word()) return;
        word() = value;
        markOwnDirty(status);
    }

    void writeRegister(tValue value, tStatus2* status) requires(!kShadowed && kWritable) {
        tIO::write(mapOf()->accessor, hardwareOffset(), value, status);
    }

    tValue readRegister(tStatus2* status) requires(!kShadowed && kReadable) {
        return tIO::read(mapOf()->accessor, hardwareOffset(), status);
    }

    // Field tables; a hole gives 0 without a report. A 64-bit register has none: its field operations
    // select the bits by field number.
    static std::uint32_t offsetFor(std::uint32_t field, tStatus2* status) requires(sizeof(tValue) <= 4) {
        if (holdsError(status)) return kErrorValue;
        if (field > kHighestField) {
            report(status, nStatusCode::kOutOfRange, kLayout.source->inlineFile, kLayout.source->fieldTableLine);
            return kErrorValue;
        }
        return kLayout.shifts[field];
    }
    static tValue maskFor(std::uint32_t field, tStatus2* status) requires(sizeof(tValue) <= 4) {
        if (holdsError(status)) return kAllOnes;
        if (field > kHighestField) {
            report(status, nStatusCode::kOutOfRange, kLayout.source->inlineFile, kLayout.source->fieldTableLine);
            return kAllOnes;
        }
        return kLayout.masks[field];
    }
    // The same mask as a constant, for a call site that tests a field in a value it read once; a
    // field number beyond the table does not compile where the mask is a constant expression.
    static constexpr tValue fieldMask(std::uint32_t field) { return kLayout.masks[field]; }

    // One step of the map's reset; it never writes the hardware.
    void applyReset(tStatus2* status) {
        if constexpr (kShadowed && kLayout.reset != tReset::kNone) {
            if constexpr (!kWritable) {
                word() = 0;
            } else {
                if constexpr (kLayout.reset == tReset::kZero || kLayout.reset == tReset::kValue)
                    setRegister(kLayout.resetValue, status);
                else if constexpr (kLayout.reset == tReset::kRead)
                    word() = tIO::read(mapOf()->accessor, hardwareOffset(), status);
                this->map_->markDirty(currentId(), status);
            }
        }
    }

protected:
    tRegisterOf() = default;

    // Typed field accessors: bits of the value beyond the field are dropped without a report.
    void setBits(std::uint32_t field, std::uint32_t value, tStatus2* status) requires(kShadowed&& kWritable) {
        setRegister(place(field, value), status);
    }
    void writeBits(std::uint32_t field, std::uint32_t value, tStatus2* status,
                   std::uint32_t force) requires(kShadowed&& kWritable) {
        setBits(field, value, status);
        flush(status, force != 0);
    }

private:
    tMapCoreOf<tAccessor>* mapOf() const { return static_cast<tMapCoreOf<tAccessor>*>(this->map_); }
    tValue& word() {
        if constexpr (kLayout.sharesShadow) return *this->shared_;
        else return this->shadow;
    }
    const tValue& word() const {
        if constexpr (kLayout.sharesShadow) return *this->shared_;
        else return this->shadow;
    }
    std::uint32_t currentId() const {
        if constexpr (kElement) return this->id_;
        else return kLayout.id;
    }
    std::uint32_t hardwareOffset() const {
        if constexpr (kElement) return this->map_->baseOffset + this->offset_;
        else return this->map_->baseOffset + kLayout.offset;
    }
    // An element checks its own identifier before it uses it as an index.
    bool ownId(std::uint32_t& id, tStatus2* status) const {
        id = currentId() & kIdMask;
        if (id < this->map_->registerCount()) return true;
        report(status, nStatusCode::kOutOfRange, kLayout.source->inlineFile, kLayout.source->elementLine);
        return false;
    }
    void markOwnDirty(tStatus2* status) {
        if constexpr (kElement) this->map_->markDirty(this->id_, status);
        else this->map_->setDirty(kLayout.id);
    }

    static bool fieldDefined(std::uint32_t field, tStatus2* status) {
        if (field <= kHighestField && (field == 0 ? kLayout.wholeField : kLayout.masks[field] != 0)) return true;
        report(status, nStatusCode::kOutOfRange, kLayout.source->file, kLayout.source->fieldLine);
        return false;
    }
    static bool checkField(std::uint32_t field, std::uint32_t value, tStatus2* status) {
        if (!fieldDefined(field, status)) return false;
        const std::uint64_t limit = static_cast<std::uint64_t>(kLayout.masks[field]) >> kLayout.shifts[field];
        if ((value & ~limit) == 0) return true;
        report(status, nStatusCode::kValueTooWide, kLayout.source->file, kLayout.source->valueLine);
        return false;
    }
    static tValue bits(std::uint32_t field, std::uint32_t value) {
        return static_cast<tValue>((static_cast<std::uint64_t>(value) << kLayout.shifts[field]) &
                                   kLayout.masks[field]);
    }
    tValue place(std::uint32_t field, std::uint32_t value) const {
        return static_cast<tValue>((word() & ~kLayout.masks[field]) | bits(field, value));
    }
    static std::uint32_t extract(tValue word, std::uint32_t field) {
        return static_cast<std::uint32_t>((word & kLayout.masks[field]) >> kLayout.shifts[field]);
    }
};

// An identifier that keeps only a shadow: no register operation reaches it and its reg entry is null,
// but markDirty accepts it and reset handles it (zero: cleared without a mark; value: stored, then
// marked; mark: only marked).
template <const auto& kLayout> class tShadowOnly {
public:
    using tValue = typename std::remove_cvref_t<decltype(kLayout)>::tValue;
    static constexpr std::uint32_t kFirstId = kLayout.id;

    void bindMap(tMapCoreBase* map) { map_ = map; }
    void applyReset(tStatus2* status) {
        if constexpr (kLayout.reset == tReset::kZero) {
            shadow = 0;
        } else if constexpr (kLayout.reset != tReset::kNone) {
            if constexpr (kLayout.reset == tReset::kValue) shadow = kLayout.resetValue;
            map_->markDirty(kLayout.id, status);
        }
    }

    tValue shadow = 0;

protected:
    tShadowOnly() = default;
    tShadowOnly(const tShadowOnly&) = delete;
    tShadowOnly& operator=(const tShadowOnly&) = delete;

private:
    tMapCoreBase* map_ = nullptr;
};

// An identifier that keeps nothing but its back pointer: no register operation reaches it, its reg
// entry is null and reset leaves it alone, but markDirty accepts it. Hand-written code writes or reads
// its register (kOffset, the layout's width) straight through the map's accessor.
template <const auto& kLayout> class tIdentifierOnly {
public:
    using tValue = typename std::remove_cvref_t<decltype(kLayout)>::tValue;
    static constexpr std::uint32_t kFirstId = kLayout.id;
    static constexpr std::uint32_t kOffset = kLayout.offset;

    void bindMap(tMapCore* map) { map_ = map; }
    tMapCore* getMap() const { return map_; }
    void applyReset(tStatus2*) {}

protected:
    tIdentifierOnly() = default;
    tIdentifierOnly(const tIdentifierOnly&) = delete;
    tIdentifierOnly& operator=(const tIdentifierOnly&) = delete;

private:
    tMapCore* map_ = nullptr;
};

// The map skeleton over a generated map class (tDerived), which lists its register objects in
// identifier order through forEachRegister.
template <class tDerived, std::uint32_t kCount, std::uint32_t kGroupCount, class tAccessor = iKDX3BusAccessor>
class tMap : public tMapCoreOf<tAccessor> {
public:
    using tId = std::uint32_t;
    using tRegister = nRegisterMap::tRegister<(kGroupCount > 0), tAccessor>;
    using tLockSet = nRegisterMap::tLockSet<kGroupCount>;
    using tReg8IODirect32 = tRegIODirect32<std::uint8_t, tAccessor>;
    using tReg16IODirect32 = tRegIODirect32<std::uint16_t, tAccessor>;
    using tReg32IODirect32 = tRegIODirect32<std::uint32_t, tAccessor>;
    static constexpr std::uint32_t kRegisterCount = kCount;
    static constexpr std::uint32_t kGroupCountOfMap = kGroupCount;

    // Binds every register to the map (element offsets, identifiers and groups, the reg table) and the
    // sub-map to the accessor, whatever the status; then clears the dirty marks and resets.
    void init(tStatus2* status) {
        tWiring wiring{this, status};
        static_cast<tDerived*>(this)->forEachRegister(wiring);
        if (holdsError(status)) return;
        for (auto& mark : dirty) mark = 0;
        reset(status);
    }

    // Brings shadows and dirty marks to the reset state, in identifier order, stopping at the first
    // error; it never writes the hardware and reads it only for registers reset by reading.
    void reset(tStatus2* status) {
        tResetStep step{status};
        static_cast<tDerived*>(this)->forEachRegister(step);
    }

    // Fills a lock set from group identifiers, up to the list's end or a terminating 0; a group the map
    // does not have is refused with -50003 and leaves the set empty.
    void makeLockSet(tLockSet* set, std::initializer_list<std::uint32_t> groups,
                     tStatus2* status) requires(kGroupCount > 0) {
        if (!holdsError(status) && set != nullptr)
            fillLockSet(set->flags, kGroupCount, groups, this->source(), status);
    }
    // Takes the flagged group locks in ascending group order, waiting without limit.
    void lock(const tLockSet& set, tStatus2* status) requires(kGroupCount > 0) {
        if (!holdsError(status)) lockGroups(groups_.data(), kGroupCount, set.flags, this->source(), status);
    }
    // Releases the flagged group locks in descending order; with an error in the status it releases
    // nothing, so holders release with a fresh local status.
    void unlock(const tLockSet& set, tStatus2* status) requires(kGroupCount > 0) {
        if (!holdsError(status)) unlockGroups(groups_.data(), kGroupCount, set.flags, status);
    }

    std::uint8_t dirty[kCount];
    tRegister* reg[kCount];

protected:
    // Opens one lock per array group; a lock the platform cannot make stays null and is reported.
    tMap(const tMapSource& source, tStatus2* status)
        : tMapCoreOf<tAccessor>(source, dirty, kCount), dirty{}, reg{}, groups_{} {
        openGroupLocks(groups_.data(), kGroupCount, source, status);
    }
    ~tMap() override { closeGroupLocks(groups_.data(), kGroupCount); }

    // For a map that lives inside another: its accessor and base offset come from the parent.
    void attach(tAccessor* parentAccessor, std::uint32_t base, tStatus2* status) {
        this->accessor = parentAccessor;
        this->baseOffset = base;
        init(status);
    }

    std::array<tArrayGroup, kGroupCount> groups_;

private:
    struct tWiring {
        tMap* map;
        tStatus2* status;
        template <class tSubMap> void subMap(tSubMap& sub, std::uint32_t base) {
            sub.initialize(map->accessor, base, status);
        }
        template <class tReg> void operator()(tReg& r) {
            r.bindMap(map);
            if constexpr (std::is_base_of_v<tRegisterCore, tReg>) map->reg[tReg::kFirstId] = &r;
        }
        template <class tReg, std::size_t kElements>
        void operator()(tReg (&elements)[kElements], std::uint32_t group) {
            tArrayGroup& g = map->groups_[group - 1];
            g.id = group;
            // A group over two arrays keeps the first element of each, in declaration order.
            if (g.first == nullptr || g.first == &elements[0]) g.first = &elements[0];
            else g.second = &elements[0];
            for (std::uint32_t i = 0; i < kElements; ++i) {
                elements[i].bindElement(map, tReg::kFirstOffset + i * tReg::kStride, tReg::kFirstId + i, &g);
                map->reg[tReg::kFirstId + i] = &elements[i];
            }
        }
        // A view of another register's word (element by element for arrays) takes that register's shadow.
        template <class tView, class tViewed> void shareShadow(tView& view, tViewed& viewed) {
            view.shareShadow(&viewed.shadow);
        }
        template <class tView, class tViewed, std::size_t kElements>
        void shareShadow(tView (&views)[kElements], tViewed (&viewed)[kElements]) {
            for (std::uint32_t i = 0; i < kElements; ++i) views[i].shareShadow(&viewed[i].shadow);
        }
    };

    struct tResetStep {
        tStatus2* status;
        template <class tSubMap> void subMap(tSubMap&, std::uint32_t) {}
        template <class tView, class tViewed> void shareShadow(tView&, tViewed&) {}
        template <class tReg> void operator()(tReg& r) {
            if (!holdsError(status)) r.applyReset(status);
        }
        template <class tReg, std::size_t kElements> void operator()(tReg (&elements)[kElements], std::uint32_t) {
            for (auto& element : elements) (*this)(element);
        }
    };
};

}  // namespace nQXKDX3100::nRegisterMap
