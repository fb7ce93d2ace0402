// Holds a recursive mutex for the guard's scope: taken at construction, given back at destruction.
#pragma once

namespace nQXVEXOR100::nQXADUB000 {

template <typename tMutex> class tAutoLock {
public:
    explicit tAutoLock(tMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~tAutoLock() { mutex_.unlock(); }
    tAutoLock(const tAutoLock&) = delete;
    tAutoLock& operator=(const tAutoLock&) = delete;

private:
    tMutex& mutex_;
};

}  // namespace nQXVEXOR100::nQXADUB000
