// The framework's side of the resource library, as tests play it: a resource manager that logs every
// call before handing it to the library's manager, a supervisor owner and an event sink that log
// what reaches them (the sink also checks that every acquire was released), and a supervisor map.
// Without the test framework, so that the demo plays the framework with the same objects.
//
//     qxtest::tRecordingResourceManager manager;   // getResourceManager answers it while it lives
//     qxtest::tCheckingSink sink;
//     qxtest::tRecordingOwner owner(&sink);
//     ... supervisor.initialize(&settings, &owner, status); supervisor.reserve(status); ...
//     EXPECT_EQ(manager.calls(), (std::vector<std::string>{"reserve AIScanningFrontEnd/0 owner"}));
#pragma once

#include <qx/bench/resources.h>
#include <qx/bench/testbench.h>
#include <qx/ven/iPrimitiveSupervisor.h>
#include <qx/ven/iPrimitiveSupervisorMap.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/iSoftwareEventSink.h>
#include <qx/ven/iSupervisorOwner.h>
#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qxtest {

// "Name/number" for a general identifier, "device" for a GUID identifier, else "identifier".
inline std::string describeIdentifier(const nQXVEN100::iResourceIdentifier& identifier) {
    if (const void* general = identifier.___TEXHUNDynamicCast(&nQXVEN100::tGeneralIdentifier::___classID)) {
        const auto* g = static_cast<const nQXVEN100::tGeneralIdentifier*>(general);
        return std::string(g->getName(), g->getNameLength()) + "/" + std::to_string(g->getNumber());
    }
    if (identifier.___TEXHUNDynamicCast(&nQXVEN100::tGUIDIdentifier::___classID) != nullptr) return "device";
    return "identifier";
}

// Stands in for the library's manager while it lives (getResourceManager answers it) and logs each
// call as "<operation> <identifier> <owner>", owner being "owner" or "none"; a call that ends with an
// error adds " -> <code>". Everything goes on to the library's manager, except a reserve while
// refuseReserve holds an error code (that one reports the code and answers null) and a registration
// while refuseRegister holds one (reported, nothing registered).
class tRecordingResourceManager : public nQXVEN100::iResourceManager {
public:
    tRecordingResourceManager() : library_(qxbench::libraryResourceManager()) { qxbench::setResourceManager(this); }
    ~tRecordingResourceManager() override { qxbench::setResourceManager(nullptr); }
    tRecordingResourceManager(const tRecordingResourceManager&) = delete;
    tRecordingResourceManager& operator=(const tRecordingResourceManager&) = delete;

    void registerResource(const nQXVEN100::iResourceIdentifier& identifier, nQXVEN100::iLeafResourcePool* pool,
                          nQXHLOG100::tStatus2& status) override {
        if (refuseRegister < 0 && status.isNotFatal())
            nQXHLOG100::tStatus2::_setCode(&status, refuseRegister, "ven", "test/refusal", 1, nullptr);
        else library_.registerResource(identifier, pool, status);
        log("register", identifier, nullptr, false, status);
    }
    void unregisterResource(const nQXVEN100::iResourceIdentifier& identifier, nQXHLOG100::tStatus2& status,
                            std::uint32_t flags) override {
        library_.unregisterResource(identifier, status, flags);
        log("unregister", identifier, nullptr, false, status);
    }
    nQXVEN100::iLeafResourcePool* reserve(const nQXVEN100::iResourceIdentifier& identifier,
                                          nQXVEN100::iSupervisorOwner* owner, nQXHLOG100::tStatus2& status) override {
        nQXVEN100::iLeafResourcePool* pool = nullptr;
        if (refuseReserve < 0 && status.isNotFatal())
            nQXHLOG100::tStatus2::_setCode(&status, refuseReserve, "ven", "test/refusal", 1, nullptr);
        else pool = library_.reserve(identifier, owner, status);
        log("reserve", identifier, owner, true, status);
        return pool;
    }
    void release(const nQXVEN100::iResourceIdentifier& identifier, nQXVEN100::iSupervisorOwner* owner,
                 nQXHLOG100::tStatus2& status) override {
        library_.release(identifier, owner, status);
        log("release", identifier, owner, true, status);
    }

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }
    void clearCalls() {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.clear();
    }

    // An error code every reserve, or every registration, reports from now on instead of going on to
    // the library (0: none).
    std::int32_t refuseReserve = 0;
    std::int32_t refuseRegister = 0;

private:
    void log(const char* operation, const nQXVEN100::iResourceIdentifier& identifier,
             nQXVEN100::iSupervisorOwner* owner, bool withOwner, const nQXHLOG100::tStatus2& status) {
        std::string line = std::string(operation) + " " + describeIdentifier(identifier);
        if (withOwner) line += owner != nullptr ? " owner" : " none";
        if (status.isFatal()) line += " -> " + std::to_string(status.code);
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(line);
    }

    nQXVEN100::iResourceManager& library_;
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

