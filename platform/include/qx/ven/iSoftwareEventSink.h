// Resource library: the framework object through which a supervisor or primitive raises software
// events (qx/ven/tSoftwareAction.h). Users take part with acquire and leave with release.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/tSoftwareAction.h>

#include <atomic>
#include <cstdint>

namespace nQXVEN110 {

class iSoftwareEventSink {
public:
    // Identity of the interface: the object a supervisor owner hands out under the sink key
    // (getSoftwareEventSinkKey) casts to it by this.
    static void* ___classID;

    virtual ~iSoftwareEventSink() = default;
    // Slot 2: takes the event; the sink keeps nothing of the object itself.
    virtual void handleEvent(const tSoftwareAction& event, nQXHLOG100::tStatus2& status) = 0;
    // Slots 3, 4: count users in and out.
    virtual void acquire(std::uint32_t count, nQXHLOG100::tStatus2& status) = 0;
    virtual void release(std::uint32_t count, nQXHLOG100::tStatus2& status) = 0;
};

// The key under which a supervisor owner keeps its software-event sink (iSupervisorOwner::lookup).
// Does nothing when the status holds an error.
void getSoftwareEventSinkKey(std::uint32_t& key, nQXHLOG100::tStatus2& status);

// The sink the framework hands out: it counts the events by kind and the users. Every operation does
// nothing when the status holds an error; a release of more users than acquired reports -50150 and
// changes nothing. The counts may be read while another thread raises events.
class tSoftwareEventSink : public iSoftwareEventSink {
public:
    void handleEvent(const tSoftwareAction& event, nQXHLOG100::tStatus2& status) override;
    void acquire(std::uint32_t count, nQXHLOG100::tStatus2& status) override;
    void release(std::uint32_t count, nQXHLOG100::tStatus2& status) override;

    std::uint32_t isDoneEvents() const;
    std::uint32_t statusEvents() const;
    std::uint32_t users() const;

private:
    std::atomic<std::uint32_t> isDone_{0};
    std::atomic<std::uint32_t> status_{0};
    std::atomic<std::uint32_t> users_{0};
};

}  // namespace nQXVEN110
