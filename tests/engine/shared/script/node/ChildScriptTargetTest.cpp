#include "engine/shared/script/node/ChildScriptTarget.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/serialize/Archive.h"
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
    EXPECT_EQ(0u, field->GetFlags() & DescribedClassBuilder::kOptionOptional) << "required";
    EXPECT_EQ(ChildScriptTarget::kAnyLocation, ChildScriptTarget().holdingLocation);
}

TEST(ChildScriptTarget, theRegistryMakesItAndItsLocationTravelsAndCopies)
{
    RegisterBuiltScriptTargetTypes();
    RegisterScriptTargetTypes();
    EXPECT_EQ(1u, CountBuiltScriptTargetTypes());
    ScriptTargetDefinition* made = nullptr;
    ASSERT_TRUE(CreateScriptTarget(ChildScriptTarget::kTypeId, made));
    auto* target = dynamic_cast<ChildScriptTarget*>(made);
    ASSERT_NE(nullptr, target);
    target->holdingLocation = 5;

    MemoryArchive out;
    out.InitForWrite();
    target->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice slice = out.GetWrittenSlice();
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

} // namespace
