// Platform layer: module registration and the package event log.
#pragma once

#include <cstdint>

// The record a module registers: its two module arguments, handed on unchanged, and the event
// callback that the platform calls with 0 on load and 1 on unload. Kept from registration to
// unregistration.
struct _tLibLinuxModuleInfo {
    void* firstArgument;
    void* secondArgument;
    std::int32_t (*eventCallback)(std::int32_t event);
};

// Keeps the record and calls its callback with 0 (load). Returns at once when *status holds an
// error. Reports -50352 when the registry is out of memory, -50004 for a null record or callback,
// -50150 for a record already registered. A load event that answers an error is undone: the
// record is dropped and the error is reported here.
void libRegisterModuleWithQXDUB(_tLibLinuxModuleInfo* record, std::int32_t* status);

// Calls the callback of a registered record with 1 (unload) and drops the record; -50150 when
// the record is not registered (nothing is called then).
void libUnregisterModuleWithQXDUB(_tLibLinuxModuleInfo* record, std::int32_t* status);

// Records a load (0) or unload (1) event of a module package.
void pkgModulePackageEventLog(std::int32_t event, const char* fileName, const char* buildText,
                              const char* componentName, std::int32_t (*callback)(std::int32_t));
