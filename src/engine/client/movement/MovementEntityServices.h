// MovementEntityServices: what the client movement components read and write on entities —
// typed properties, float blends, the entity clock, the animation's root motion and the local
// player. The program uses the entity layer's functions; tests install a recording double.
// Main thread only.
#pragma once

#include <cstdint>

class Frame;
class PropertyValue;
class WorldEntity;

class MovementEntityServices {
public:
    virtual bool GetBool(WorldEntity* entity, std::uint32_t id, bool& out) = 0;
    virtual bool GetFloat(WorldEntity* entity, std::uint32_t id, float& out) = 0;
    virtual bool GetEnum(WorldEntity* entity, std::uint32_t id, std::uint32_t& out) = 0;
    virtual void SetBool(WorldEntity* entity, std::uint32_t id, bool value) = 0;
    virtual void SetEnum(WorldEntity* entity, std::uint32_t id, std::uint32_t value) = 0;
    virtual void SetFloat(WorldEntity* entity, std::uint32_t id, float value) = 0;
    // Moves a float property to target over seconds.
    virtual void Blend(WorldEntity* entity, std::uint32_t id, float target, float seconds) = 0;
    // Any typed value; an id or type the property layer refuses changes nothing.
    virtual void SetValue(WorldEntity* entity, const PropertyValue& value) = 0;
    // Runs the entity's script under key with the default run parameters.
    virtual void RunScript(WorldEntity* entity, std::uint32_t key) = 0;
    virtual double GetEntityTime(WorldEntity* entity) = 0;
    // The root motion the entity's animation makes over dt; false without an animation.
    virtual bool ExtractRootMotion(WorldEntity* entity, float dt, Frame& out) = 0;
    virtual WorldEntity* GetLocalPlayer() = 0;
    // The word the entity's script component reports with its moves: its script run sequence
    // counter as it stands (all bits set without a script component).
    virtual std::uint32_t GetScriptWord(WorldEntity* entity) = 0;

protected:
    ~MovementEntityServices() = default;
};

// The installed services (the entity layer's when none is installed).
MovementEntityServices& GetMovementEntityServices();
// Null puts the entity layer's back.
void SetMovementEntityServices(MovementEntityServices* services) noexcept;
// The entity layer's, the default.
MovementEntityServices& GetEntityLayerMovementServices() noexcept;

// The process-wide movement step, 1/9 second.
inline constexpr float kMovementStepSeconds = 1.0f / 9.0f;
// The interpolation delay of an entity: for an entity of InstanceID kind 2 the local player's
// float property 896 (the entity's own without a local player), else 2.5 movement steps.
float GetInterpolationDelay(WorldEntity* entity);
