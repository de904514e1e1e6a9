/*
 * Moves float properties of an entity toward targets, frame by frame, keeping a rate and a target
 * for each property in a map. BlendTo either writes the target at once or gives the entry a
 * non-zero rate and registers the component with the shared update clock.
 * AdvanceEntityFrameUpdates advances that clock, Update steps the entries that have a rate, and
 * the component leaves the clock when none is still running. Idle entries stay in the map with
 * rate 0, which lets the next request for the property be gradual. The clock service must be
 * registered before a gradual blend can start.
 */
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"

#include <cmath>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

namespace floatblender_detail {

// {A8E827B2-EEAE-4362-B56E-CE14B33AAD0D}
constexpr CLSID kFrameUpdateService = MakeGuid(0xA8E827B2, 0xEEAE, 0x4362, 0xB56E, 0xCE14B33AAD0Dull);
// One threshold serves three tests: a duration or a distance too small to blend over, and a rate
// small enough to count as idle.
constexpr float kTolerance = 0.0002f;
constexpr std::uint32_t kInstantBlends = 0x2;

float ReadFloat(WorldEntity* entity, PropertyID id)
{
    // The getter's result is ignored, so the zero here is what the caller sees if nothing is
    // written to value.
    float value = 0.0f;
    GetFloatProperty(entity, id, value);
    return value;
}

void WriteFloat(WorldEntity* entity, PropertyID id, float value)
{
    PropertyValue v;
    v.InitForProperty(id);
    v.SetFloat(value);
    EntityProperties::SetObject(entity, v, 0);
}

} // namespace floatblender_detail

using namespace floatblender_detail;

HRESULT FloatPropertyBlender::QueryInterface(REFIID iid, void** out)
{
    if (out != nullptr && iid == FrameUpdateInterfaceId) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

FloatPropertyBlender::~FloatPropertyBlender()
{
    // A component destroyed in mid-blend must not remain a client of the clock.
    Unregister();
}

bool FloatPropertyBlender::ShouldSerialize(Archive& archive)
{
    return !archive.HasFlag4000();
}

// Null means the property has no entry yet. A finished blend is still found, with rate 0 and its
// last target.
const FloatBlend* FloatPropertyBlender::Find(PropertyID id) const
{
    const auto* node = m_blends.FindNode(id);
    return node != nullptr ? &node->value : nullptr;
}

void FloatPropertyBlender::Register()
{
    if (m_registered) return;
    if (UpdateClock* clock = GetEntityFrameUpdateService()) {
        clock->AddClient(this);
        // Set only when a clock was found, so without one a later BlendTo tries again.
        m_registered = true;
    }
}

void FloatPropertyBlender::Unregister()
{
    if (!m_registered) return;
    if (UpdateClock* clock = GetEntityFrameUpdateService()) clock->RemoveClient(this);
    m_registered = false;
}

bool FloatPropertyBlender::BlendTo(PropertyID id, float target, float duration)
{
    WorldEntity* entity = GetEntity();
    // This path does not consult the map, so no entry is created for the property.
    if ((GetProcessModeWord() & kInstantBlends) != 0) {
        WriteFloat(entity, id, target);
        return true;
    }
    auto* node = m_blends.FindNode(id);
    // The first request only records the property with rate 0; having an entry is what makes later
    // requests gradual.
    if (node == nullptr) {
        WriteFloat(entity, id, target);
        m_blends.Insert(id, FloatBlend{0.0f, target});
        return true;
    }
    FloatBlend& blend = node->value;
    float current = ReadFloat(entity, id);
    blend.target = target;
    // Both tests also protect the division below, whose divisor would be 0 for a zero duration or
    // a zero distance.
    if (duration < kTolerance || std::fabs(target - current) <= kTolerance) {
        WriteFloat(entity, id, target);
        blend.rate = 0.0f;
        return true;
    }
    current = ReadFloat(entity, id);
    // One unit every duration seconds, whatever the distance.
    blend.rate = (target - current) / (std::fabs(target - current) * duration);
    // Going from 2 to 5 with duration 0.5 gives 3 / (3 * 0.5) = 2 per second, so the blend lasts
    // 1.5 seconds; going from 5 to 2 gives -2.
    Register();
    return true;
}

void FloatPropertyBlender::Update(float seconds)
{
    WorldEntity* entity = GetEntity();
    if (entity == nullptr) return;
    bool running = false;
    for (auto it = m_blends.Begin(); it != m_blends.End(); ++it) {
        FloatBlend& blend = it->value;
        if (std::fabs(blend.rate) < kTolerance) continue;
        // Each step starts from the property's present value, so a change made elsewhere between
        // frames shifts the blend rather than being overwritten.
        const float next = blend.rate * seconds + ReadFloat(entity, it->key);
        // The sign of the rate tells which side counts as arrived. With rate 2, target 5 and value
        // 4.9, a step of 0.1 seconds gives 5.1, so exactly 5 is written.
        if ((blend.rate < 0.0f && next <= blend.target) || (blend.rate > 0.0f && next >= blend.target)) {
            WriteFloat(entity, it->key, blend.target);
            blend.rate = 0.0f;
        } else {
            WriteFloat(entity, it->key, next);
            running = true;
        }
    }
    // Decided after the whole pass, because one entry still moving is enough to need the next
    // frame.
    if (!running) Unregister();
}

void FloatPropertyBlender::Serialize(Archive& archive)
{
    // Reading replaces the blends; entries from before must not mix with the stored ones.
    if (archive.IsReading()) m_blends.Clear();
    SerializeHashMapPrimeIndexed(
        archive, m_blends,
        [](Archive& a, HashMapNode<PropertyID, FloatBlend>& node) {
            return SerializeFloatField(a, node.value.rate) && SerializeFloatField(a, node.value.target);
        },
        8);
}

void RegisterFloatPropertyBlenderClass()
{
    RegisterClassFactoryOnce<FloatPropertyBlender>(FloatPropertyBlender::ClassId);
    // Entity archives carry the blender, so its class may be created from them.
    EntityComponentClasses::Register(FloatPropertyBlender::ClassId);
}

EntityComponent* CreateFloatPropertyBlender()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    EntityComponent* component = nullptr;
    if (registry == nullptr ||
        FAILED(registry->CreateInstance(FloatPropertyBlender::ClassId, EntityComponent::InterfaceId, nullptr,
                                        reinterpret_cast<void**>(&component))))
        return nullptr;
    return component;
}

void RegisterEntityFrameUpdateService(float rate)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    UpdateClock* clock = UpdateClock::Create(rate, 1.0f);
    registry->Register(kFrameUpdateService, clock);
    // Drops the creation reference, leaving the registry as the owner.
    clock->Release();
}

UpdateClock* GetEntityFrameUpdateService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* found = nullptr;
    if (registry == nullptr || FAILED(registry->LookupInterface(kFrameUpdateService, UpdateClock::InterfaceId,
                                                                reinterpret_cast<void**>(&found))))
        return nullptr;
    auto* clock = static_cast<UpdateClock*>(found);
    // The lookup added a reference. Giving it back here means callers get a borrowed pointer and
    // must not release it.
    clock->Release(); // the registry keeps it
    return clock;
}

void AdvanceEntityFrameUpdates()
{
    if (UpdateClock* clock = GetEntityFrameUpdateService()) clock->Advance();
}
