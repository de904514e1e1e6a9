// LinkedDescComponent: component type 10. When its entity is constructed it collects the
// entity descriptions of the entity's block instance data that refer to the entity's template
// InstanceID. The block's instance data is reached through the finder the landblock unit
// installs; without one (or without the block) nothing is collected.
#pragma once

#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/InstanceID.h"

#include "engine/shared/entity/desc/EntityDesc.h"

// {C5744772-E989-4F35-B0C3-8BC2D2D2DCEE}
inline constexpr CLSID CLSID_LinkedDescComponent = MakeGuid(0xC5744772, 0xE989, 0x4F35, 0xB0C3, 0x8BC2D2D2DCEEull);
// {C8B9C649-9C04-45B8-9A86-0A844AC6A571}
inline constexpr IID IID_LinkedDescComponent = MakeGuid(0xC8B9C649, 0x9C04, 0x45B8, 0x9A86, 0x0A844AC6A571ull);

// Appends (with a reference each) copies of the descriptions of the template's block whose
// own or second InstanceID is the template id, mapped into the block's id space.
using LinkedDescFinder = void (*)(InstanceID templateId, std::vector<EntityDesc*>& out);
void SetLinkedDescFinder(LinkedDescFinder finder) noexcept;
bool HasLinkedDescFinder() noexcept;

class LinkedDescComponent final : public EntityComponentBase {
public:
    LinkedDescComponent() = default;
    const GUID* GetClassID() override { return &CLSID_LinkedDescComponent; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return 10; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void ClearEntity(WorldEntity*) override {}

    const std::vector<InterfaceHolder<EntityDesc>>& GetLinkedDescs() const noexcept { return m_linkedDescs; }

protected:
    ~LinkedDescComponent() override = default;
    const IID& GetOwnInterfaceId() const override { return IID_LinkedDescComponent; }

private:
    std::vector<InterfaceHolder<EntityDesc>> m_linkedDescs;
};

void RegisterLinkedDescComponentClass();
