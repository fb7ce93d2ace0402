// Resource library: the parameter blocks of control operations. A block is a run of bytes read or
// written from its start, value after value, each value little-endian in its own width (2, 4 or 8
// bytes). A read or write that runs past the end of the block changes nothing, returns 0 and
// reports kParameterBlockEnd; every access does nothing (a read returns 0) when the status holds an
// error.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEN100 {

// A read or write beyond the end of a parameter block.
inline constexpr std::int32_t kParameterBlockEnd = -88800;

class iControlParameterBlock {
public:
    virtual ~iControlParameterBlock() = default;

    virtual std::int16_t readI16(std::int32_t& status) = 0;
    virtual std::uint16_t readU16(std::int32_t& status) = 0;
    virtual std::int32_t readI32(std::int32_t& status) = 0;
    virtual std::uint32_t readU32(std::int32_t& status) = 0;
    virtual std::int64_t readI64(std::int32_t& status) = 0;
    virtual std::uint64_t readU64(std::int32_t& status) = 0;

    virtual void writeI16(std::int16_t value, std::int32_t& status) = 0;
    virtual void writeU16(std::uint16_t value, std::int32_t& status) = 0;
    virtual void writeI32(std::int32_t value, std::int32_t& status) = 0;
    virtual void writeU32(std::uint32_t value, std::int32_t& status) = 0;
    virtual void writeI64(std::int64_t value, std::int32_t& status) = 0;
    virtual void writeU64(std::uint64_t value, std::int32_t& status) = 0;

    virtual std::uint8_t* getData() = 0;
    virtual std::size_t getSize() const = 0;
};

// A block over bytes the caller owns, with one position shared by reads and writes.
class tControlParameterBlock : public iControlParameterBlock {
public:
    tControlParameterBlock(std::uint8_t* data, std::size_t size) : data_(data), size_(size), position_(0) {}

    std::int16_t readI16(std::int32_t& status) override {
        return static_cast<std::int16_t>(read<std::uint16_t>(status));
    }
    std::uint16_t readU16(std::int32_t& status) override { return read<std::uint16_t>(status); }
    std::int32_t readI32(std::int32_t& status) override {
        return static_cast<std::int32_t>(read<std::uint32_t>(status));
    }
    std::uint32_t readU32(std::int32_t& status) override { return read<std::uint32_t>(status); }
    std::int64_t readI64(std::int32_t& status) override {
        return static_cast<std::int64_t>(read<std::uint64_t>(status));
    }
    std::uint64_t readU64(std::int32_t& status) override { return read<std::uint64_t>(status); }

    void writeI16(std::int16_t value, std::int32_t& status) override {
        write(static_cast<std::uint16_t>(value), status);
    }
    void writeU16(std::uint16_t value, std::int32_t& status) override { write(value, status); }
    void writeI32(std::int32_t value, std::int32_t& status) override {
        write(static_cast<std::uint32_t>(value), status);
    }
    void writeU32(std::uint32_t value, std::int32_t& status) override { write(value, status); }
    void writeI64(std::int64_t value, std::int32_t& status) override {
        write(static_cast<std::uint64_t>(value), status);
    }
    void writeU64(std::uint64_t value, std::int32_t& status) override { write(value, status); }

    std::uint8_t* getData() override { return data_; }
    std::size_t getSize() const override { return size_; }
    std::size_t getPosition() const { return position_; }

private:
    // One value of the type's width at the position (std::uint16_t, std::uint32_t or std::uint64_t).
    template <typename tValue> tValue read(std::int32_t& status);
    template <typename tValue> void write(tValue value, std::int32_t& status);

    std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_;
};

}  // namespace nQXVEN100
