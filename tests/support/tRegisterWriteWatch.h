// A watch on one register of a virtual board, also one the board already hooks: a region over the
// register's bytes stands in front of the register file (the newer region answers first), hands every
// access on to the file as it came, and calls the test's function after each write the file took.
// The kernel layer logs the access before it reaches any region, so the access log stays as it was.
#pragma once

#include <qx/bench/testbench.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace qxtest {

class tRegisterWriteWatch : public qxbench::iRegionHandler {
public:
    using tOnWrite = std::function<void(std::uint64_t value)>;

    tRegisterWriteWatch(qxbench::tRegisterFile& file, std::uint64_t offset, std::uint8_t width, tOnWrite onWrite)
        : file_(file), offset_(offset), onWrite_(std::move(onWrite)),
          token_(qxbench::registerRegion(static_cast<char*>(file.base()) + offset, width, this, "watched register")) {
    }
    ~tRegisterWriteWatch() override { qxbench::unregisterRegion(token_); }
    tRegisterWriteWatch(const tRegisterWriteWatch&) = delete;
    tRegisterWriteWatch& operator=(const tRegisterWriteWatch&) = delete;

    std::uint64_t read(std::uint64_t offset, std::uint8_t width) override {
        return file_.read(offset_ + offset, width);
    }
    void write(std::uint64_t offset, std::uint8_t width, std::uint64_t value) override {
        file_.write(offset_ + offset, width, value);
        onWrite_(value);
    }

private:
    qxbench::tRegisterFile& file_;
    std::uint64_t offset_;
    tOnWrite onWrite_;
    std::uint64_t token_;
};

}  // namespace qxtest
