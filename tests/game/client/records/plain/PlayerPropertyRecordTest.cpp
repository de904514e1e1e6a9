/*
 * Tests a player record whose fields are properties looked up by id, filled either from a chat
 * source or from a group member. The record depends on a global property table that gives each id
 * its type, so the fixture installs a small table before each test and removes it afterwards. A
 * value set with a type other than the defined one is refused, and one test relies on that.
 */
#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/social/SocialGroupRecord.h"

namespace {

class PlayerPropertyRecordTest : public ::testing::Test {
protected:
    // Only the ids listed here are defined during a test. 0x10001089 is entered as an int on
    // purpose, so that setting it as an enumeration fails.
    void SetUp() override
    {
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> rows[] =
            {{0x354, PropertyType::StringInfo}, {0x4D2, PropertyType::InstanceID},
             {0x10000DF0, PropertyType::Enum},  {0x100000FC, PropertyType::Enum},
             {0x10001089, PropertyType::Int}, // another type than the record expects
             {0x92, PropertyType::UInt32},      {0x10001481, PropertyType::UInt32},
             {0x100000F0, PropertyType::Int},   {0x10003086, PropertyType::StringInfo}};
        for (const auto& [id, type] : rows)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // Gives up the fixture's own reference once the table is installed; TearDown clears the
        // global one.
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    static StringInfo Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return info;
    }
    // Ignores the result of the call, so a StringInfo without a literal gives an empty text.
    static RefWString TextOf(const StringInfo& info)
    {
        RefWString text;
        info.GetLiteralText(text, false);
        return text;
    }
};

// Property 0x354 reaches the record twice, as "packed name" among the source's properties and as
// the source's name field. The field wins, so it has to be applied after the merge; the other
// order would leave the packed name.
TEST_F(PlayerPropertyRecordTest, theChatSourceNameWinsOverANameAmongItsProperties)
{
    ChatParticipantSource source;
    source.properties.SetStringInfo(0x354, Literal(u"packed name"));
    source.properties.SetUInt(0x92, 17);
    source.name = RefWString(u"Aleth");
    source.enumValue = 4;
    source.id = 0x0000000500000009ull;

    PlayerPropertyRecord record;
    // A value already in the record, to be replaced by the source's 17.
    record.SetUInt(0x92, 3);
    ASSERT_TRUE(record.FillFromChatSource(source));
    EXPECT_EQ(RefWString(u"Aleth"), TextOf(record.GetName()));
    InstanceID id = 0;
    ASSERT_TRUE(record.GetId(id));
    EXPECT_EQ(source.id, id);
    std::uint32_t word = 0;
    ASSERT_TRUE(record.GetUInt(0x92, word));
    EXPECT_EQ(17u, word) << "the source's properties overwrite the record's";
    ASSERT_TRUE(record.GetEnum(0x10000DF0, word));
    EXPECT_EQ(4u, word);
}

TEST_F(PlayerPropertyRecordTest, mergingIntoItselfKeepsTheRecordAndTextsReadOnlyFromTextValues)
{
    PlayerPropertyRecord record;
    ASSERT_TRUE(record.SetTextProperty(Literal(u"note")));
    ASSERT_TRUE(record.SetId(42));
    // Source and target are the same object here, so the merge must not empty or change what it is
    // still reading.
    EXPECT_TRUE(record.MergeFrom(record));
    EXPECT_EQ(2u, record.Count());

    PropertyValue value;
    ASSERT_TRUE(record.Get(0x10003086, value));
    StringInfo text;
    ASSERT_TRUE(PlayerPropertyRecord::GetTextOfValue(value, text));
    EXPECT_EQ(RefWString(u"note"), TextOf(text));
    ASSERT_TRUE(record.Get(0x4D2, value));
    // An instance id is not text, so the conversion returns false.
    EXPECT_FALSE(PlayerPropertyRecord::GetTextOfValue(value, text));
    EXPECT_EQ(RefWString(), TextOf(PlayerPropertyRecord().GetName()));
}

TEST_F(PlayerPropertyRecordTest, aGroupMemberGivesItsFieldsAndSkipsAPropertyOfAnotherType)
{
    SocialGroupMember member;
    member.memberId = 77;
    member.name = Literal(u"Bryn");
    // Each word has its own value, so the checks tell which one lands where: words[0] in
    // 0x100000FC, words[3] in 0x92 and words[5] in 0x10001481. groupWord goes to 0x100000F0 as a
    // signed number.
    const std::uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    std::copy(std::begin(words), std::end(words), member.words);
    member.groupWord = 9;

    const PlayerPropertyRecord record = PlayerPropertyRecord::FromGroupMember(member);
    InstanceID id = 0;
    ASSERT_TRUE(record.GetId(id));
    EXPECT_EQ(77u, id);
    EXPECT_EQ(RefWString(u"Bryn"), TextOf(record.GetName()));
    std::uint32_t word = 0;
    ASSERT_TRUE(record.GetEnum(0x100000FC, word));
    EXPECT_EQ(1u, word);
    ASSERT_TRUE(record.GetUInt(0x92, word));
    EXPECT_EQ(4u, word);
    ASSERT_TRUE(record.GetUInt(0x10001481, word));
    EXPECT_EQ(6u, word);
    std::int32_t number = 0;
    ASSERT_TRUE(record.GetInt(0x100000F0, number));
    EXPECT_EQ(9, number);
    // The refused property is simply missing; the fields around it are still set.
    EXPECT_FALSE(record.Contains(0x10001089)) << "defined as an int here, so the enumeration set is refused";
}

} // namespace
