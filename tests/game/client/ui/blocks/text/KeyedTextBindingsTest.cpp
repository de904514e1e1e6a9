/*
 * Checks how a bindings record ties the descendants of an owner element to numbered bindings, and
 * when a data id may be shown. BindChildren resolves the child ids in the record and answers
 * whether the bindings are complete. A data id that arrives earlier stays pending until the
 * bindings resolve, and is then handed out once, by TakePending or by the ApplyProperty call that
 * brings the record.
 */
#include <gtest/gtest.h>

#include "../ElementsTestWorld.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/text/KeyedTextBindings.h"
#include "support/gameui/GameUITestKit.h"

namespace keyed_text_bindings_test {

using namespace elementstest;

// The same number is used in two roles: in {0x10000B48, kRequiredChild} the first is the record
// member, the second the element id it names.
constexpr UIElementID kRequiredChild = 0x10000B48;

// A record value of the id whose members are the enumerated or unsigned values given.
PropertyValue RecordValue(PropertyID id, std::initializer_list<std::pair<PropertyID, std::uint32_t>> enums,
                          std::initializer_list<std::pair<PropertyID, std::uint32_t>> words = {})
{
    PropertyValue record(id);
    // Makes the payload even when both lists are empty, so that an empty record is still a
    // collection.
    record.MakePayloadUnique();
    for (const auto& [member, value] : enums) {
        PropertyValue v(member);
        v.SetEnum(value);
        record.MakePayloadUnique()->SetMember(member, v);
    }
    for (const auto& [member, value] : words) {
        PropertyValue v(member);
        v.SetUInt(value);
        record.MakePayloadUnique()->SetMember(member, v);
    }
    return record;
}

PropertyValue BindingsRecord(std::initializer_list<std::pair<PropertyID, std::uint32_t>> direct,
                             const PropertyValue* sub = nullptr)
{
    PropertyValue record = RecordValue(KeyedTextBindings::kBindings, direct);
    // The sub-record is stored under its own property id, next to the direct members.
    if (sub != nullptr) record.MakePayloadUnique()->SetMember(sub->GetPropertyID(), *sub);
    return record;
}

struct KeyedTextBindingsFixture : ::testing::Test {
    KeyedTextBindingsFixture()
    {
        ElementDesc desc = ElementsWorld::Desc(0xA00, 14, 200, 50);
        // Both children can be found under the owner by id, while an id such as 0xBAD finds
        // nothing.
        desc.AddChild(ElementsWorld::Desc(kRequiredChild, 14));
        desc.AddChild(ElementsWorld::Desc(0xA02, 14));
        owner = world.Build<UIElement>(desc);
    }
    // Built before the elements and therefore destroyed after them.
    gameuitest::GameUIEntityWorld entities;
    ElementsWorld world;
    UIElement* owner = nullptr;
    KeyedTextBindings bindings;
};

} // namespace keyed_text_bindings_test

using namespace keyed_text_bindings_test;

TEST_F(KeyedTextBindingsFixture, anEmptyRecordFailsOnlyTheRequiredChildAndAZeroValueLeavesItIncomplete)
{
    ASSERT_NE(owner, nullptr);
    // The record is valid but names no required child, which alone keeps the bindings incomplete.
    EXPECT_FALSE(bindings.BindChildren(*owner, BindingsRecord({})));
    EXPECT_FALSE(bindings.IsComplete());
    EXPECT_TRUE(bindings.BindChildren(*owner, BindingsRecord({{0x10000B48, kRequiredChild}})));
    EXPECT_TRUE(bindings.IsComplete());
    EXPECT_EQ(bindings.Get(2).child, owner->FindDescendant(kRequiredChild));
    // Binder 7's sub-record binds its child but carries a zero value.
    PropertyValue sub = RecordValue(0x10000FED, {{0x10000E08, 0xA02}}, {{0x10000147, 0}});
    // Get counts from 0, so binder 7 is read back as Get(6). Its child is resolved although the
    // zero value makes the whole call fail.
    EXPECT_FALSE(bindings.BindChildren(*owner, BindingsRecord({{0x10000B48, kRequiredChild}}, &sub)));
    EXPECT_EQ(bindings.Get(6).child, owner->FindDescendant(0xA02)) << "the child is bound all the same";
    EXPECT_FALSE(bindings.IsComplete());
    sub = RecordValue(0x10000FED, {{0x10000E08, 0xA02}}, {{0x10000147, 3}});
    EXPECT_TRUE(bindings.BindChildren(*owner, BindingsRecord({{0x10000B48, kRequiredChild}}, &sub)));
    EXPECT_EQ(bindings.Get(6).values[0], 3u);
    // Binder 6 needs its two values, not its child; its optional third may not be 0.
    const std::pair<PropertyID, std::uint32_t> required = {0x10000B48, kRequiredChild};
    struct Case {
        std::initializer_list<std::pair<PropertyID, std::uint32_t>> words;
        bool complete;
    };
    // With 0x100005EC at 2 the binding is complete. Adding 0x10004F6B as 0 breaks it, though
    // leaving that value out does not; 0x100005EC itself may be neither 0 nor absent.
    const Case sixth[] = {
        {{{0x100005EC, 2}}, true},
        {{{0x100005EC, 2}, {0x10004F6B, 0}}, false},
        {{{0x100005EC, 0}}, false},
        {{}, false},
    };
    for (const Case& c : sixth) {
        // 0x10000318 is always 1 here, so the outcome depends on the words of the case alone.
        PropertyValue values = RecordValue(0x100004FC, {{0x10000318, 1}}, c.words);
        EXPECT_EQ(bindings.BindChildren(*owner, BindingsRecord({required}, &values)), c.complete);
    }
    // Another property is no bindings record.
    PropertyValue other(0x10000D0D);
    EXPECT_FALSE(bindings.BindChildren(*owner, other));
}

