// Memory and string primitives and the formatters, over the C library.
#include <qx/wep/wepRuntime.h>

#include <cstdio>
#include <cstring>

extern "C" {

// A zero byte count returns destination untouched, so an empty copy may carry null pointers, which
// memcpy itself does not permit. The ranges must not overlap; nQXWEP180_memMove takes those that
// do.
void* nQXWEP180_memCpy(void* destination, const void* source, std::size_t bytes) {
    return bytes != 0 ? std::memcpy(destination, source, bytes) : destination;
}

void* nQXWEP180_memMove(void* destination, const void* source, std::size_t bytes) {
    return bytes != 0 ? std::memmove(destination, source, bytes) : destination;
}

void* nQXWEP240_memSet(void* destination, std::int32_t value, std::size_t bytes) {
    return bytes != 0 ? std::memset(destination, value, bytes) : destination;
}

// Null on either side is replaced before the call, because strcmp needs two valid strings. Only
// the sign of the result has a meaning.
std::int32_t nQXWEP250_strCmp(const char* left, const char* right) {
    return std::strcmp(left != nullptr ? left : "", right != nullptr ? right : "");
}

std::size_t nQXWEP250_strLen(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

std::int32_t nQXWEP100_vsprintf(char* buffer, const char* format, va_list arguments) {
    if (buffer == nullptr || format == nullptr) return -1;
    return std::vsprintf(buffer, format, arguments);
}

std::int32_t nQXWEP100_vsnPrintf(char* buffer, std::size_t size, const char* format, va_list arguments) {
    if (buffer == nullptr || size == 0 || format == nullptr) return -1;
    const int length = std::vsnprintf(buffer, size, format, arguments);
    // vsnprintf returns the length the whole text needs, so a result of size or more means it was
    // cut. With size 8, seven characters return 7 and eight return -1.
    return length >= 0 && static_cast<std::size_t>(length) < size ? length : -1;
}
}