// The software-event sink a supervisor owner hands out: a broker-like object that casts to
// iSoftwareEventSink, logs "event isDone", "event status <code>", "acquire <n>", "release <n>" and,
// when destroyed, records a platform failure if its users were not all released (unless allowed):
// the test or the demo that destroyed it fails.
class tCheckingSink : public nQXVEN110::tSoftwareEventSink, public virtual nQXVUX100::tObject {
public:
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        if (classID == &nQXVEN110::iSoftwareEventSink::___classID)
            return static_cast<nQXVEN110::iSoftwareEventSink*>(this);
        return tObject::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        if (classID == &nQXVEN110::iSoftwareEventSink::___classID)
            return static_cast<const nQXVEN110::iSoftwareEventSink*>(this);
        return tObject::___TEXHUNDynamicCast(classID);
    }
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }

    tCheckingSink() = default;
    ~tCheckingSink() override {
        if (!unbalancedAllowed_ && users() != 0)
            qxbench::reportFailure("the sink's users were not all released: %u left", static_cast<unsigned>(users()));
    }

    void handleEvent(const nQXVEN110::tSoftwareAction& event, nQXHLOG100::tStatus2& status) override {
        if (event.getKind() == nQXVEN110::tSoftwareAction::kStatus)
            log("event status " +
                std::to_string(
                    static_cast<const nQXVEN110::tSoftwareActionForStatusEvent&>(event).getReportedStatus().code));
        else log("event isDone");
        tSoftwareEventSink::handleEvent(event, status);
    }
    void acquire(std::uint32_t count, nQXHLOG100::tStatus2& status) override {
        log("acquire " + std::to_string(count));
        tSoftwareEventSink::acquire(count, status);
    }
    void release(std::uint32_t count, nQXHLOG100::tStatus2& status) override {
        log("release " + std::to_string(count));
        tSoftwareEventSink::release(count, status);
    }

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }
    void clearCalls() {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.clear();
    }
    bool isBalanced() const { return users() == 0; }
    void allowUnbalanced() { unbalancedAllowed_ = true; }

private:
    void log(std::string line) {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(std::move(line));
    }

    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    bool unbalancedAllowed_ = false;
};

// The owner the framework gives a supervisor: lookup of the sink key answers the sink (any other key,
// or no sink: null); beginWait answers what waitAllowed says. Logs "lookup <key>", "beginWait",
// "endWait".
class tRecordingOwner : public nQXVEN100::iSupervisorOwner {
public:
    explicit tRecordingOwner(nQXVUX100::tObject* sink = nullptr) : sink_(sink) {}

    nQXVUX100::tObject* lookup(std::uint32_t key, nQXHLOG100::tStatus2& status) override {
        log("lookup " + std::to_string(key));
        std::uint32_t sinkKey = 0;
        nQXVEN110::getSoftwareEventSinkKey(sinkKey, status);
        return key == sinkKey ? sink_ : nullptr;
    }
    bool beginWait(nQXHLOG100::tStatus2&) override {
        log("beginWait");
        return waitAllowed;
    }
    void endWait(nQXHLOG100::tStatus2&) override { log("endWait"); }

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }

    bool waitAllowed = true;

private:
    void log(std::string line) {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back(std::move(line));
    }

    nQXVUX100::tObject* sink_;
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

// The supervisors of one task by key. A lookup of a key nobody added answers null; failWith makes
// every later lookup report the code (and answer null).
class tSupervisorMap : public nQXVEN100::iPrimitiveSupervisorMap {
public:
    void add(std::uint32_t key, nQXVEN100::iPrimitiveSupervisor* supervisor) { supervisors_[key] = supervisor; }
    void failWith(std::int32_t code) { failure_ = code; }

    nQXVEN100::iPrimitiveSupervisor* lookup(std::uint32_t key, nQXHLOG100::tStatus2& status) override {
        lookups.push_back(key);
        if (failure_ != 0) {
            nQXHLOG100::tStatus2::_setCode(&status, failure_, "test", "tSupervisorMap", 0, nullptr);
            return nullptr;
        }
        const auto found = supervisors_.find(key);
        return found == supervisors_.end() ? nullptr : found->second;
    }

    std::vector<std::uint32_t> lookups;

private:
    std::map<std::uint32_t, nQXVEN100::iPrimitiveSupervisor*> supervisors_;
    std::int32_t failure_ = 0;
};


// initialize, link, reserve and linkResources in turn on one status, the way the framework brings a
// supervisor to linked resources (state 40); a step after an error does nothing.
template <class tSupervisor, class tSettings>
void bringToLinkedResources(tSupervisor& supervisor, tSettings* settings, nQXVEN100::iSupervisorOwner* owner,
                            nQXVEN100::iPrimitiveSupervisorMap& map, nQXHLOG100::tStatus2& status) {
    supervisor.initialize(settings, owner, status);
    supervisor.link(map, status);
    supervisor.reserve(status);
    supervisor.linkResources(status);
}

}  // namespace qxtest
