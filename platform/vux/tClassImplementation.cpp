/*
 * Enters a class in the broker's table on construction and takes it out on destruction, unless it
 * is built as unlisted.
 */
#include "classTable.h"

#include "../statusCodes.h"

#include <qx/vux/tClassImplementation.h>

namespace nQXVUX100 {

tClassImplementation::tClassImplementation(const char* qualifiedName, tFactory factory,
                                           tDeleteFunction deleteFunction, void* const* classID)
    : tClass(this), factory_(factory), deleteFunction_(deleteFunction), classID_(classID), name_(""),
      registrationStatus_(0), listed_(false) {
    if (qualifiedName == nullptr || qualifiedName[0] == '\0' || factory == nullptr || deleteFunction == nullptr) {
        registrationStatus_ = qxstatus::kInvalidArgument;
        return;
    }
    registrationStatus_ = detail::addClass(this, qualifiedName, &name_);
    // Remembers that the table entry belongs to this object. If the name was taken, the destructor
    // thus leaves the table alone.
    listed_ = registrationStatus_ == 0;
}

// Keeps the given name pointer without copying the text, so the string must live as long as this
// object.
tClassImplementation::tClassImplementation(tUnlisted, const char* name, tFactory factory,
                                           tDeleteFunction deleteFunction, void* const* classID)
    : tClass(this), factory_(factory), deleteFunction_(deleteFunction), classID_(classID),
      name_(name != nullptr ? name : ""), registrationStatus_(0), listed_(false) {}

tClassImplementation::~tClassImplementation() {
    if (listed_) detail::removeClass(this);
}

}  // namespace nQXVUX100
