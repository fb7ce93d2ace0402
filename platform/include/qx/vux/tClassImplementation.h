// Object broker: the registration of one class, alive as long as the class can be created by name.
#pragma once

#include <qx/vux/tClass.h>

namespace nQXVUX100 {

// Registers the class under its qualified name on construction (the name is copied) and
// unregisters it on destruction. Construction reports nothing, so the outcome is asked for with
// getRegistrationStatus: 0 registered; -50352 when the class table had no memory for the entry;
// kClassNameTaken when the name is registered already; -50150 for an empty name, a null factory or
// a null delete function. A registration that failed leaves the table as it was.
//
// A library keeps classes of its own objects in the unlisted form: they create and delete instances
// like any class but are never registered, so no one finds them by name. That form allocates nothing
// and keeps the given name as it is (a constant text).
class tClassImplementation : public tClass {
public:
    enum tUnlisted { kUnlisted };

    tClassImplementation(const char* qualifiedName, tFactory factory, tDeleteFunction deleteFunction,
                         void* const* classID);
    tClassImplementation(tUnlisted, const char* name, tFactory factory, tDeleteFunction deleteFunction,
                         void* const* classID);
    ~tClassImplementation();
    tClassImplementation(const tClassImplementation&) = delete;
    tClassImplementation& operator=(const tClassImplementation&) = delete;

    std::int32_t getRegistrationStatus() const { return registrationStatus_; }

private:
    friend class tClass;

    tFactory factory_;
    tDeleteFunction deleteFunction_;
    void* const* classID_;
    const char* name_;  // the table's copy; "" when not registered; the given text when unlisted
    std::int32_t registrationStatus_;
    bool listed_;
};

}  // namespace nQXVUX100
