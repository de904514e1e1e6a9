// FloatPropertyBlender: component type 5, which moves float properties of its entity
// gradually toward target values.
//
// BlendTo takes a property to a target over a duration: the first request for a property sets
// it at once, later ones move it at one unit per duration second toward the target (in a
// process whose mode word has bit 0x2 every blend is immediate). While any blend is running
// the component is a client of the per-frame update service {A8E827B2-...}, which calls
// Update with the frame's seconds; an update that would pass the target sets exactly the
// target. Its stored form is the prime-indexed map of {property id, rate, target}; a damaged
// form records E_FAIL. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/property/PropertyType.h"

class UpdateClock;

inline constexpr std::uint32_t kComponentFloatBlender = 5;

struct FloatBlend {
    float rate = 0.0f;
    float target = 0.0f;
};

class FloatPropertyBlender final : public EntityComponentBase {
public:
    // {24053ADE-62D5-4114-B896-5582A22351AB}
    static constexpr CLSID ClassId = MakeGuid(0x24053ADE, 0x62D5, 0x4114, 0xB896, 0x5582A22351ABull);
    // {584138DC-694B-4F04-A6E1-D717015A3AA3}
    static constexpr IID FrameUpdateInterfaceId = MakeGuid(0x584138DC, 0x694B, 0x4F04, 0xA6E1, 0xD717015A3AA3ull);

    FloatPropertyBlender() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool ShouldSerialize(Archive& archive) override;
    std::uint32_t GetComponentType() override { return kComponentFloatBlender; }
    void Update(float seconds) override;

    bool BlendTo(PropertyID id, float target, float duration);
    const FloatBlend* Find(PropertyID id) const;
    bool IsRegistered() const noexcept { return m_registered; }

protected:
    ~FloatPropertyBlender() override;

private:
    void Register();
    void Unregister();

    HashTable<HashMapNode<PropertyID, FloatBlend>> m_blends{23};
    bool m_registered = false;
};

// Files the class factory under the class id (the client's component creation uses it) and
// enters the class in the persistable component allow-list.
void RegisterFloatPropertyBlenderClass();
// A new blender through the service registry (one reference for the caller), or null.
EntityComponent* CreateFloatPropertyBlender();

// The per-frame update service {A8E827B2-...}: an update clock the frame loop advances.
void RegisterEntityFrameUpdateService(float rate);
UpdateClock* GetEntityFrameUpdateService();
// Called once per frame by the client's frame loop.
void AdvanceEntityFrameUpdates();
