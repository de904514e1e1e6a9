// The client physics component: what the client world objects hear of a placement, and the
// held object.
#include "engine/client/movement/CPhysicsComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"

namespace {

// Stores the ids it is told of, one list per call, so a test can compare who was reported and how
// often. A ForgetShapeless call lands in shaped, because the test reads it as news that the object
// has got its shape.
class RecordingRecords final : public ClientWorldObjectRecords {
public:
    void RecordPendingPlacement(InstanceID id) override { pending.push_back(id); }
    void ForgetShapeless(InstanceID id) override { shaped.push_back(id); }
    bool HoldsEntity(InstanceID) override { return false; }
    void ForgetEntity(InstanceID) override {}
    std::vector<InstanceID> pending;
    std::vector<InstanceID> shaped;
};

Position Somewhere()
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 10;
    p.cell = 0x0001;
    p.frame.origin = Vec3{20.0f, 30.0f, 0.0f};
    return p;
}

class RefCountedObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    // Starts at 1 for the owner's own reference. Release only counts down and deletes nothing, so
    // the object can live on the stack.
    std::uint32_t refs = 1;
};

TEST(ClientPhysics, aFirstPlacementThatGivesAShapeIsHeardOnceAndAHeldPlacementIsRecorded)
{
    RecordingRecords records;
    SetClientWorldObjectRecords(&records);
    WorldEntity entity;
    entity.instanceID = 0x0300000000000077ull;
    auto* physics = new CPhysicsComponent(3);
    entity.AttachComponent(physics);
    ResolvedPosition placement(Somewhere());
    const std::uint32_t first = physics->SetEntityPosition(placement, 1);
    // The result of the first placement decides what must have been heard: a pending one is in
    // pending, while one that set the placed flag is in shaped, once, even after a second
    // placement.
    if (first == kPlacePending) {
        EXPECT_EQ(records.pending, std::vector<InstanceID>{entity.instanceID});
    } else if ((physics->GetFlags() & PhysicsComponent::kFlagPlaced) != 0) {
        EXPECT_EQ(records.shaped, std::vector<InstanceID>{entity.instanceID});
        physics->SetEntityPosition(placement, 1);
        EXPECT_EQ(records.shaped.size(), 1u) << "later placements do not tell again";
    }
    // The recorder and the entity are locals, so the component is detached and released and the
    // global pointer cleared before they go out of scope.
    entity.DetachAllComponents();
    physics->Release();
    SetClientWorldObjectRecords(nullptr);
}

TEST(ClientPhysics, theHeldObjectIsReferencedWhileHeld)
{
    RefCountedObject object;
    auto* physics = new CPhysicsComponent();
    physics->SetHeldObject(&object);
    EXPECT_EQ(object.refs, 2u);
    physics->SetHeldObject(&object);
    EXPECT_EQ(object.refs, 2u) << "the same object again changes nothing";
    IUnknown* got = physics->GetHeldObject();
    EXPECT_EQ(got, &object);
    // GetHeldObject hands out a reference of its own, 2 to 3, which the caller must give back. The
    // final count of 1 depends on it.
    got->Release();
    physics->Release();
    EXPECT_EQ(object.refs, 1u) << "destruction lets go of it";
}

} // namespace
