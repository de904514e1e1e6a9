// ContactScriptTrigger: runs one of an entity's scripts when a physical contact of that entity
// begins, and another when it ends. The run's properties tell the script whom it touched
// (1175, when the other object is an entity), whether the contact is ground (1013: the normal
// at most 45 degrees from straight up) and how hard (1498: the contact velocity's speed along
// the normal). A key of 0 ignores its event; an owner that is gone drops it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"

struct ScriptRunParams;
class WorldEntity;

class ContactScriptTrigger final : public ContactListener {
public:
    // {8881B4D3-1D42-4550-A20E-61E20E6F1D9B}: the contact-listener interface the trigger answers.
    static constexpr IID TriggerInterfaceId = MakeGuid(0x8881B4D3, 0x1D42, 0x4550, 0xA20E, 0x61E20E6F1D9Bull);
    static constexpr std::uint32_t kContactScriptProperty = 279;
    static constexpr std::uint32_t kContactEndScriptProperty = 183;
    static constexpr std::uint32_t kOtherEntityProperty = 1175;
    static constexpr std::uint32_t kGroundContactProperty = 1013;
    static constexpr std::uint32_t kImpactSpeedProperty = 1498;
    static constexpr float kGroundCosine = 0.70710678f; // cos 45 degrees
    static constexpr float kShortestVelocity = 1e-6f;

    ContactScriptTrigger(InstanceID owner, std::uint32_t contactKey, std::uint32_t contactEndKey)
        : ownerInstance(owner), contactScriptKey(contactKey), contactEndScriptKey(contactEndKey)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    void OnContactFirst(std::uint32_t, const PhysicsContact& contact) override { OnContact(contact); }
    void OnContactSecond(std::uint32_t, const PhysicsContact& contact) override { OnContactEnd(contact); }

    void OnContact(const PhysicsContact& contact);
    void OnContactEnd(const PhysicsContact& contact);

    // The speed along the contact normal, |n . v| with the normal made unit length (so a
    // velocity of (0, 0, -3) on a floor gives 3); 0 for a velocity shorter than 1e-6.
    static float ImpactSpeed(const Vec3& normal, const Vec3& velocity);

    // The entity whose script runs; the script component is reached through it.
    InstanceID ownerInstance = kInvalidEntityInstanceID;
    std::uint32_t contactScriptKey = 0;
    std::uint32_t contactEndScriptKey = 0;

private:
    ~ContactScriptTrigger() override = default;
    void Run(std::uint32_t key, ScriptRunParams& params) const;

    std::uint32_t m_refCount = 1;
};

// The entity's contact trigger, made from its properties 279 (the contact script) and 183 (the
// contact-end script) when either holds an enumeration or DataID value, and filed as one of
// its contact listeners (the listener set holds the only reference). Null, and nothing filed, when
// neither does or the entity takes no contact listeners. The entity's script component calls
// it when the entity is constructed.
ContactScriptTrigger* AttachContactScriptTrigger(WorldEntity* entity);
