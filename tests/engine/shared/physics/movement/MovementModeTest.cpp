// Movement modes in property 105, the event filter wrapper, the collision filter holder and
// the entity value providers.
#include "engine/shared/physics/movement/MovementMode.h"

#include <gtest/gtest.h>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/movement/MovementTestSupport.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace physicstest;

namespace {

// Starts from 0 and ignores the getter's result, so when the getter writes nothing the caller
// simply reads no modes.
std::uint32_t Modes(WorldEntity* entity)
{
    std::uint32_t modes = 0;
    GetBitfield32Property(entity, MovementMode::kModesProperty, modes);
    return modes;
}

class Modes105 : public testing::Test {
protected:
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x701, kPhysicsKindMobile);
};

TEST_F(Modes105, attachingAddsTheMaskAndDetachingClearsIt)
{
    // Bit 0x1 lies outside the mask 0x6, so it tells the mode's own bits from those already there:
    // 0x1 | 0x6 gives 0x7 after Attach, and Detach must take away only 0x6 and leave 0x1.
    world.properties.SetBits(entity, MovementMode::kModesProperty, 0x1);
    auto* mode = new MovementMode();
    MovementModeParameters parameters;
    parameters.modeMask = 0x6;
    // Set to a non-zero value so that the check below can show Attach writing to the caller's
    // parameters, not just reading them.
    parameters.words[1] = 9;
    EXPECT_EQ(S_OK, mode->Attach(entity, &parameters));
    EXPECT_EQ(0x7u, Modes(entity));
    EXPECT_EQ(0u, parameters.words[1]);
    EXPECT_EQ(-1.0, mode->GetTime());
    mode->Detach();
    EXPECT_EQ(0x1u, Modes(entity));
    mode->Release();
}

TEST_F(Modes105, aMaskAlreadyPartlySetLeavesThePropertyAsItIs)
{
    // 0x2 is one of the two bits of the mask 0x6. Attach then adds nothing, so 0x4 stays clear,
    // but detaching still clears the whole mask: 0x2 & ~0x6 is 0, and the bit that was set before
    // the mode came is lost too.
    world.properties.SetBits(entity, MovementMode::kModesProperty, 0x2);
    auto* mode = new MovementMode();
    MovementModeParameters parameters;
    parameters.modeMask = 0x6;
    EXPECT_EQ(S_OK, mode->Attach(entity, &parameters));
    EXPECT_EQ(0x2u, Modes(entity));
    mode->Release(); // detaches: the mask's bits go
    EXPECT_EQ(0x0u, Modes(entity));
}

TEST_F(Modes105, attachWithoutEntityOrParametersFailsAndWorkersAnswerEFailWhenMissing)
{
    auto* mode = new MovementMode();
    MovementModeParameters parameters;
    EXPECT_EQ(E_UNEXPECTED, mode->Attach(nullptr, &parameters));
    EXPECT_EQ(E_UNEXPECTED, mode->Attach(entity, nullptr));
    // No worker is set yet. The caller gets the same E_FAIL as from a worker that answers false,
    // so the code alone does not tell the two apart.
    EXPECT_EQ(E_FAIL, mode->ForwardFirst(1));

    // First says yes to 1 only and Second says no to everything, so the forwards below show that
    // the argument reaches the worker and that its bool becomes S_OK or E_FAIL.
    struct Worker final : MovementModeWorker {
        bool First(std::uint32_t a) override { return a == 1; }
        bool Second(std::uint32_t) override { return false; }
    };
    mode->SetWorker(std::make_unique<Worker>());
    EXPECT_EQ(S_OK, mode->ForwardFirst(1));
    EXPECT_EQ(E_FAIL, mode->ForwardFirst(2));
    EXPECT_EQ(E_FAIL, mode->ForwardSecond(1));
    mode->Release();
}

// The fixed answer 5 marks an event that reached the wrapped handler; an answer of 0 in the cases
// means the wrapper held it back.
class CountingHandler final : public movementtest::StackListener<MovementEventHandler> {
public:
    std::uint32_t HandleEvent(MovementEventTarget*, std::uint32_t) override { return 5; }
};

class NotingTarget final : public MovementEventTarget {
public:
    void NoteEventId(std::uint32_t id) override { noted.push_back(id); }
    bool HasHandler() const override { return true; }
    std::vector<std::uint32_t> noted;
};

