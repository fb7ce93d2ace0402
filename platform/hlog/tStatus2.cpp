/*
 * Stores a status's code together with a heap-allocated description: where the status was set, and
 * a list of reportable values. The status owns its description and copies it on assignment; the
 * description owns clones of its reportables and deletes them through their classes. Allocation
 * failures surface as null pointers or codes, and the status code is kept even when its
 * description could not be made. Text output is cut to the caller's buffer and terminated.
 */
#include "../vux/libraryClass.h"
#include "report.h"

#include <qx/dub/memory.h>
#include <qx/hlog/iVariantReportable.h>
#include <qx/hlog/tStatus2.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

namespace nQXHLOG100 {
namespace {

constexpr char kFile[] = "hlog/tStatus2Description";
constexpr char kEntrySeparator[] = "; ";

// Cuts text that is too long: with a capacity of 4, "abcdef" is stored as "abc" and a terminator.
// Null counts as empty text. The capacity must be at least 1, because one place goes to the
// terminator.
void copyText(char* destination, std::size_t capacity, const char* text) {
    if (text == nullptr) text = "";
    std::size_t n = std::strlen(text);
    if (n >= capacity) n = capacity - 1;
    std::memcpy(destination, text, n);
    destination[n] = '\0';
}

// Deletes a reportable copy through its class, as every object its class created.
void deleteThroughClass(iVariantReportable* reportable) {
    std::int32_t code = 0;
    nQXVUX100::tObject* object = reportable->___VUXGetTObject();
    if (nQXVUX100::tClass* own = object->getClass(code); own != nullptr) own->deleteInstance(object, code);
}

}  // namespace

void* tStatus2Description::___classID = nullptr;
void* iVariantReportable::___classID = nullptr;

// A node of a singly linked list that owns its reportable clone. Nodes come from raw memory
// without a constructor call, so addReportable must assign each field, next included.
struct tStatus2Description::tEntry {
    tEntry* next;
    nQXBRUN100::tUsageType usage;
    iVariantReportable* reportable;
};

tStatus2Description::tStatus2Description()
    : component_{}, file_{}, line_(0), reportables_(nullptr), complete_(true) {}

// A constructor cannot return a failure, so a reportable that cannot be copied clears complete_,
// which ends the loop and lets copy() discard the result. An incomplete source gives an incomplete
// copy with no reportables.
tStatus2Description::tStatus2Description(const tStatus2Description& other)
    : tObject(other), line_(other.line_), reportables_(nullptr), complete_(other.complete_) {
    std::memcpy(component_, other.component_, sizeof component_);
    std::memcpy(file_, other.file_, sizeof file_);
    for (const tEntry* entry = other.reportables_; entry != nullptr && complete_; entry = entry->next) {
        tStatus2 local;
        addReportable(entry->usage, *entry->reportable, local);
        if (local.code < 0) complete_ = false;
    }
}

// Being noexcept, it may return null, and the new expression then yields null without running the
// constructor. Callers must therefore test the result.
void* tStatus2Description::operator new(std::size_t size) noexcept { return _memNewUsingCRT(size, 4, nullptr); }
void tStatus2Description::operator delete(void* memory) noexcept { _memDelete(memory); }

nQXVUX100::tClass* tStatus2Description::classOf(const tStatus2Description& description, std::int32_t& status) {
    return nQXVUX100::detail::classOf(
        description, nQXVUX100::detail::libraryClass<tStatus2Description>("nQXHLOG100::tStatus2Description"), status);
}

// Returns null both when there is no clone and when the clone lacks some reportables, so a caller
// gets a full copy or none. The caller owns the result and ends it with destroy().
tStatus2Description* tStatus2Description::copy() const {
    tStatus2Description* copied = clone();
    if (copied != nullptr && !copied->complete_) {
        copied->destroy();
        return nullptr;
    }
    return copied;
}

// The object must come from this class's operator new, and must not be touched after the call.
void tStatus2Description::destroy() { delete this; }

void tStatus2Description::setLocation(const char* component, const char* file, std::uint32_t line) {
    copyText(component_, sizeof component_, component);
    copyText(file_, sizeof file_, file);
    line_ = line;
}

void tStatus2Description::addReportable(nQXBRUN100::tUsageType usage, const iVariantReportable& reportable,
                                        tStatus2& status) {
    // A status that already failed makes the call do nothing, so the first error stays in place.
    if (status.code < 0) return;
    iVariantReportable* copied = reportable.clone(status);
    if (copied == nullptr) {
        detail::reportError(status, detail::kOutOfMemory, kFile, __LINE__);  // unless clone reported
        return;
    }
    auto* entry = static_cast<tEntry*>(_memNewUsingCRT(sizeof(tEntry), 4, nullptr));
    if (entry == nullptr) {
        // The list does not own the clone yet, so it has to be deleted here or it would leak.
        deleteThroughClass(copied);
        detail::reportError(status, detail::kOutOfMemory, kFile, __LINE__);
        return;
    }
    entry->next = nullptr;
    entry->usage = usage;
    entry->reportable = copied;
    // Walks the links rather than the nodes, so an empty list needs no special case. Appending at
    // the end keeps the reportables in the order they were added, at the cost of a walk through
    // the list.
    tEntry** tail = &reportables_;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = entry;
}

void tStatus2Description::removeAllReportables(tStatus2& status) {
    if (status.code < 0) return;
    deleteReportables();
}

std::size_t tStatus2Description::getReportableCount() const {
    std::size_t count = 0;
    for (const tEntry* entry = reportables_; entry != nullptr; entry = entry->next) ++count;
    return count;
}

void tStatus2Description::deleteReportables() {
    while (reportables_ != nullptr) {
        tEntry* entry = reportables_;
        // The node leaves the list before its reportable is deleted, so the list holds no pointer
        // to a node being freed.
        reportables_ = entry->next;
        deleteThroughClass(entry->reportable);
        _memDelete(entry);
    }
}

// Joins the reports with the separator and returns the number of characters stored, without the
// terminator. A null buffer or zero size gives 0 and writes nothing.
std::int32_t tStatus2Description::describeReportables(char* buffer, std::size_t size) const {
    if (buffer == nullptr || size == 0) return 0;
    std::size_t written = 0;
    auto put = [&](char c) {
        // One place stays free for the terminator: a size of 4 takes 3 characters and drops the
        // rest.
        if (written + 1 < size) buffer[written++] = c;
    };
    for (const tEntry* entry = reportables_; entry != nullptr; entry = entry->next) {
        if (entry != reportables_)
            for (const char* c = kEntrySeparator; *c != '\0'; ++c) put(*c);
        nQXVUX100::tStandardString<wchar_t> text;
        // A failure to report stays in this local status; the loop goes on with the next entry.
        tStatus2 local;
        entry->reportable->generateReport(tReportTranslator(entry->usage), text, local);
        for (const wchar_t* c = text.c_str(); *c != 0; ++c)
            put(*c >= 0x20 && *c < 0x7F ? static_cast<char>(*c) : '?');
    }
    buffer[written] = '\0';
    return static_cast<std::int32_t>(written);
}

// The store ----------------------------------------------------------------------------------------

std::int32_t tStatus2::_setCode(tStatus2* status, std::int32_t code, const char* component, const char* file,
                                std::uint32_t line, const tStatus2Description* description) {
    // The new description is built before the old one goes: the texts may point into the old one.
    tStatus2Description* own = description != nullptr ? description->copy() : new tStatus2Description();
    // Without memory for a description the code is still stored below, and only the return value
    // tells of the loss.
    if (own != nullptr) own->setLocation(component, file, line);
    _destroyDescription(status);
    status->code = code;
    status->description = own;
    return own != nullptr ? 0 : detail::kOutOfMemory;
}

void tStatus2::_assign(tStatus2* status, const tStatus2& other) {
    // Assigning a status to itself must stop here, since the next step would destroy the
    // description that is to be copied.
    if (status == &other) return;
    _destroyDescription(status);
    status->code = other.code;
    // If the copy fails, the description stays null while the code is already taken over.
    if (other.description != nullptr) status->description = other.description->copy();
}

void tStatus2::_destroyDescription(tStatus2* status) {
    if (status->description != nullptr) {
        status->description->destroy();
        // Clearing the pointer makes a second call harmless and lets _assign leave it null when
        // there is nothing to copy.
        status->description = nullptr;
    }
}

std::int32_t tStatus2::toString(char* buffer, std::size_t size) const {
    if (buffer == nullptr || size == 0) return 0;
    int n;
    if (description == nullptr) {
        n = std::snprintf(buffer, size, "%d", static_cast<int>(code));
    } else {
        char extra[256];
        description->describe(extra, sizeof extra);
        n = std::snprintf(buffer, size, "%d (%s, %s:%u)%s%s", static_cast<int>(code), description->getComponentName(),
                          description->getFileName(), description->getLineNumber(), extra[0] ? " " : "", extra);
    }
    if (n < 0) return 0;
    // snprintf returns the length it wanted, not what it stored: 20 wanted characters in a buffer
    // of 8 give 7 here.
    return static_cast<std::int32_t>(static_cast<std::size_t>(n) < size ? n : size - 1);
}

}  // namespace nQXHLOG100
