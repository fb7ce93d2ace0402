#include "testClasses.h"

#include "broker/classRegistration.h"

QX_REGISTER_BROKER_CLASS(nQXTEST100, tSquare)
QX_REGISTER_BROKER_CLASS(nQXTEST100, tCircle)
QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXTEST100, tAbstractShape)

// The test's own list defines the names its classes register under, as the module's list does.
QX_DEFINE_LISTED_CLASS_NAME(nQXTEST100, tSquare)
QX_DEFINE_LISTED_CLASS_NAME(nQXTEST100, tCircle)
QX_DEFINE_LISTED_CLASS_NAME(nQXTEST100, tAbstractShape)

namespace nQXTEST100 {
const tInitialiser kTestClassRegistrations[kTestClassCount] = {
    &QX_CLASS_REGISTRATION_NAME(nQXTEST100, tSquare),
    &QX_CLASS_REGISTRATION_NAME(nQXTEST100, tCircle),
    &QX_CLASS_REGISTRATION_NAME(nQXTEST100, tAbstractShape),
};
}  // namespace nQXTEST100
