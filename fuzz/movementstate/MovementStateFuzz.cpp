// Movement saved forms read from notices, messages and entity archives: the first byte picks
// the reader (a movement state record, a four-slot state record, a map-visualisation part,
// the movement controller component's archive, a ledge controller's archive).
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/movement/LedgeController.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    static const bool registered = (RegisterMovementControllerClasses(), true);
    (void)registered;
    if (size == 0) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    switch (data[0] % 5) {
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
    default:
        break;
    }
    return 0;
}
