// The physics controller registry: controllers of a type made through the service registry,
// and the type's default movement properties named by map 25.
#include "engine/shared/physics/movement/PhysicsControllerRegistry.h"

#include <gtest/gtest.h>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"

namespace {

// Has a class id of its own so that a factory can be filed for it, and a type of 21 to match the
// one it is registered under in the fixture.
class MadeController final : public MovementController {
public:
    // {3B7F0E21-55A8-4C1D-9E2B-1F6A8D4C0A01}
    static constexpr CLSID ClassId = MakeGuid(0x3B7F0E21, 0x55A8, 0x4C1D, 0x9E2B, 0x1F6A8D4C0A01ull);
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetControllerType() const override { return 21; }
};

// {3B7F0E21-55A8-4C1D-9E2B-1F6A8D4C0A02}: filed for a type, made by nothing.
constexpr CLSID kUnmadeClass = MakeGuid(0x3B7F0E21, 0x55A8, 0x4C1D, 0x9E2B, 0x1F6A8D4C0A02ull);

class PhysicsControllerRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        ControllerTypeClasses::ResetForTesting();
        // Sets up three situations: type 21 has a class and a factory, type 22 has a class id that
        // no factory answers to, and type 23 is left without a class. The resets come first
        // because both registries are shared by the whole process.
        RegisterClassFactoryOnce<MadeController>(MadeController::ClassId);
        ControllerTypeClasses::Register(21, MadeController::ClassId);
        ControllerTypeClasses::Register(22, kUnmadeClass);
    }
    void TearDown() override
    {
        ControllerTypeClasses::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }
};

TEST_F(PhysicsControllerRegistryTest, aTypeMakesItsClassesControllerAndOthersSayWhyNot)
{
    const PhysicsControllerRegistry& registry = PhysicsControllerRegistry::Get();
    EXPECT_EQ(&registry, &PhysicsControllerRegistry::Get()) << "one registry for the process";
    MovementController* made = nullptr;
    ASSERT_EQ(S_OK, registry.CreateController(21, made));
    ASSERT_NE(nullptr, dynamic_cast<MadeController*>(made));
    made->Release();
    // The pointer still holds the address of the controller released above, so finding null
    // afterwards shows that a failed call clears it and leaves the caller nothing stale to
    // release.
    EXPECT_EQ(E_FAIL, registry.CreateController(22, made)) << "the class makes nothing";
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(E_INVALIDARG, registry.CreateController(23, made)) << "no class is filed";
    EXPECT_EQ(nullptr, made);
}

TEST_F(PhysicsControllerRegistryTest, withoutADatabaseNoTypeHasDefaultProperties)
{
    // Type 21 does have a class here, so a filed class alone does not give a type default
    // properties.
    EXPECT_EQ(InvalidDID, PhysicsControllerRegistry::Get().GetDefaultPropertiesId(21));
}

} // namespace