TEST_F(KeyedTextBindingsFixture, aDataIdAppliedBeforeTheBindingsWaitsAndIsAppliedOnceTheyResolve)
{
    ASSERT_NE(owner, nullptr);
    // With a player already present, only the missing bindings can hold the data id back.
    entities.SetLocalPlayer(entities.Make(0x0100000000000009ull));
    PropertyValue did(KeyedTextBindings::kDataId);
    did.SetUInt(0x79000001);
    EXPECT_FALSE(bindings.ApplyDataId(did).has_value());
    EXPECT_TRUE(bindings.IsPending());
    // TakePending is given nothing but the owner, so the owner itself must hold the data id.
    // Either answer will do: the set succeeded, or the property is there.
    ASSERT_TRUE(owner->SetProperty(did) || owner->GetOwnProperties().Contains(KeyedTextBindings::kDataId));
    // A binding with a missing required child keeps it waiting.
    EXPECT_FALSE(bindings.BindChildren(*owner, BindingsRecord({{0x10000B48, 0xBAD}})));
    EXPECT_FALSE(bindings.TakePending(*owner).has_value());
    EXPECT_TRUE(bindings.IsPending());
    ASSERT_TRUE(bindings.BindChildren(*owner, BindingsRecord({{0x10000B48, kRequiredChild}})));
    const auto shown = bindings.TakePending(*owner);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, 0x79000001u);
    EXPECT_FALSE(bindings.IsPending());
    EXPECT_FALSE(bindings.TakePending(*owner).has_value()) << "applied once";
    // A value of another type shows nothing and only clears pending.
    PropertyValue wrong(0x10002471);
    // A float cannot be a data id, so nothing is returned, and nothing is left waiting either.
    ASSERT_TRUE(wrong.SetFloat(4.0f));
    EXPECT_FALSE(bindings.ApplyDataId(wrong).has_value());
    EXPECT_FALSE(bindings.IsPending());
}

TEST_F(KeyedTextBindingsFixture, theDisplayFloatTakesOnlyAFloatAndTheBindingsReleaseAPendingDataId)
{
    ASSERT_NE(owner, nullptr);
    // The marker stays until a float arrives.
    EXPECT_FLOAT_EQ(bindings.GetDisplayFloat(), -1.0f);
    PropertyValue asFloat(KeyedTextBindings::kDisplayFloat);
    // Replaces the initial -1, which marks that no display float has been given.
    ASSERT_TRUE(asFloat.SetFloat(2.5f));
    bindings.ApplyProperty(*owner, asFloat);
    EXPECT_FLOAT_EQ(bindings.GetDisplayFloat(), 2.5f);
    entities.SetLocalPlayer(entities.Make(0x010000000000000Aull));
    PropertyValue did(KeyedTextBindings::kDataId);
    did.SetUInt(0x79000002);
    ASSERT_TRUE(owner->SetProperty(did) || owner->GetOwnProperties().Contains(KeyedTextBindings::kDataId));
    EXPECT_FALSE(bindings.ApplyProperty(*owner, did).has_value()) << "not bound yet";
    EXPECT_FALSE(bindings.OnLoginFinished(*owner).has_value()) << "a login before the bindings applies nothing";
    // One call does both steps: the record completes the bindings, and the data id that was
    // waiting comes back as the result.
    const auto shown = bindings.ApplyProperty(*owner, BindingsRecord({{0x10000B48, kRequiredChild}}));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, 0x79000002u);
    // Nothing is pending any more, so this value comes from the data id just applied.
    const auto again = bindings.ApplyProperty(*owner, did);
    ASSERT_TRUE(again.has_value()) << "bound and with a player, a DataID shows at once";
}
