// EntityLifecycleObserver: told by the WorldEntityFactory after each successful construction
// and at the start of each destruction of the entities it watches (one InstanceID, every
// entity, or every player entity). Each registration holds one reference.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"

class WorldEntity;

class EntityLifecycleObserver : public IUnknown {
public:
    // {DF94E917-7970-4997-92E5-2C16B7D10314}
    static constexpr IID InterfaceId = MakeGuid(0xDF94E917, 0x7970, 0x4997, 0x92E5, 0x2C16B7D10314ull);

    virtual void OnEntityConstructed(WorldEntity* entity, std::int32_t constructionMode) = 0;
    virtual void OnEntityDestroyed(WorldEntity* entity, std::int32_t reason) = 0;
    // Three notifications with an InstanceID that the factory itself never sends.
    virtual void OnNotice1(InstanceID) {}
    virtual void OnNotice2(InstanceID) {}
    virtual void OnNotice3(InstanceID) {}

protected:
    ~EntityLifecycleObserver() override = default;
};
