// PlayerPhysicsController: the controller of a player who walks under his own input, as the
// player's physics state installs it (controller type 3). It walks as WalkController does; what
// it adds is the player movement parameters (GenericPlayerPhysicsMovementProperties) that the
// installer hands it with the rest of the shape's movement properties.
//
// RegisterPlayerPhysicsController files its class factory and controller type 3 under its class.
// Main thread only.
#pragma once

#include <memory>

#include "engine/client/movement/WalkController.h"
#include "engine/shared/physics/motion/MovementPropertyRecords.h"
#include "engine/shared/property/PropertyCollection.h"

class PlayerPhysicsController final : public WalkController {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D004F}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D004Full);
    static constexpr std::uint32_t kControllerType = 3;
    // Ahead of the default walking controller, so the stack runs it while it is installed.
    static constexpr std::int32_t kPriority = -1;

    PlayerPhysicsController();
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetControllerType() const override { return kControllerType; }
    std::int32_t GetPriority() const override { return kPriority; }

    // Replaces the movement properties: the player parameters the set names go into a fresh
    // record over the defaults, and the whole set is kept. A value of the wrong type for a
    // parameter refuses the set (E_INVALIDARG) and leaves both as they were.
    HRESULT SetMovementProperties(const PropertyCollection& properties) override;

    const GenericPlayerPhysicsMovementProperties& GetParameters() const noexcept { return *m_parameters; }
    const PropertyCollection& GetMovementProperties() const noexcept { return m_properties; }

private:
    std::unique_ptr<GenericPlayerPhysicsMovementProperties> m_parameters;
    PropertyCollection m_properties;
};

// Files the class factory, allows the class into controller archives and files controller type
// 3 under it (nothing twice).
void RegisterPlayerPhysicsController();
