/*
 * Operates the status-push engine through the endpoint map, for the engine as a whole, for single
 * groups and for the table of entries they use. Control registers get fixed whole words, while
 * table entries are built from masked fields and written in one flush. Status pointers may be
 * null, which the local check treats as no failure. The interface's allocation functions are
 * defined here too.
 */
#include "qxkdx3/tKDX3StatusPushEngine.h"

#include "qxquarl/status/tMergeRule.h"

#include <qx/dub/memory.h>

namespace nQXKDX3100 {
namespace {

using nQXHLOG100::tStatus2;

// Whole control words. A refresh of a group's control register loads the read-only active bit into
// its write shadow, so a write built from fields could carry that bit back as an enable strobe.
constexpr std::uint32_t kEnableWord = 0x1;
constexpr std::uint32_t kDisableWord = 0x2;
constexpr std::uint32_t kByteField = 0xFF;
using tCapabilities = tKdxEndpointRegMap::tStatusPushCapabilitiesReg;
using tGroupControl = tKdxEndpointRegMap::tStatusPushGroupControlStatus;
using tAccessEntry = tKdxEndpointRegMap::tStatusPushAccessTable;
constexpr std::uint32_t kKindBits = 0x3;
constexpr std::uint32_t kAddressBits = 0x3FFFF;

// Only negative codes are failures; a positive code lets the work go on.
bool failed(const tStatus2* status) { return status != nullptr && status->code < 0; }

// On a failed status the word is not stored, but the flush is still called and given that status.
// Forcing it sends the word even when the shadow already holds the same value, as with two enables
// in a row.
template <class tReg> void writeWord(tReg& reg, std::uint32_t word, tStatus2* status) {
    if (!failed(status)) reg.setRegister(word, status);
    reg.flush(status, true);
}

template <class tReg> void writeHalf(tReg& reg, std::uint32_t value, tStatus2* status) {
    // The old value must be compared before setRegister replaces it. The null status keeps this
    // read independent of the caller's error.
    const bool changed = reg.getField(tReg::kWholeField, nullptr) != value;
    reg.setRegister(value, status);
    reg.flush(status, changed);
}

}  // namespace

// As this operator is noexcept, a null result makes the new expression skip the constructor and
// yield null. Callers therefore have to test the pointer, also when they passed in a status that
// had already failed.
void* iStatusPushEngine::operator new(std::size_t size, std::int32_t* status) noexcept {
    if (status != nullptr && *status < 0) return nullptr;
    return _memNewUsingCRT(size, 4, status);
}

void iStatusPushEngine::operator delete(void* memory) noexcept { _memDelete(memory); }

tKDX3StatusPushEngine::~tKDX3StatusPushEngine() = default;

void tKDX3StatusPushEngine::disable(tStatus2* status) {
    writeWord(map_->StatusPushControlStatusReg, kDisableWord, status);
}

void tKDX3StatusPushEngine::enable(tStatus2* status) {
    writeWord(map_->StatusPushControlStatusReg, kEnableWord, status);
}

// A refresh under a failed status reads nothing and leaves all ones, and so does the field read.
std::uint32_t tKDX3StatusPushEngine::getNumberOfGroups(tStatus2* status) {
    map_->StatusPushCapabilitiesReg.refresh(status);
    // The mask cuts the all-ones answer of a failed read to 255. That is above the 16 groups the
    // map can address, so check the status before using the count as a loop limit.
    return map_->StatusPushCapabilitiesReg.getField(tCapabilities::kNumberOfGroupsField, status) & kByteField;
}

std::uint32_t tKDX3StatusPushEngine::getEntriesPerGroup(tStatus2* status) {
    map_->StatusPushCapabilitiesReg.refresh(status);
    return map_->StatusPushCapabilitiesReg.getField(tCapabilities::kEntriesPerGroupField, status) & kByteField;
}

void tKDX3StatusPushEngine::disableGroup(std::uint32_t group, tStatus2* status) {
    writeWord(map_->StatusPushGroupControlStatus[group], kDisableWord, status);
}

void tKDX3StatusPushEngine::enableGroup(std::uint32_t group, tStatus2* status) {
    writeWord(map_->StatusPushGroupControlStatus[group], kEnableWord, status);
}

// The refresh is needed to see the hardware's current state rather than the shadow. Since a failed
// status answers true, a loop that waits for a group to become inactive must also stop on an
// error.
bool tKDX3StatusPushEngine::isGroupActive(std::uint32_t group, tStatus2* status) {
    auto& control = map_->StatusPushGroupControlStatus[group];
    control.refresh(status);
    return control.getField(tGroupControl::kActiveField, status) != 0;
}

void tKDX3StatusPushEngine::programEntry(std::uint32_t group, std::uint32_t entriesPerGroup, std::uint32_t index,
                                         std::uint32_t kind, std::uint32_t address, tStatus2* status) {
    // The groups' entries lie one after another in a flat table: group 2 with 8 entries per group
    // and index 3 is entry 19. Each call must pass the same entriesPerGroup, or groups overwrite
    // one another's entries.
    auto& entry = map_->StatusPushAccessTable[group * entriesPerGroup + index];
    if (!failed(status)) entry.setField(tAccessEntry::kKindField, kind & kKindBits, status);
    if (!failed(status)) entry.setField(tAccessEntry::kAddressField, address & kAddressBits, status);
    // Both fields leave in this one write, so the hardware does not see a new kind with an old
    // address.
    entry.flush(status, true);
}

// The upper half goes first, and a failure there leaves the lower half untouched. If the lower
// write fails, the new upper half stays beside the old lower one, so the address is valid only
// when the status is good.
void tKDX3StatusPushEngine::setTableAddress(std::uint32_t upper, std::uint32_t lower, tStatus2* status) {
    if (failed(status)) return;
    writeHalf(map_->StatusPushTableUpperAddressReg, upper, status);
    if (failed(status)) return;
    writeHalf(map_->StatusPushTableAddressReg, lower, status);
}

}  // namespace nQXKDX3100
