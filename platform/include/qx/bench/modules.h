// Test-facing side of module registration: the registered records, the package event log, and a
// registration status forced by the test. The module never includes this header.
#pragma once

#include <qx/dub/module.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxbench {

// The next libRegisterModuleWithQXDUB reports this code first: an error makes the registration
// fail at once (nothing kept, no load event); a warning is reported and the registration goes on.
void forceNextRegistrationStatus(std::int32_t code);

// Records registered now, oldest first.
std::vector<const _tLibLinuxModuleInfo*> registeredModules();

struct tModuleEvent {
    std::int32_t event;
    std::string fileName;
    std::string buildText;
    std::string componentName;
    std::int32_t (*callback)(std::int32_t);
};
// The package events logged since the last take, oldest first.
std::vector<tModuleEvent> takeModuleEventLog();
// When on, every logged package event is also printed as one line on standard output.
void setModuleEventEcho(bool on);

}  // namespace qxbench
