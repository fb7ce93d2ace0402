// Registration of broker classes by the module's static initialisers. One line per class, at global
// scope in the class's source file, defines its initialiser:
//
//   QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tAOBankSettings)            // a concrete class
//   QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOR100, iAO_DACSupervisor) // factory and delete refuse
//
// or, for a class that registers in a way of its own, the initialiser is opened with
//
//   QX_CLASS_REGISTRATION_FUNCTION(nVORTZenk, tTopography) {
//       ... registerBrokerClass(..., QX_LISTED_CLASS_NAME(nVORTZenk, tTopography), ...);
//   }
//
// and one line in yqMain/staticInitialiserList.h puts it on the list:
//
//   QX_CLASS_REGISTRATION(nQXVEXOR100, tAOBankSettings)
//
// The class is registered under its qualified name "namespace::class", which only that list line
// defines (QX_LISTED_CLASS_NAME). A registration whose class has no line on the list therefore
// does not link: the linker names the class, as an undefined qxListedClassName_<namespace>_<class>.
// A class listed twice is a multiple definition of that name.
#pragma once

#include "broker/brokerClass.h"

namespace nQXVUX100 {

// Builds the class's registration object in its slot and queues its destruction on the exit list.
// When the broker refuses the registration, or the teardown cannot be queued, the registration is
// undone at once and the failure goes to the load step, so no registration outlives the module.
void registerBrokerClass(tRegistrationSlot& slot, const char* qualifiedName, tFactory factory,
                         tDeleteFunction deleteFunction, void* const* classID);

}  // namespace nQXVUX100

// Name of the initialiser that registers ns::cls.
#define QX_CLASS_REGISTRATION_NAME(ns, cls) qxRegister_##ns##_##cls

// The qualified name of ns::cls as the initialiser list defines it, and its definition (used by the
// list, and by a test's own list of test classes).
#define QX_LISTED_CLASS_NAME(ns, cls) qxListedClassName_##ns##_##cls
#define QX_DEFINE_LISTED_CLASS_NAME(ns, cls) extern const char QX_LISTED_CLASS_NAME(ns, cls)[] = #ns "::" #cls;

// Opens the initialiser of ns::cls; its body registers the class under QX_LISTED_CLASS_NAME(ns, cls).
#define QX_CLASS_REGISTRATION_FUNCTION(ns, cls) \
    extern const char QX_LISTED_CLASS_NAME(ns, cls)[]; \
    void QX_CLASS_REGISTRATION_NAME(ns, cls)()

#define QX_REGISTER_BROKER_CLASS(ns, cls) \
    QX_CLASS_REGISTRATION_FUNCTION(ns, cls) { \
        ::nQXVUX100::registerBrokerClass(ns::cls::___registration, QX_LISTED_CLASS_NAME(ns, cls), \
                                         &::nQXVUX100::newBrokerObject<ns::cls>, &::nQXVUX100::deleteBrokerObject, \
                                         &ns::cls::___classID); \
    }

#define QX_REGISTER_ABSTRACT_BROKER_CLASS(ns, cls) \
    QX_CLASS_REGISTRATION_FUNCTION(ns, cls) { \
        ::nQXVUX100::registerBrokerClass(ns::cls::___registration, QX_LISTED_CLASS_NAME(ns, cls), \
                                         &::nQXVUX100::refuseAbstractInstance, &::nQXVUX100::refuseAbstractDelete, \
                                         &ns::cls::___classID); \
    }
