// Status and trace library: the status object passed to almost every operation, and its store.
#pragma once

#include <qx/brun/tUsageType.h>
#include <qx/vux/tObject.h>

#include <cstddef>
#include <cstdint>

namespace nQXHLOG100 {

class iVariantReportable;
class tStatus2;

// What a report carries besides its code: where it was raised, and the reportable values a caller
// added, each under a usage type. Every status owns its own copy; the store makes it with copy()
// and frees it with destroy(). A description is a broker object of the library's own class.
class tStatus2Description : public virtual nQXVUX100::tObject {
public:
    static constexpr std::size_t kComponentCapacity = 32;
    static constexpr std::size_t kFileCapacity = 128;

    static void* ___classID;

    // The virtual members are defined here, not in the library, so that the class has no key function:
    // code built with run-time type information can then derive from it.
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : tObject::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t& status) const override { return classOf(*this, status); }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    tStatus2Description();
    ~tStatus2Description() override { deleteReportables(); }

    // A heap copy through the platform allocator, or null when memory is short.
    virtual tStatus2Description* clone() const { return new tStatus2Description(*this); }
    // The copy a status keeps: clone(), or null when memory was short for it or for the copy of one
    // of its reportables.
    tStatus2Description* copy() const;
    // Frees a heap description made by clone() or by the store.
    void destroy();

    void setLocation(const char* component, const char* file, std::uint32_t line);
    const char* getComponentName() const { return component_; }
    const char* getFileName() const { return file_; }
    std::uint32_t getLineNumber() const { return line_; }

    // Adds a copy of the reportable under the usage type. Returns at once when the status holds an
    // error; a copy that cannot be made reports into the status, and the description stays as it was.
    void addReportable(nQXBRUN100::tUsageType usage, const iVariantReportable& reportable, tStatus2& status);
    // Deletes every reportable; returns at once when the status holds an error.
    void removeAllReportables(tStatus2& status);
    std::size_t getReportableCount() const;

    // Text of everything the description holds beyond its location: the report of each reportable,
    // in the order they were added, separated by "; " (characters outside printable ASCII become
    // '?'). Returns the characters written.
    virtual std::int32_t describe(char* buffer, std::size_t size) const { return describeReportables(buffer, size); }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;

protected:
    // Copies the location and the reportables; when a reportable cannot be copied, copy() refuses
    // the result.
    tStatus2Description(const tStatus2Description& other);
    tStatus2Description& operator=(const tStatus2Description&) = delete;

    std::int32_t describeReportables(char* buffer, std::size_t size) const;

private:
    struct tEntry;

    static nQXVUX100::tClass* classOf(const tStatus2Description& description, std::int32_t& status);
    void deleteReportables();

    char component_[kComponentCapacity];
    char file_[kFileCapacity];
    std::uint32_t line_;
    tEntry* reportables_;  // in the order added
    bool complete_;        // false when a copy missed a reportable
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

    inline std::int32_t setCode(std::int32_t newCode, const char* component, const char* file, std::uint32_t line);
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

    // Readable text "code (component, file:line) <what the description describes>"; returns the
    // characters written.
    std::int32_t toString(char* buffer, std::size_t size) const;

    tStatus2Description* description;
    std::int32_t code;
};

}  // namespace nQXHLOG100
