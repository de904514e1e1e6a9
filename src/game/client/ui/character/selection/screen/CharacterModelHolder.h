// Asks the entity service for the entity that stands on the character screen's stage, keeps the
// request while it runs and hands the finished entity to its owner (a section). A new request
// cancels nothing by itself: the owner cancels first. With a visual description set, the
// description is merged over the entity's own before the owner gets it. The entity service's
// request and cancel calls and the visual update go through CharacterModelService.
//
// The program's service makes the model in the UI scenes' world, as a local entity of its own
// InstanceID: it waits, unplaced, until the stage takes it into its scene
// (TakeUnplacedCharacterModel) and goes back to the world when the owner leaves it unplaced.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/objdesc/VisualDesc.h"

class EntityCreationInfo;
class UIEntityPort;
class WorldEntity;

// The owner's entity-created operation (null entity: the request failed).
class CharacterModelOwner {
public:
    virtual void OnModelCreated(WorldEntity* entity) = 0;

protected:
    ~CharacterModelOwner() = default;
};

// The entity service as the holder uses it; the default is the registered entity factory.
class CharacterModelService {
public:
    virtual ~CharacterModelService() = default;
    // The request's handle; the callback may come during the call.
    virtual std::uint32_t Request(EntityCreationInfo* info, EntityCreationCallback* callback);
    virtual void Cancel(std::uint32_t handle);
    // Applies the merged description to the entity; false when that cannot be done.
    virtual bool ApplyVisual(WorldEntity& entity, const VisualDesc& merged);
    // The entity's own description into `out`; false (out untouched) when it has none.
    virtual bool GetVisual(WorldEntity& entity, VisualDesc& out);
    // The owner has had the entity: one no scene took is handed back.
    virtual void Settle(WorldEntity& entity);
};
CharacterModelService& GetCharacterModelService();
// Null puts the default back.
void SetCharacterModelService(CharacterModelService* service);
// The made model of that InstanceID no scene holds yet, handed over to the caller's scene (null:
// none). The caller gives it to a scene object or back to the UI scenes' world.
UIEntityPort* TakeUnplacedCharacterModel(InstanceID id);

class CharacterModelHolder final : public EntityCreationCallback {
public:
    // {586758DF-04AC-4E11-A3FD-49771A273354}: the holder's own interface.
    static constexpr IID InterfaceId = MakeGuid(0x586758DF, 0x04AC, 0x4E11, 0xA3FD, 0x49771A273354ull);
    // {DEADBEEF-0000-0000-0000-00000000ABCD}: answered with the holder's own interface too.
    static constexpr IID OtherInterfaceId = MakeGuid(0xDEADBEEF, 0x0000, 0x0000, 0x0000, 0x00000000ABCDull);

    explicit CharacterModelHolder(CharacterModelOwner& owner);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;

    void SetVisual(const VisualDesc& visual);
    // The next entity is delivered with its own description.
    void ClearVisual();
    bool HasVisual() const { return m_visualSet; }
    void Request(EntityCreationInfo* info);
    void Cancel();
    // The entity service's completion.
    void OnEntityCreated(WorldEntity* entity, std::uint32_t requestNumber, HRESULT result) override;
    // The entity is ready for the owner.
    void Deliver(WorldEntity* entity);

    std::uint32_t GetRequestHandle() const { return m_requestHandle; }
    bool IsActive() const { return m_active; }

private:
    ~CharacterModelHolder() = default;

    std::uint32_t m_refs = 1;
    std::uint32_t m_requestHandle = 0;
    VisualDesc m_visual;
    bool m_visualSet = false;
    bool m_active = false;
    CharacterModelOwner& m_owner;
};
