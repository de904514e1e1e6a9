#include "game/client/ui/items/preview/PreviewSceneWorld.h"

#include "core/time/Clock.h"
#include "engine/shared/entity/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/WorldEntityFactory.h"

namespace {

constexpr PropertyID kHidesNameplateProperty = 0x10000517;

std::uint32_t g_made = 0;
std::uint32_t g_live = 0;

} // namespace

bool PreviewEntityPort::SetProperty(const PropertyValue& value)
{
    return m_entity != nullptr && EntityProperties::Set(m_entity, value);
}

UIEntityPort* PreviewSceneWorld::CreateEntity(DID description, const PropertyCollection& properties, InstanceID id)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr || description == InvalidDID) return nullptr;
    EntityCreationInfo* info = new EntityCreationInfo();
    info->dataID = description;
    info->instanceID = id;
    info->initialProperties = properties;
    // A preview is the client's own entity: the server and the world never hear of it.
    info->MarkKind81();
    WorldEntity* entity = nullptr;
    const HRESULT result = factory->CreateFromCreationInfo(info, &entity, 0);
    info->Release();
    if (FAILED(result) || entity == nullptr) return nullptr;
    // It stands in a UI scene, not in the world: no nameplate over it.
    PropertyValue hidden(kHidesNameplateProperty);
    hidden.SetBool(true);
    EntityProperties::Set(entity, hidden);
    ++g_made;
    ++g_live;
    return new PreviewEntityPort(entity, entity->instanceID);
}

void PreviewSceneWorld::DestroyEntity(UIEntityPort* entity)
{
    if (entity == nullptr) return;
    auto* port = static_cast<PreviewEntityPort*>(entity);
    if (port->GetEntity() != nullptr)
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->Destroy(port->GetEntity(), 1);
    --g_live;
    delete port;
}

double PreviewSceneWorld::Now()
{
    return Clock::IsReady() ? Clock::Get()->GetFrameTimerValue() : 0.0;
}

std::uint32_t PreviewSceneWorld::GetMadeCount()
{
    return g_made;
}

std::uint32_t PreviewSceneWorld::GetLiveCount()
{
    return g_live;
}
