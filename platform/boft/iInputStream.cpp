#include <qx/boft/iInputStream.h>

namespace nQXBOFT100 {

void* iInputStream::___classID = nullptr;
void* iTimeStampSink::___classID = nullptr;

}  // namespace nQXBOFT100
