/*
 * Exercises a target that lists the children of the running entity, either the whole set or just
 * those held at one location number. The plain tests look at the reflected description, creation
 * by type id, an archive round trip, copying and the display text. The fixture builds a bag with
 * three children and reads back the order in which the hierarchy lists them, and its Evaluate
 * helper runs a target against an entity id and returns what was appended. Registration changes
 * shared registries, so the test that registers types resets them at its end.
 */
#include "engine/shared/script/node/ChildScriptTarget.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/serialize/Archive.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"

namespace {

TEST(ChildScriptTarget, theDescriptionHasTheRequiredHoldingLocationBelowScriptTarget)
{
    const ReflectedClass* description = ChildScriptTarget::GetDescription();
    EXPECT_STREQ("ChildScriptTarget", description->GetName().CStr());
    ASSERT_EQ(1u, description->GetBaseCount());
    EXPECT_STREQ("ScriptTarget", description->GetBase(0, nullptr)->GetName().CStr());
    ASSERT_EQ(1u, description->GetFieldCount());
    const ReflectedField* field = description->GetField(0);
    EXPECT_STREQ("HoldingLocation", field->GetName().CStr());
    EXPECT_EQ(ChildScriptTarget::kHoldingLocationProperty, field->GetId());
    // Being required is the absence of a bit: the option flag for optional fields must be clear.
    EXPECT_EQ(0u, field->GetFlags() & DescribedClassBuilder::kOptionOptional) << "required";
    EXPECT_EQ(ChildScriptTarget::kAnyLocation, ChildScriptTarget().holdingLocation);
}

TEST(ChildScriptTarget, theRegistryMakesItAndItsLocationTravelsAndCopies)
{
    RegisterBuiltScriptTargetTypes();
    RegisterScriptTargetTypes();
    EXPECT_EQ(1u, CountBuiltScriptTargetTypes());
    ScriptTargetDefinition* made = nullptr;
    // The registry hands out a base pointer that belongs to the caller, so the object is deleted
    // below once the copy has been compared.
    ASSERT_TRUE(CreateScriptTarget(ChildScriptTarget::kTypeId, made));
    auto* target = dynamic_cast<ChildScriptTarget*>(made);
    ASSERT_NE(nullptr, target);
    target->holdingLocation = 5;

    MemoryArchive out;
    out.InitForWrite();
    target->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
    // The reader works on a slice over this vector, which is therefore declared before it and
    // outlives it.
    const std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    ChildScriptTarget back;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(5u, back.holdingLocation);

    ChildScriptTarget copy;
    ASSERT_TRUE(target->CopyTo(&copy));
    EXPECT_EQ(5u, copy.holdingLocation);
    delete made;
    ResetScriptTypeRegistries();
}

TEST(ChildScriptTarget, showsAllOrTheLocationsNameOfItsEnumeration)
{
    proptest::PropertyTestWorld world;
    // Only value 4 gets a name here, so the location used below has to be 4 for the lookup to find
    // LeftHand.
    nodetest::PutEnumNames(world, ChildScriptTarget::kHoldingLocationEnum, 0x23000700u, {{4, "LeftHand"}});
    ChildScriptTarget target;
    RefString text;
    target.GetDisplayText(text);
    EXPECT_STREQ("Children: [All]", text.CStr());
    target.holdingLocation = 4;
    // The same string is passed again, and the match on the full text shows that the old content
    // is replaced, not appended to.
    target.GetDisplayText(text);
    EXPECT_STREQ("Children: LeftHand", text.CStr());
}

// Three children of a bag: two held at locations 4 and 9, one contained without a record.
class ChildScriptTargetEvaluate : public ::testing::Test {
protected:
    // Ids end in 1 for the bag and in 2, 3 and 4 for the children, so children[0] is held at 4,
    // children[1] has no record and children[2] is held at 9.
    void SetUp() override
    {
        bag = containers.Make(0x0300000000000001ull);
        for (std::uint8_t n = 2; n <= 4; ++n)
            children.push_back(containers.Make(0x0300000000000000ull | n));
        ASSERT_NE(nullptr, bag);
        AttachmentRecord atFour;
        atFour.type = ChildScriptTarget::kHeldAtLocation;
        atFour.value = 4;
        // Copying the first record carries over its type, so the two records differ in the
        // location value alone.
        AttachmentRecord atNine = atFour;
        atNine.value = 9;
        HierarchyComponent& h = *GetHierarchyComponent(bag);
        ASSERT_TRUE(h.AttachChild(children[0], 2, &atFour));
        ASSERT_TRUE(h.AttachChild(children[1], 2, nullptr));
        ASSERT_TRUE(h.AttachChild(children[2], 2, &atNine));
        // The expected order is read from the hierarchy itself, so the tests don't depend on how
        // its table arranges the ids.
        for (auto it = h.GetChildren().Begin(); it != h.GetChildren().End(); ++it)
            childOrder.push_back(it->value.id);
    }
    // The list starts with a marker entry, 0x77, to prove that evaluation appends. The marker is
    // checked and then left out of the returned ids, so an empty result means that nothing was
    // added.
    std::vector<InstanceID> Evaluate(std::uint32_t location, InstanceID self, HRESULT expected = S_OK)
    {
        ChildScriptTarget target;
        target.holdingLocation = location;
        ScriptTargetRun run;
        run.self = self;
        Buffer<InstanceID> out;
        out.Add(0x77);
        EXPECT_EQ(expected, target.Evaluate(run, TargetEvalContext{}, out));
        EXPECT_EQ(0x77u, out[0]) << "entries already in the list stay";
        return std::vector<InstanceID>(out.begin() + 1, out.end());
    }
    entitytest::ContainerWorld containers;
    WorldEntity* bag = nullptr;
    std::vector<WorldEntity*> children;
    std::vector<InstanceID> childOrder;
};

TEST_F(ChildScriptTargetEvaluate, anyLocationGivesEveryChildInChildOrder)
{
    ASSERT_EQ(3u, childOrder.size());
    // The child without a record is part of this result, since no location is compared.
    EXPECT_EQ(childOrder, Evaluate(ChildScriptTarget::kAnyLocation, bag->instanceID));
}

TEST_F(ChildScriptTargetEvaluate, aLocationPicksOnlyTheChildrenHeldThere)
{
    EXPECT_EQ(std::vector<InstanceID>{children[2]->instanceID}, Evaluate(9, bag->instanceID));
    EXPECT_EQ(std::vector<InstanceID>{children[0]->instanceID}, Evaluate(4, bag->instanceID));
    EXPECT_TRUE(Evaluate(5, bag->instanceID).empty()) << "no child there: empty and S_OK";
    // A child serves as the running entity here. It exists but holds nothing, which is a success
    // with an empty list.
    EXPECT_TRUE(Evaluate(ChildScriptTarget::kAnyLocation, children[1]->instanceID).empty()) << "no children";
}

TEST_F(ChildScriptTargetEvaluate, withoutTheRunningEntityItFails)
{
    // SetUp made no entity with this id, so evaluation reports a failure, unlike the empty but
    // successful cases above.
    EXPECT_TRUE(Evaluate(ChildScriptTarget::kAnyLocation, 0x0300000000000099ull, E_FAIL).empty());
}

} // namespace
