// Object broker: a class handle, found by qualified class name.
#pragma once

#include <qx/vux/tObject.h>

namespace nQXVUX100 {

class tClassImplementation;

// A handle on a registered class. Built from a name, it reports kClassNotRegistered when no class
// of that name is registered. It creates instances through the class's factory and deletes them
// through its delete function.
class tClass {
public:
    tClass(const char* qualifiedName, std::int32_t& status);

    // Null at once when the status holds an error; otherwise the factory's instance, with this
    // class recorded in it.
    tObject* newInstance(std::int32_t& status) const;
    // Runs the class's delete function on a non-null object; the status is passed through.
    void deleteInstance(tObject* object, std::int32_t& status) const;

    // The registered name ("" for a handle that found nothing) and class identity (or null).
    const char* getName() const;
    void* const* getClassID() const;

protected:
    explicit tClass(tClassImplementation* implementation) : implementation_(implementation) {}

private:
    tClassImplementation* implementation_;
};

}  // namespace nQXVUX100
