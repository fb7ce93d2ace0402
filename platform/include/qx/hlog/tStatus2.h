// Status and trace library: the status object passed to almost every operation, and its store.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXHLOG100 {

// What a report carries besides its code: where it was raised, and whatever a caller added.
// Every status owns its own copy; copies are made with clone() and freed with destroy().
class tStatus2Description {
public:
    static constexpr std::size_t kComponentCapacity = 32;
    static constexpr std::size_t kFileCapacity = 128;

    // The virtual members are defined here, not in the library, so that the class has no key function:
    // code built with run-time type information (the tests) can then derive from it.
    tStatus2Description();
    virtual ~tStatus2Description() = default;

    // A heap copy through the platform allocator, or null when memory is short.
    virtual tStatus2Description* clone() const { return new tStatus2Description(*this); }
    // Frees a heap description made by clone() or by the store.
    void destroy();

    void setLocation(const char* component, const char* file, std::uint32_t line);
    const char* getComponentName() const { return component_; }
    const char* getFileName() const { return file_; }
    std::uint32_t getLineNumber() const { return line_; }

    // Text of everything the description holds beyond its location (empty here).
    virtual std::int32_t describe(char* buffer, std::size_t size) const {
        if (size != 0) buffer[0] = '\0';
        return 0;
    }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;

protected:
    tStatus2Description(const tStatus2Description& other);
    tStatus2Description& operator=(const tStatus2Description&) = delete;

private:
    char component_[kComponentCapacity];
    char file_[kFileCapacity];
    std::uint32_t line_;
};

// {owned description, code}: negative codes are errors, positive warnings, 0 success.
// The merge-rule members (setCode, setCodeAndDescription, assign, clear) are defined inline by the
// module that uses the status; the store, _assign and toString live here.
class tStatus2 {
public:
    tStatus2() : description(nullptr), code(0) {}
    ~tStatus2() { _destroyDescription(this); }
    tStatus2(const tStatus2&) = delete;
    tStatus2& operator=(const tStatus2&) = delete;

    inline std::int32_t setCode(std::int32_t newCode, const char* component, const char* file,
                                std::uint32_t line);
    inline std::int32_t setCodeAndDescription(std::int32_t newCode, const tStatus2Description* newDescription,
                                              const char* component, const char* file, std::uint32_t line);
    inline tStatus2& assign(const tStatus2& other);
    inline tStatus2& clear();

    std::int32_t getCode() const { return code; }
    bool isFatal() const { return code < 0; }
    bool isNotFatal() const { return code >= 0; }
    bool isWarning() const { return code > 0; }
    bool isSuccess() const { return code == 0; }

    // The store: sets the code and a fresh description of (component, file, line), copying what the
    // given description holds. Returns 0, or -50352 when the description could not be allocated (the
    // code is stored all the same).
    static std::int32_t _setCode(tStatus2* status, std::int32_t code, const char* component, const char* file,
                                 std::uint32_t line, const tStatus2Description* description);
    // Copies code and description of another status.
    static void _assign(tStatus2* status, const tStatus2& other);
    static void _destroyDescription(tStatus2* status);

    // Readable text "code (component, file:line)"; returns the characters written.
    std::int32_t toString(char* buffer, std::size_t size) const;

    tStatus2Description* description;
    std::int32_t code;
};

}  // namespace nQXHLOG100
