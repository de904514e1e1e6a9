// Saved states of entity components, movement pieces and an entity's property watch tables
// (published and subscribed), a move's collision reports and an entity wait handler, as entity
// archives and saved games carry them. The first byte picks the reader; the rest is its
// archive, read into a fresh object that belongs to no entity. A state that reads through is
// written back and read again into a second fresh object.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/property/PropertyWatch.h"
#include "engine/shared/entitywait/EntityWaitHandler.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/aimove/LineOfSight.h"
#include "engine/shared/physics/aimove/PathFollowing.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"
#include "engine/shared/physics/motion/MovementProxy.h"
#include "engine/shared/physics/placement/DeferredPlacementMessage.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "fuzz/support/ArchiveRoundTrip.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

using Bytes = fuzzsupport::ArchiveBytes;
using fuzzsupport::ReadCounted;
using fuzzsupport::ReadPlain;

// The model component is completed by each program's own model class.
class PlainModel final : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }

private:
    static constexpr GUID kClassId = MakeGuid(0x7A3C0002, 0, 0x4000, 0x8000, 0xC0DE0008ull);
};

// The wait handler is completed by the class that waits.
class PlainWaitHandler final : public EntityWaitHandler {
public:
    const GUID* GetClassID() override { return &kClassId; }

private:
    ~PlainWaitHandler() override = default;
    void OnFirstEntityReady() override {}
    void OnBothEntitiesReady() override {}
    void OnFirstEntityFailed() override {}
    void OnSecondEntityFailed() override {}
    static constexpr GUID kClassId = MakeGuid(0x7A3C0002, 0, 0x4000, 0x8000, 0xC0DE0009ull);
};

using ComponentReader = void (*)(Bytes);

constexpr ComponentReader kComponentReaders[] = {
    ReadCounted<GameComponent>,
    ReadCounted<PlainModel>,
    ReadCounted<FloatPropertyBlender>,
    ReadCounted<EntityPropertySource>,
    ReadCounted<VolumeScriptTrigger>,
    ReadCounted<AIMovementComponent>,
    ReadCounted<AIPathFollowingComponent>,
    ReadCounted<DeferredPlacementMessage>,
    ReadPlain<LineOfSight, &LineOfSight::Serialize>,
    ReadPlain<PathFollowing, &PathFollowing::SerializeDamped>,
    ReadPlain<PathFollowing, &PathFollowing::SerializeCursor>,
    ReadPlain<MovementProxy, &MovementProxy::Serialize>,
    ReadPlain<PropertyWatchPublisher, &PropertyWatchPublisher::Serialize>,
    ReadPlain<PropertyWatchSubscriber, &PropertyWatchSubscriber::Serialize>,
    ReadPlain<CollisionReport, &CollisionReport::Serialize>,
    ReadCounted<PlainWaitHandler>,
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(componentstate)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    if (size == 0) return 0;
    kComponentReaders[data[0] % std::size(kComponentReaders)](Bytes(data + 1, size - 1));
    return 0;
}
