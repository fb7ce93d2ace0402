/*
 * Runs an iThread on a named kernel thread and keeps track of it until it is joined. Start fills a
 * context and a thread record inside the controller; the kernel thread enters through entry, which
 * calls the body stored in that context. The iThread is neither copied nor deleted, so its owner
 * must keep it alive until join returns.
 */
#include "qxadub/protons/thread/tThreadController.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/thread/tThreadController");
constexpr nQXQuarl000::tReportSource kKernelSource("qxadub/quarks/thread");

}  // namespace

tThreadController::tThreadController() : context_{0, nullptr, nullptr}, record_{}, running_(false), started_(false) {}

tThreadController::~tThreadController() {
    // A thread left running would run on in freed memory, and past the module's unload.
    join();
    context_.identifier = 0;
    started_ = false;
}

void tThreadController::start(iThread* thread, std::int32_t, const char* name, nQXADUBS100::tStatus& status) {
    // The flag is cleared by join and not by the thread itself, so a controller whose body has
    // already returned still needs a join before the next start.
    if (running_) {
        kSource.report(status, nStatusCode::kALThreadRunning, 56);
        return;
    }
    if (started_) context_.identifier = 0;
    started_ = running_ = false;
    // A status that is already fatal starts nothing, but the previous thread's identifier and
    // flags have been reset by then.
    if (status.isFatal()) return;

    context_.thread = thread;
    // The context must be complete before the thread is created, as the new thread may read it at
    // once.
    context_.body = &tThreadController::runBody;
    record_ = nQXWEP_tThreadRecord{};
    record_.entry = &tThreadController::entry;
    record_.context = &context_;
    if (nQXWEP250_createNamedThread(&record_, name) < 0)
        kKernelSource.report(status, nStatusCode::kALKernelFailed, 677);
    else context_.identifier = record_.identifier;
    // The status was not fatal above, so a fatal one here means that creation failed and there is
    // nothing to join.
    started_ = running_ = !status.isFatal();
}

void tThreadController::start(iThread* thread, std::int32_t priority, nQXADUBS100::tStatus& status) {
    start(thread, priority, kDefaultName, status);
}

void tThreadController::start(iThread* thread, nQXADUBS100::tStatus& status) {
    start(thread, 0, kDefaultName, status);
}

void tThreadController::join() {
    if (started_ && running_) nQXWEP200_joinThread(&record_);
    // started_ stays set, which tells the next start to clear the old identifier; until then
    // getThreadID still returns it.
    running_ = false;
}

void tThreadController::describe(iPrinter& printer, const tThreadController& controller) {
    if (controller.running_)
        printer.print("%stThreadController(0x%p) is running at %d(%s) with ID 0x%p%s", printer.prefix,
                      static_cast<const void*>(&controller), 0, "[priority unavailable on this OS]",
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(controller.context_.identifier)),
                      printer.suffix);
    else
        printer.print("%stThreadController(0x%p) is not running%s", printer.prefix,
                      static_cast<const void*>(&controller), printer.suffix);
}

std::int32_t tThreadController::entry(void* context) {
    const auto& start = *static_cast<const tContext*>(context);
    start.body(start.thread);
    return 0;
}

void tThreadController::runBody(iThread* thread) { thread->run(); }

}  // namespace nQXVEXOR100::nQXADUB000
