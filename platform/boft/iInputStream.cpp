/*
 * Defines the static ___classID pointers of three stream interfaces, all initially null.
 */
#include <qx/boft/iInputStream.h>
#include <qx/boft/iOutputStream.h>

namespace nQXBOFT100 {

void* iInputStream::___classID = nullptr;
void* iOutputStream::___classID = nullptr;
void* iTimeStampSink::___classID = nullptr;

}  // namespace nQXBOFT100
