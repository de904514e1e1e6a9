/*
 * Checks that an EntityEntryRow copies an entry record into its own properties and shows or hides
 * its child elements by the record's done flag. SetEntry does both jobs, and the publishing must
 * work even when the row has no children. Which children take part is not fixed: the kChildBinding
 * property names them by id, and it has to be set before SetEntry.
 */
#include "EntityWindowFixture.h"

#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"

namespace entity_window_test {

class EntityEntryRowTest : public EntityWindowFixture {
protected:
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        Define({{EntityEntryRow::kChildBinding, PropertyType::Struct},
                {EntityEntryRow::kImageId, PropertyType::Enum},
                {EntityEntryRow::kSecondTextId, PropertyType::Enum},
                {EntityEntryRow::kExtraId, PropertyType::Enum},
                {EntityEntryRow::kEntryId, PropertyType::UInt32},
                {EntityEntryRow::kEntryData, PropertyType::UInt32},
                {EntityEntryRow::kEntryNumber, PropertyType::Int},
                {EntityEntryRow::kEntryLast, PropertyType::Int},
                {EntityEntryRow::kEntryCost, PropertyType::Int},
                {EntityEntryRow::kEntryDone, PropertyType::Bool},
                {EntityEntryRow::kEntrySecondId, PropertyType::UInt32},
                {EntityEntryRow::kEntryKind, PropertyType::Enum},
                {EntityEntryRow::kEntryEntity, PropertyType::InstanceID}});
    }
    // The ids and numbers differ from each other so that a mixed-up field shows. word2 = 9 comes
    // back as the cost, word7 = 7 as the last number, and id3 = 0x43 as the second id.
    static EntityEntryRecord Entry(bool done)
    {
        EntityEntryRecord entry;
        entry.id1 = 0x41;
        entry.id3 = 0x43;
        entry.word1 = 5;
        entry.word2 = 9;
        entry.word3 = 2;
        entry.word6 = 1;
        entry.flag = done;
        entry.word7 = 7;
        return entry;
    }
};

TEST_F(EntityEntryRowTest, aRowWithoutChildrenStillPublishesItsEntry)
{
    auto* row = dynamic_cast<EntityEntryRow*>(world.Build(MakeDesc(0x7F80, EntityEntryRow::kClassId, 0, 0, 80, 20)));
    ASSERT_NE(row, nullptr);
    // Nothing is bound here, so SetEntry has no child to update and only the properties can be
    // checked.
    row->SetEntry(0x9001, Entry(true));
    EXPECT_EQ(row->GetEntryId(), 0x41u);
    std::int32_t cost = 0, last = 0;
    bool done = false;
    std::uint64_t entity = 0;
    DataID second;
    // The getters return whether the property exists, which separates a published value from the
    // defaults set above.
    EXPECT_TRUE(row->GetIntProperty(EntityEntryRow::kEntryCost, cost));
    EXPECT_TRUE(row->GetIntProperty(EntityEntryRow::kEntryLast, last));
    EXPECT_TRUE(row->GetBoolProperty(EntityEntryRow::kEntryDone, done));
    EXPECT_TRUE(row->GetInstanceIDProperty(EntityEntryRow::kEntryEntity, entity));
    EXPECT_TRUE(row->GetDataIDProperty(EntityEntryRow::kEntrySecondId, second));
    EXPECT_EQ(cost, 9);
    EXPECT_EQ(last, 7);
    EXPECT_TRUE(done);
    EXPECT_EQ(entity, 0x9001u);
    EXPECT_EQ(second.did, 0x43u);
    std::uint32_t kind = 0;
    EXPECT_FALSE(row->GetEnumProperty(EntityEntryRow::kEntryKind, kind)) << "the kind is published only with markers";
}

TEST_F(EntityEntryRowTest, theDoneFlagSwapsTheSecondTextAndTheExtraElement)
{
    ElementDesc desc = MakeDesc(0x7F81, EntityEntryRow::kClassId, 0, 0, 80, 20);
    // The second text lies inside a frame. The binding names the frame, so text and frame are
    // hidden together.
    ElementDesc frame = MakeDesc(0x7F82, 14, 0, 0, 40, 20);
    frame.AddChild(MakeDesc(EntityEntryRow::kSecondTextChild, 16, 0, 0, 40, 10));
    desc.AddChild(frame);
    desc.AddChild(MakeDesc(0x7F83, 14, 40, 0, 40, 20));
    auto* row = dynamic_cast<EntityEntryRow*>(world.Build(desc));
    ASSERT_NE(row, nullptr);
    // The binding is a struct of ids: 0x7F82 becomes the second text, 0x7F83 the extra element.
    // The image id is left out, so the row has to cope with a partial binding.
    row->SetProperty(
        Bag(EntityEntryRow::kChildBinding, {Value(EntityEntryRow::kSecondTextId, &PropertyValue::SetEnum, 0x7F82u),
                                            Value(EntityEntryRow::kExtraId, &PropertyValue::SetEnum, 0x7F83u)}));
    UIElement* second = row->FindDescendant(0x7F82);
    UIElement* extra = row->FindDescendant(0x7F83);
    // The third pass goes back to false, to show that the swap works in both directions on the
    // same row.
    for (bool done : {false, true, false}) {
        SCOPED_TRACE(done);
        row->SetEntry(0x9001, Entry(done));
        EXPECT_EQ(second->IsVisible(), !done);
        EXPECT_EQ(extra->IsVisible(), done);
    }
}

} // namespace entity_window_test
