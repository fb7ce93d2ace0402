// Entries of the kernel module: the platform's wrapper calls init at load and cleanup at unload.
#pragma once

extern "C" {
// Logs the load event, registers the module with the platform (which sends event 0) and returns
// 0, -12 when registration ran out of memory, or -19 for any other error.
int nQXDUB100_cwepcbInitModule(void* firstArgument, void* secondArgument);
// Unregisters the module (which sends event 1) and logs the unload event.
void nQXDUB100_cwepcbCleanupModule(void);
}
