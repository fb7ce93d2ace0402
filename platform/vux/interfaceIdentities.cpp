/*
 * Defines the static class identity slots of the three cloning and externalizing interfaces,
 * initially null.
 */
#include <qx/vux/iCloneable.h>
#include <qx/vux/iCloneableExternalizable.h>
#include <qx/vux/iExternalizable.h>

namespace nQXVUX100 {

void* iCloneable::___classID = nullptr;
void* iExternalizable::___classID = nullptr;
void* iCloneableExternalizable::___classID = nullptr;

}  // namespace nQXVUX100
