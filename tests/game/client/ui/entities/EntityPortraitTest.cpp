/*
 * Builds an EntityPortrait from an element description and checks the image it picks for a
 * category, the entity it binds through notices, and the state it takes from the seen flag. The
 * fixture defines the properties and installs a script stub before a test calls Build. The binding
 * test then steers the portrait through the stub's answer and global notices, while the other
 * tests call the portrait directly.
 */
#include "EntityWindowFixture.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/panel/EntityPortrait.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "support/gameui/GameUITestKit.h"

namespace entity_window_test {

// Answers for kind 3 alone, the kind Build stores in the description, so a portrait asking with
// another kind gets 0 and the binding test fails.
class KindScripts final : public EntityWindowScripts {
public:
    InstanceID EntityOfKind(const WorldEntity*, std::int32_t kind) override { return kind == 3 ? entity : 0; }
    InstanceID entity = 0;
};

class EntityPortraitTest : public EntityWindowFixture {
protected:
    static constexpr InstanceID kEntity = 0x6301;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        // Build stores values under these ids, so they are defined first; 0x7A95 is the struct
        // that wraps each image table entry.
        Define({{EntityPortrait::kKindProperty, PropertyType::Int},
                {EntityPortrait::kImageTable, PropertyType::Array},
                {EntityPortrait::kImageCategory, PropertyType::Enum},
                {EntityPortrait::kImageDid, PropertyType::UInt32},
                {EntityPortrait::kCategory, PropertyType::Enum},
                {EntityPortrait::kSeenFlag, PropertyType::Bool},
                {0x7A95, PropertyType::Struct}});
        SetEntityWindowScripts(&scripts);
        entities.SetLocalPlayer(entities.Make(0x5001));
    }
    // The stub is a member of the fixture, so the global pointer is cleared before the stub is
    // destroyed.
    void TearDown() override { SetEntityWindowScripts(nullptr); }

    // Kind 3; images: category 0 -> 0x06000010, category 2 -> 0x06000012 (a second entry for 2
    // loses).
    EntityPortrait* Build()
    {
        ElementDesc desc = MakeDesc(0x7E70, EntityPortrait::kClassId, 0, 0, 40, 40);
        AddStates(desc, {EntityPortrait::kPlainState, EntityPortrait::kMarkedState});
        PropertyValue kind(EntityPortrait::kKindProperty);
        kind.SetInt(3);
        desc.properties.Insert(EntityPortrait::kKindProperty, kind);
        PropertyValue table(EntityPortrait::kImageTable);
        // Entries are appended in list order, which the lookup depends on: if the later entry for
        // category 2 won, ImageFor(2) would give 0x06000099.
        for (const auto& [category, image] :
             {std::pair{0u, 0x06000010u}, std::pair{2u, 0x06000012u}, std::pair{2u, 0x06000099u}})
            table.Append(Bag(0x7A95, {Value(EntityPortrait::kImageCategory, &PropertyValue::SetEnum, category),
                                      Value(EntityPortrait::kImageDid, &PropertyValue::SetUInt, image)}));
        desc.properties.Insert(EntityPortrait::kImageTable, table);
        desc.AddChild(MakeDesc(EntityPortrait::kImageId, 14, 0, 0, 40, 40));
        // The cast gives null when the built element is not a portrait, hence the assertion that
        // opens each test.
        return dynamic_cast<EntityPortrait*>(world.Build(desc));
    }

    KindScripts scripts;
    gameuitest::GameUIEntityWorld entities;
};

TEST_F(EntityPortraitTest, aCategoryWithoutAnImageUsesCategoryZerosAndTheFirstEntryWins)
{
    EntityPortrait* portrait = Build();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->ImageFor(2), 0x06000012u);
    // Category 7 has no entry, so the lookup falls back to category 0 and its 0x06000010.
    EXPECT_EQ(portrait->ImageFor(7), 0x06000010u);
}

TEST_F(EntityPortraitTest, theKindsNoticesBindTheEntityAndAPendingOneWaitsForIt)
{
    EntityPortrait* portrait = Build();
    ASSERT_NE(portrait, nullptr);
    scripts.entity = kEntity;
    // No entity with this id has been made yet, so the script's answer is held as pending and the
    // bound id stays invalid.
    ECM_Game52::SendNotice_10000286();
    EXPECT_EQ(portrait->GetPendingEntity(), kEntity) << "not live yet";
    EXPECT_EQ(portrait->GetEntity(), kInvalidEntityInstanceID);
    entities.Make(kEntity);
    // Sent after Make, because the pending id is bound only once the entity exists.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kEntity), 0);
    EXPECT_EQ(portrait->GetEntity(), kEntity);
    // Carries a different id, 0x6302, so ignoring the kind would visibly change the binding.
    ECM_Game52::SendNotice_100002C7(4, kEntity + 1); // another kind
    EXPECT_EQ(portrait->GetEntity(), kEntity);
    // The portrait's own kind with the invalid id unbinds it and leaves the plain state.
    ECM_Game52::SendNotice_100002C7(3, kInvalidEntityInstanceID);
    EXPECT_EQ(portrait->GetEntity(), kInvalidEntityInstanceID);
    EXPECT_EQ(portrait->GetState(), EntityPortrait::kPlainState);
}

TEST_F(EntityPortraitTest, aSeenFlagMarksThePortraitAndHidingItClearsTheFlag)
{
    EntityPortrait* portrait = Build();
    ASSERT_NE(portrait, nullptr);
    WorldEntity* entity = entities.Make(kEntity);
    // Hidden first, so that the later SetVisible(true) is a real change from hidden to shown.
    portrait->SetVisible(false);
    gameuitest::GameUIEntityWorld::SetBool(entity, EntityPortrait::kSeenFlag, true);
    portrait->SetEntity(kEntity);
    portrait->SetVisible(true);
    EXPECT_EQ(portrait->GetState(), EntityPortrait::kMarkedState);
    // Both flag reads pass the opposite of the expected value as last argument, so a result that
    // merely echoed it would fail.
    EXPECT_TRUE(ReadEntityBool(entity, EntityPortrait::kSeenFlag, false)) << "marked before it is on screen";
    portrait->SetVisible(false);
    EXPECT_FALSE(ReadEntityBool(entity, EntityPortrait::kSeenFlag, true));
    // Hiding cleared the flag, so the second showing finds nothing to mark.
    portrait->SetVisible(true);
    EXPECT_EQ(portrait->GetState(), EntityPortrait::kPlainState);
}

} // namespace entity_window_test
