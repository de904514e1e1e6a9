// Movement saved forms read from notices, messages and entity archives: the first byte picks
// the reader (a movement state record, a four-slot state record, a map-visualisation part,
// the movement controller component's archive, a ledge controller's archive, the input
// movement mode's archive, a target movement state, a run of server motion snapshots).
#include <cstddef>
#include <cstdint>

#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/shared/physics/movement/LedgeController.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(movementstate)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    static const bool registered = (RegisterMovementControllerClasses(), true);
    (void)registered;
    if (size == 0) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    switch (data[0] % 8) {
    case 0: {
        MovementStateRecord record;
        SerializeMovementState(record, archive);
        break;
    }
    case 1: {
        FourSlotState record;
        SerializeFourSlotState(record, archive);
        break;
    }
    case 2: {
        MapVisualizationPart part;
        SerializeMapVisualizationPart(part, archive);
        break;
    }
    case 3: {
        MovementControllerComponent* component = nullptr;
        MovementControllerComponent::CreateMovementControllerComponent(&component);
        component->Serialize(archive);
        component->Release();
        break;
    }
    case 4: {
        auto* ledge = new LedgeController();
        ledge->Serialize(archive);
        ledge->Release();
        break;
    }
    case 5: {
        auto* mode = new CInputMovementMode();
        mode->Serialize(archive);
        // Whatever follows the stored form is read as the mode's compact state.
        mode->SerializeState(archive);
        mode->Release();
        break;
    }
    case 6: {
        RegisterTargetMovementMode(5);
        auto* target = new CTargetMovementComponent();
        target->SetStartedForTesting(true);
        target->ReadState(archive);
        target->SetStartedForTesting(false);
        target->Release();
        break;
    }
    case 7: {
        // Snapshots of 12 bytes each: a time (double, any bit pattern) and an offset x (float).
        auto* interpolation = new CInterpolationComponent();
        for (std::size_t at = 1; at + 12 <= size; at += 12) {
            auto* snapshot = new MotionSnapshot();
            std::memcpy(&snapshot->time, data + at, 8);
            std::memcpy(&snapshot->position.frame.origin.x, data + at + 8, 4);
            const double time = snapshot->time;
            interpolation->AddSnapshot(snapshot);
            snapshot->Release();
            Position out;
            interpolation->Interpolate(time - 0.1, true, out);
        }
        interpolation->Release();
        break;
    }
    default:
        break;
    }
    return 0;
}
