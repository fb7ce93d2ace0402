/*
 * Prints a message through the prefix printer, with this object as the record.
 */
#include "qxsdbg/qxsdbg_VarLine.h"

#include "qxsdbg/qxsdbg.h"

void qxsdbg_VarLine::write(const char* format, ...) const {
    va_list arguments;
    va_start(arguments, format);
    qxsdbg_vprintfWithPrefix(this, format, arguments);
    va_end(arguments);
}
