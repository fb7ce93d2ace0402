/*
 * Looks up a registered class by name and forwards creation, deletion, name and identity to its
 * implementation. When the lookup fails the object stays empty: creating or deleting through it
 * reports kClassNotRegistered, and the name is an empty string.
 */
#include "classTable.h"

#include <qx/vux/tClassImplementation.h>

namespace nQXVUX100 {

tClass::tClass(const char* qualifiedName, std::int32_t& status) : implementation_(nullptr) {
    if (status < 0) return;
    implementation_ = detail::findClass(qualifiedName);
    if (implementation_ == nullptr) status = kClassNotRegistered;
}

tObject* tClass::newInstance(std::int32_t& status) const {
    if (status < 0) return nullptr;
    if (implementation_ == nullptr) {
        status = kClassNotRegistered;
        return nullptr;
    }
    tObject* object = implementation_->factory_(status);
    // Records the class in the new object, so that detail::classOf later returns it instead of a
    // default.
    if (object != nullptr) *object->getTObjectClass(status) = implementation_;
    return object;
}

void tClass::deleteInstance(tObject* object, std::int32_t& status) const {
    if (object == nullptr) return;
    if (implementation_ == nullptr) {
        // An error that is already in the status is kept.
        if (status >= 0) status = kClassNotRegistered;
        return;
    }
    implementation_->deleteFunction_(object, status);
}

const char* tClass::getName() const { return implementation_ != nullptr ? implementation_->name_ : ""; }

void* const* tClass::getClassID() const { return implementation_ != nullptr ? implementation_->classID_ : nullptr; }

}  // namespace nQXVUX100
