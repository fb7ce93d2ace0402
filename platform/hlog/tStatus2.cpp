#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace nQXHLOG100 {
namespace {
constexpr std::int32_t kOutOfMemory = -50352;

void copyText(char* destination, std::size_t capacity, const char* text) {
    if (text == nullptr) text = "";
    std::size_t n = std::strlen(text);
    if (n >= capacity) n = capacity - 1;
    std::memcpy(destination, text, n);
    destination[n] = '\0';
}
}  // namespace

tStatus2Description::tStatus2Description() : component_{}, file_{}, line_(0) {}
tStatus2Description::tStatus2Description(const tStatus2Description& other) : line_(other.line_) {
    std::memcpy(component_, other.component_, sizeof component_);
    std::memcpy(file_, other.file_, sizeof file_);
}

void* tStatus2Description::operator new(std::size_t size) noexcept { return _memNewUsingCRT(size, 4, nullptr); }
void tStatus2Description::operator delete(void* memory) noexcept { _memDelete(memory); }

void tStatus2Description::destroy() { delete this; }

void tStatus2Description::setLocation(const char* component, const char* file, std::uint32_t line) {
    copyText(component_, sizeof component_, component);
    copyText(file_, sizeof file_, file);
    line_ = line;
}

std::int32_t tStatus2::_setCode(tStatus2* status, std::int32_t code, const char* component, const char* file,
                                std::uint32_t line, const tStatus2Description* description) {
    // The new description is built before the old one goes: the texts may point into the old one.
    tStatus2Description* own = description != nullptr ? description->clone() : new tStatus2Description();
    if (own != nullptr) own->setLocation(component, file, line);
    _destroyDescription(status);
    status->code = code;
    status->description = own;
    return own != nullptr ? 0 : kOutOfMemory;
}

void tStatus2::_assign(tStatus2* status, const tStatus2& other) {
    if (status == &other) return;
    _destroyDescription(status);
    status->code = other.code;
    if (other.description != nullptr) status->description = other.description->clone();
}

void tStatus2::_destroyDescription(tStatus2* status) {
    if (status->description != nullptr) {
        status->description->destroy();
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
        n = std::snprintf(buffer, size, "%d (%s, %s:%u)%s%s", static_cast<int>(code),
                          description->getComponentName(), description->getFileName(),
                          description->getLineNumber(), extra[0] ? " " : "", extra);
    }
    if (n < 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::size_t>(n) < size ? n : size - 1);
}

}  // namespace nQXHLOG100
