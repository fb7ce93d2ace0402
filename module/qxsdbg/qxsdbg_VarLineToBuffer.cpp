/*
 * Formats the bare message into the caller's buffer, without prefix or line end.
 */
#include "qxsdbg/qxsdbg_VarLineToBuffer.h"

#include "qxsdbg/qxsdbg.h"

void qxsdbg_VarLineToBuffer::write(const char* format, ...) const {
    if (buffer_ == nullptr || size_ == 0) return;
    va_list arguments;
    va_start(arguments, format);
    qxsdbg_vsnprintf(buffer_, size_, format, arguments);
    va_end(arguments);
}