TEST(EventFilterWrapper, passesEventsByItsFlags)
{
    struct Case {
        std::uint32_t flags;
        std::uint32_t event;
        std::uint32_t answer;
    };
    // Events 7 and 13 are held unless their flag is set, while 15 passes unless its flag is set.
    // Event 18 passes both with no flags and with 0x7, and 40 stands for an id the flags do not
    // govern.
    const Case cases[] = {
        {0, 7, 0},  {EventFilterWrapper::kPassEvent7, 7, 5},   {0, 13, 0}, {EventFilterWrapper::kPassEvent13, 13, 5},
        {0, 15, 5}, {EventFilterWrapper::kBlockEvent15, 15, 0}, {0, 18, 5}, {0x7, 18, 5},
        {0, 40, 5},
    };
    // One handler on the stack serves all the wrappers. Its Release only lowers a counter, so a
    // wrapper that lets go of it cannot delete it.
    CountingHandler handler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        auto* wrapper = new EventFilterWrapper();
        wrapper->wrapped = &handler;
        wrapper->flags = c.flags;
        NotingTarget target;
        EXPECT_EQ(c.answer, wrapper->HandleEvent(&target, c.event));
        // Only ids outside the filtered ones are noted.
        EXPECT_EQ(c.event == 40 ? 1u : 0u, target.noted.size());
        wrapper->Release();
    }
}

TEST(EventFilterWrapper, itsArchiveRefusesAWrappedHandlerOfAnUnlistedClass)
{
    ServiceRegistry::ResetForTesting();
    SerializableClassRegistry::ResetForTesting();
    RegisterMovementControllerClasses();
    auto* outer = new EventFilterWrapper();
    auto* inner = new EventFilterWrapper();
    inner->flags = 3;
    // Attach hands the first reference of inner over to outer, which is why the release loop at
    // the end names outer but not inner.
    outer->wrapped.Attach(inner);
    outer->flags = 4;
    const auto bytes = movementtest::ArchiveBytes([&](Archive& a) { outer->Serialize(a); });
    ASSERT_FALSE(bytes.empty());
    auto* read = new EventFilterWrapper();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(4u, read->flags);
    ASSERT_TRUE(read->wrapped);
    // The inner flags are 3 and the outer ones 4, so reading 3 here shows that the nested
    // handler's own data came back. The cast relies on the wrapped object being of the class that
    // was written.
    EXPECT_EQ(3u, static_cast<EventFilterWrapper*>(read->wrapped.Get())->flags);

    // With the class list emptied, the very same bytes must now fail: the difference lies in the
    // registry and not in the data. The refused wrapper must end with no handler rather than a
    // half-read one.
    SerializableClassRegistry::ResetForTesting();
    auto* refused = new EventFilterWrapper();
    MemoryArchive again(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    refused->Serialize(again);
    EXPECT_TRUE(again.IsInError());
    EXPECT_FALSE(refused->wrapped);
    for (auto* w : {outer, read, refused}) w->Release();
    ServiceRegistry::ResetForTesting();
}

TEST(CollisionFilterHolder, makesOneFilterAndKeepsIt)
{
    CollisionFilterHolder holder;
    ObjectFilter* filter = holder.GetOrCreateFilter();
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(filter, holder.GetOrCreateFilter());
    EXPECT_EQ(0x9000Bu, filter->GetTypeMask());
}

TEST_F(Modes105, valueProvidersAnswerOnlyForTheirValueType)
{
    // The fixture's world has to be up before this, since the definitions go into the table found
    // through Get().
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    table->AddDefinition(proptest::MakeDefinition(9100, PropertyType::Position));
    table->AddDefinition(proptest::MakeDefinition(9101, PropertyType::Vector3));
    PhysicsTestWorld::Physics(entity)->physicsVector = Vec3(1, 2, 3);
    PropertyValue out;
    EXPECT_TRUE(ComputeEntityValue(EntityValueKind::PhysicsVector, 9101, entity, out));
    EXPECT_EQ(PropertyType::Vector3, out.GetType());
    // Property 9100 is a Position and the provider yields a Vector3, so the mismatch is answered
    // with false, not converted. A null entity fails as well, even where the types agree.
    EXPECT_FALSE(ComputeEntityValue(EntityValueKind::PhysicsVector, 9100, entity, out));
    EXPECT_TRUE(ComputeEntityValue(EntityValueKind::Position, 9100, entity, out));
    EXPECT_FALSE(ComputeEntityValue(EntityValueKind::Position, 9100, nullptr, out));
}

} // namespace
