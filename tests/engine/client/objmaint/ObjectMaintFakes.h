// Test doubles of object maintenance's neighbours: a world with entities kept by id, a
// scripted frame clock and counter, and a recording peer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "engine/client/objmaint/ObjectMaintNeighbours.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/position/Position.h"

namespace objmaint_test {

// Carries a type and no content of its own, for tests that need some message to pass around.
class TestMessage : public NetMessage {
public:
    explicit TestMessage(std::uint32_t type) : NetMessage(type) {}
};

// An update with a chosen kind and stamp under the fixed message type 500. It has to be both a
// NetMessage and a ReplaceableUpdate, with the flag set in the constructor to mark it as
// replaceable.
class TestUpdate : public NetMessage, public ReplaceableUpdate {
public:
    TestUpdate(std::uint16_t kind, std::uint16_t stamp) : NetMessage(500), m_kind(kind), m_stamp(stamp)
    {
        SetFlags(kMessageFlagReplaceable);
    }
    std::uint16_t GetUpdateKind() const override { return m_kind; }
    std::uint16_t GetUpdateStamp() const override { return m_stamp; }

private:
    std::uint16_t m_kind;
    std::uint16_t m_stamp;
};

inline MsgRef<NetMessage> MakeMessage(std::uint32_t type)
{
    return MsgRef<NetMessage>::Adopt(new TestMessage(type));
}

// A position event at block (x, y) of region 1, outside.
inline MsgRef<EntityPositionEvent> MakePositionEvent(std::uint8_t x, std::uint8_t y)
{
    auto event = MsgRef<EntityPositionEvent>::Adopt(new EntityPositionEvent());
    event->position.SetOutside(1, x, y, 0);
    return event;
}

// Time stands still until a test moves it. The clocks move through Advance and the counter through
// step, independently, so a test can let seconds pass without using up a tick budget, or the
// reverse.
class FakeTiming : public FrameTiming {
public:
    double FrameClock() const override { return clock; }
    double FrameTimer() const override { return timer; }
    // Returns the value from before the step. With step 600, successive reads give 0, 600, 1200,
    // which at the frequency below is 0.6 ms between reads. The counter is mutable because reading
    // it is a const call.
    std::uint64_t Counter() const override
    {
        const std::uint64_t now = counter;
        counter += step;
        return now;
    }
    std::uint64_t Frequency() const override { return 1000000; }
    // Hands back randomValue without clamping it to the range, and keeps the bounds so a test can
    // check what was asked for.
    float RandomInRange(float low, float high) const override
    {
        lastLow = low;
        lastHigh = high;
        return randomValue;
    }
    void Advance(double seconds)
    {
        clock += seconds;
        timer += seconds;
    }

    // Starting at 100 instead of 0 leaves room for times in the past: something last used at 39.0
    // is 61 seconds old before any Advance.
    double clock = 100.0;
    double timer = 100.0;
    mutable std::uint64_t counter = 0;
    // Ticks (microseconds) each counter read advances.
    std::uint64_t step = 0;
    float randomValue = 5.0f;
    mutable float lastLow = 0.0f;
    mutable float lastHigh = 0.0f;
};

// Counts calls; a Service call with a budget of 0 is not counted.
class FakePeer : public ObjectMaintPeer {
public:
    void Service(std::uint32_t budget) override { serviced += budget != 0 ? 1 : 0; }
    void ResetSequence() override { ++sequenceResets; }
    void ResetFirstSequence() override { ++firstSequenceResets; }
    std::uint16_t GetRouteStamp() const override { return 7; }
    int serviced = 0;
    int sequenceResets = 0;
    int firstSequenceResets = 0;
};

// Keeps entities by id and records requests and notices. Creation takes two steps: CreateEntity
// hands out a key, and Complete later delivers the entity and tells the sink, so tests can act
// while a creation is pending.
class FakeWorld : public ObjectMaintWorld {
public:
    struct Creation {
        std::uint32_t key;
        InstanceID id;
        bool withPlayerProperties;
    };

