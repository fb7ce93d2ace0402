// The chip library's recursive mutex: a kernel-layer mutex with its owner thread and a nesting
// depth, so the thread that holds it may take it again. Every lock needs one unlock.
#pragma once

#include "qxadub/protons/status/tStatus.h"

#include <qx/wep/wepSync.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

class tADUBMutex {
public:
    // From the kernel heap; null at once when the status holds an error, -52000 when memory is short.
    static void* operator new(std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // -52000 when the kernel mutex cannot be created; nothing is created on a status in error.
    explicit tADUBMutex(nQXVEXOR100::nQXADUBS100::tStatus& status);
    ~tADUBMutex();
    tADUBMutex(const tADUBMutex&) = delete;
    tADUBMutex& operator=(const tADUBMutex&) = delete;

    void lock();
    void unlock();

private:
    nQXWEP_tMutex* mutex_;
    // Null while free; read by threads that do not hold the mutex, hence atomic.
    std::atomic<nQXWEP_tThreadHandle> owner_;
    std::uint32_t depth_;
};

}  // namespace nQXKDX3100
