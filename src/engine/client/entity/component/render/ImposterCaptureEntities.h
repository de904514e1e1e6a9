// ImposterCaptureEntities: the entity service as the imposter manager asks it for the world
// objects it captures. Each capture is a client-only entity (kind 0x81, creation type 6) made
// by the entity factory at once or later (the manager hears of a late one through its ready
// notice); the manager's capture watch is a lifecycle observer filed for each captured
// entity's id, so an entity the factory destroys leaves its capture slot before it goes.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

#include "engine/client/render/scene/manager/ImposterTypes.h"

class WorldEntity;
class PropertyValue;
class EntityCreationInfo;
class ImposterCaptureCreation;
class ImposterCaptureWatch;

class ImposterCaptureEntities final : public ImposterEntityServicePort {
public:
    ImposterCaptureEntities();
    ~ImposterCaptureEntities() override;
    ImposterCaptureEntities(const ImposterCaptureEntities&) = delete;
    ImposterCaptureEntities& operator=(const ImposterCaptureEntities&) = delete;

    std::int32_t CreateAsync(const ImposterCreationRecord& record) override;
    ImposterEntity* Create(const ImposterCreationRecord& record) override;
    void Unregister(std::int32_t requestId) override;
    void Subscribe(ImposterEntity& entity) override;
    void StopReports(ImposterEntity& entity) override;
    void ReleaseEntity(ImposterEntity* entity) override;

    // The factory finished a late creation (null when it failed); the answer is kept for the
    // next delivery and the creation's reference dropped.
    void OnCreated(WorldEntity* entity, std::uint32_t requestNumber, ImposterCaptureCreation* creation);
    // Hands the finished creations to the manager (its capture preparation asks each frame).
    void DeliverFinished() override;
    // The factory destroyed a watched entity: the manager lets go of its capture.
    void OnDestroyed(WorldEntity* entity);
    // A source's entries as the appearance list (1731) its capture is created with: one
    // visual part per entry, in the data's nested part collection. False (out untouched)
    // without entries, or when the property table has no such list or part collection.
    static bool MakeSourceProperty(const std::vector<ImposterPropertyEntry>& entries, PropertyValue& out);
    // The factory's creation record of a capture (a new reference for the caller).
    static EntityCreationInfo* MakeCreationInfo(const ImposterCreationRecord& record);
    // The captured entities this service holds for the manager (tests and the log).
    std::size_t HeldCount() const { return m_held.size(); }
    bool IsWatching(const WorldEntity* entity) const;

private:
    class CapturedEntity;
    ImposterEntity* Hold(WorldEntity* entity);
    CapturedEntity* Find(const WorldEntity* entity) const;
    void Drop(ImposterEntity* entity);

    struct Finished {
        WorldEntity* entity;
        InstanceID id;
        std::uint32_t request;
    };
    std::map<const WorldEntity*, std::unique_ptr<CapturedEntity>> m_held;
    std::vector<ImposterCaptureCreation*> m_open;
    std::vector<Finished> m_finished;
    ImposterCaptureWatch* m_watch;
};

// The program's capture entities, handed to the imposter manager when the render engine starts it.
ImposterCaptureEntities& GetImposterCaptureEntities();