    WorldEntity* FindEntity(InstanceID id) override
    {
        const auto it = entities.find(id);
        return it != entities.end() ? it->second.get() : nullptr;
    }
    // Returns 0 for a refusal, which is why keys start at 1. No entity exists until Complete runs.
    std::uint32_t CreateEntity(InstanceID id, NetMessage*, const PropertyCollection* playerProperties,
                               ObjectCreationSink& sink) override
    {
        if (refuseCreation) return 0;
        const std::uint32_t key = nextKey++;
        // Recorded before the possible immediate answer, because Complete looks the key up in this
        // list.
        creations.push_back(Creation{key, id, playerProperties != nullptr});
        // One sink is kept for the whole world, so an answer goes to the sink of the latest
        // request.
        this->sink = &sink;
        // In this mode the sink hears of the key before the caller has received it as the return
        // value.
        if (answerAtOnce) Complete(key, true);
        return key;
    }
    // The entity service's answer for a creation started earlier.
    void Complete(std::uint32_t key, bool success)
    {
        // An unknown key does nothing. A cancelled key is still answered, since CancelCreation
        // just records it; that lets a test play a late answer.
        for (const Creation& c : creations) {
            if (c.key != key) continue;
            if (success) {
                auto entity = std::make_unique<WorldEntity>();
                entity->instanceID = c.id;
                entity->stateFlags = 0x40;
                // Stored before the sink is told, so that the sink can find the entity by id
                // during its callback.
                entities[c.id] = std::move(entity);
            }
            // Failure is reported as E_FAIL, and no entity is added.
            sink->OnCreationComplete(key, success ? 0 : static_cast<std::int32_t>(0x80004005));
            // Leaves the loop straight after the callback, which may have started another creation
            // and so reallocated the vector being walked.
            return;
        }
    }
    // Puts an entity in place with no creation request and no call to the sink.
    WorldEntity* AddEntity(InstanceID id, std::uint32_t flags = 0x40)
    {
        auto entity = std::make_unique<WorldEntity>();
        entity->instanceID = id;
        entity->stateFlags = flags;
        WorldEntity* raw = entity.get();
        entities[id] = std::move(entity);
        return raw;
    }
    void CancelCreation(std::uint32_t key) override { cancelled.push_back(key); }
    // The id is noted before the erase, which frees the entity; the caller's pointer dangles from
    // then on.
    void DestroyEntity(WorldEntity* entity, std::int32_t reason) override
    {
        destroyed.push_back(entity->instanceID);
        lastReason = reason;
        entities.erase(entity->instanceID);
    }
    void ListDynamicEntities(std::vector<InstanceID>& out) override
    {
        for (const auto& [id, entity] : entities) out.push_back(id);
    }
    // Ignores the block and lists every entity, in id order.
    void ListEntitiesInBlock(const CellLocation&, std::vector<WorldEntity*>& out) override
    {
        for (const auto& [id, entity] : entities) out.push_back(entity.get());
    }
    void ListAttachedChildren(WorldEntity*, std::vector<WorldEntity*>&) override {}
    InstanceID GetLocalPlayerID() override { return player; }
    void SetLocalPlayerID(InstanceID id) override { player = id; }
    void StoreCharacterName() override { log.push_back("name"); }
    void OnObjectLeaving(WorldEntity* entity) override { leaving.push_back(entity->instanceID); }
    void OnObjectReentered(InstanceID id) override { reentered.push_back(id); }
    void StorePendingPosition(InstanceID id, EntityPositionEvent*) override { storedPositions.push_back(id); }
    EntityPositionEvent* GetAttachmentRecord(WorldEntity*) override { return nullptr; }
    void AttachToParent(WorldEntity* entity, EntityPositionEvent*) override { attached.push_back(entity->instanceID); }
    void ResetEntityPhysics(WorldEntity* entity) override { reset.push_back(entity->instanceID); }
    void ReplaceEntity(WorldEntity* entity) override { replaced.push_back(entity->instanceID); }
    // Returns false and leaves out untouched for an entity whose location the test did not set.
    bool GetEntityLocation(WorldEntity* entity, CellLocation& out) override
    {
        const auto it = locations.find(entity->instanceID);
        if (it == locations.end()) return false;
        out = it->second;
        return true;
    }
    bool IsPositionLoaded(const Position&) override { return landblockLoaded; }
    void NoticePlayerObjectCreated(InstanceID) override { log.push_back("player created"); }
    void NoticePlayerObjectReady() override { log.push_back("player ready"); }
    void NoticeObjectEntered(InstanceID id) override { entered.push_back(id); }
    void NoticeObjectLeft(WorldEntity* entity) override { left.push_back(entity->instanceID); }
    // The two lists grow together, so equal indexes belong to the same notice.
    void NoticeRecordKind(std::uint32_t notice, std::uint32_t kind) override
    {
        notices.push_back(notice);
        recordKinds.push_back(kind);
    }
    void RequestObject(InstanceID id) override { requested.push_back(id); }

    std::map<InstanceID, std::unique_ptr<WorldEntity>> entities;
    std::map<InstanceID, CellLocation> locations;
    std::vector<Creation> creations;
    ObjectCreationSink* sink = nullptr;
    std::uint32_t nextKey = 1;
    bool refuseCreation = false;
    bool answerAtOnce = false;
    bool landblockLoaded = true;
    InstanceID player = kInvalidEntityInstanceID;
    std::int32_t lastReason = 0;
    std::vector<std::uint32_t> cancelled;
    std::vector<InstanceID> destroyed, leaving, reentered, storedPositions, attached, reset, replaced, entered, left,
        requested;
    std::vector<std::uint32_t> notices;
    std::vector<std::uint32_t> recordKinds;
    // Shared by the character name call and the two player notices, so that their relative order
    // can be checked.
    std::vector<std::string> log;
};

} // namespace objmaint_test
