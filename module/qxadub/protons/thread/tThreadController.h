// Starts one named kernel thread that runs an iThread, and joins it. A controller joins a thread it
// started before it is destroyed, so the thread never outlives it.
#pragma once

#include "qxadub/protons/iPrinter.h"
#include "qxadub/protons/status/tStatus.h"
#include "qxadub/protons/thread/iThread.h"

#include <qx/wep/wepThread.h>

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tThreadController {
public:
    // Name of threads started without one.
    static constexpr const char kDefaultName[] = "qxvexork";

    tThreadController();
    virtual ~tThreadController();
    tThreadController(const tThreadController&) = delete;
    tThreadController& operator=(const tThreadController&) = delete;

    // -52016 while a started thread has not been joined; -52008 when the kernel layer cannot start
    // one. The priority is not used.
    void start(iThread* thread, std::int32_t priority, const char* name, nQXADUBS100::tStatus& status);
    void start(iThread* thread, std::int32_t priority, nQXADUBS100::tStatus& status);
    void start(iThread* thread, nQXADUBS100::tStatus& status);
    // Waits until the started thread has returned from its body; does nothing when none runs.
    void join();

    bool isRunning() const { return running_; }
    std::uint64_t getThreadID() const { return context_.identifier; }

    static void describe(iPrinter& printer, const tThreadController& controller);

private:
    // What the kernel thread's entry receives.
    struct tContext {
        std::uint64_t identifier;  // the started thread's, 0 when none
        iThread* thread;
        void (*body)(iThread* thread);
    };

    static std::int32_t entry(void* context);
    static void runBody(iThread* thread);

    tContext context_;
    nQXWEP_tThreadRecord record_;
    bool running_;
    bool started_;
};

}  // namespace nQXVEXOR100::nQXADUB000
