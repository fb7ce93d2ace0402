#include "yqMain/staticInitialisers.h"

#include "broker/classRegistration.h"

// Every initialiser is a global function without argument or result.
#define QX_INITIALISER(function) void function();
// A listed class's line also defines the name it registers under: see classRegistration.h.
#define QX_CLASS_REGISTRATION(ns, cls) \
    void QX_CLASS_REGISTRATION_NAME(ns, cls)(); \
    QX_DEFINE_LISTED_CLASS_NAME(ns, cls)
#include "yqMain/staticInitialiserList.h"
#undef QX_INITIALISER
#undef QX_CLASS_REGISTRATION

const tInitialiser kStaticInitialiserList[] = {
    nullptr,  // start marker
#define QX_INITIALISER(function) &function,
#define QX_CLASS_REGISTRATION(ns, cls) &QX_CLASS_REGISTRATION_NAME(ns, cls),
#include "yqMain/staticInitialiserList.h"
#undef QX_INITIALISER
#undef QX_CLASS_REGISTRATION
    nullptr,  // end marker
};

const std::size_t kStaticInitialiserSlots = sizeof kStaticInitialiserList / sizeof kStaticInitialiserList[0];
