// An impulse an object gives itself, on its way to that object as a message. Delivering it
// decides where and when the impulse is applied: a client applies an impulse for its own player
// at once and hands any other to the send step (applied at once when the object stands in this
// client's world, sent to the machine that holds it otherwise); another process holds a timed
// impulse for an object whose creation record asks for timed impulses until its due time on the
// script timer queue; everything else is applied at once. A message that arrives from elsewhere
// waits for its due time when that is still to come.
#pragma once

#include <cstdint>

#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "net/message/NetMessage.h"

class ImpulseMessage final : public NetMessage, public ScriptTimerOwner {
public:
    // No peer id is known for it, so, like the run-script request, it takes one outside the
    // byte range of the protocol's own messages and is not registered with the message factory.
    static constexpr std::uint32_t kTypeId = 0x20000006;
    // The creation-record flag of objects whose timed impulses wait for their due time.
    static constexpr std::uint32_t kTimedImpulsesFlag = 0x4;

    // What the last delivery or arrival did with the impulse.
    enum class Outcome : std::uint8_t {
        kNone,      // nothing yet
        kApplied,   // applied to the object in this world
        kMissed,    // its object was not in this world when it was to be applied
        kScheduled, // waiting on the script timer queue for its due time
        kSent,      // handed to the network for the machine that holds the object
        kRefused,   // addressed to nobody
    };

    // Takes a reference on the request; null gives an empty request (a message being read).
    explicit ImpulseMessage(ImpulseSelfRequest* request = nullptr);

    // The delivery step: true when the impulse was applied, scheduled or sent.
    bool Deliver();
    // The arrival step: waits on the queue when the due time is later than the queue's
    // current time, else applies at once.
    void Schedule();

    // Arrival at the object's message target.
    HRESULT Execute(MessageTarget* target) override;
    // The request's own form.
    void Serialize(Archive& archive) override;
    void OnScriptTimer(const ScriptTimerInfo& info) override;

    const ImpulseSelfRequest& GetRequest() const { return *m_request; }
    bool IsScheduled() const { return m_slot != kInvalidScriptTimerSlot; }
    Outcome GetOutcome() const { return m_outcome; }
    // Impulses of this process that finished (applied or missed, at once or at their due
    // time), each telling its impulser; the shutdown log reports it.
    static std::uint32_t FinishedCount();

private:
    ~ImpulseMessage() override;
    bool ExecuteNow();
    // The entity message's send step: applied when the object is in this world, false for the
    // invalid object, else sent to the object's address.
    bool SendStep();
    // Queues the message at its due time (holding a reference until it fires); false when
    // there is no queue.
    bool ScheduleAtDueTime();

    ImpulseSelfRequest* m_request;
    std::uint32_t m_slot = kInvalidScriptTimerSlot;
    Outcome m_outcome = Outcome::kNone;
};
