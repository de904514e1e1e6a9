// The labels that read outside data or follow the local player: the random string, the value
// choice menu, the property state text, the web view label and the progress text.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "ElementsTestWorld.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/text/PlayerKindText.h"
#include "game/client/ui/blocks/text/ProgressPercentText.h"
#include "game/client/ui/blocks/text/PropertyStateText.h"
#include "game/client/ui/blocks/text/RandomStringText.h"
#include "game/client/ui/blocks/text/ToggleButtonText.h"
#include "game/client/ui/blocks/text/ValueChoiceMenu.h"

namespace label_elements_test {

using namespace elementstest;

// String tables by DID, handed out while the fake is installed.
class FakeStringTables final : public StringTableServices {
public:
    // The previous services are saved before this object takes their place, and the destructor
    // puts them back. Fakes that overlap must therefore end in reverse order of creation.
    FakeStringTables() : m_previous(GetStringTableServices()) { SetStringTableServices(this); }
    ~FakeStringTables() override { SetStringTableServices(m_previous); }
    // Adding a DID again destroys its earlier table. The returned reference survives later
    // additions of other DIDs, since the map holds pointers to the tables.
    StringTable& Add(std::uint32_t did)
    {
        tables[did] = std::make_unique<StringTable>();
        return *tables[did];
    }
    // The caller gets a borrowed pointer, or null for a DID that was not added. The map keeps
    // ownership, which is why ReleaseStringTable has nothing to do.
    StringTable* AcquireStringTable(std::uint32_t did) override
    {
        const auto it = tables.find(did);
        return it != tables.end() ? it->second.get() : nullptr;
    }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t, std::uint32_t) override { return kInvalidDID; }
    // Every DID is reported as a string table, including those without one in the map.
    std::uint32_t GetTypeOfDID(std::uint32_t) override { return kStringTableDataType; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}
    std::map<std::uint32_t, std::unique_ptr<StringTable>> tables;

private:
    StringTableServices* m_previous;
};

// The properties the choice records and the followed player carry.
void DefineLabelProperties()
{
    const std::pair<PropertyID, PropertyType> defs[] = {
        {ValueChoiceMenu::kChoices, PropertyType::Array},      {ValueChoiceMenu::kLabel, PropertyType::StringInfo},
        {ValueChoiceMenu::kFallbackLabel, PropertyType::StringInfo},
        {ValueChoiceMenu::kExclusionBits, PropertyType::Bitfield64}, {ValueChoiceMenu::kNumber, PropertyType::Float},
        {0x10006394, PropertyType::Struct},                     {PropertyStateText::kWatched, PropertyType::Bool},
    };
    // Definitions that already exist are kept, so the function can run for several tests in one
    // process without adding an id twice.
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

// One row of test input for ChoiceRecord. The has flags decide whether a member is written at all,
// which keeps a missing number apart from a number of 0.
struct Choice {
    const char16_t* label;      // null: no 0x10002484
    const char16_t* fallback;   // null: no 0x10000EB8
    bool labelOfAnotherType;
    bool hasNumber;
    float number;
    bool hasBits;
    std::uint64_t bits;
};

// Builds a choice struct holding just the members the row asks for. labelOfAnotherType wins over
// label, so a row with both gets the float.
PropertyValue ChoiceRecord(const Choice& c)
{
    PropertyValue record(0x10006394);
    // Stores a value under its own property id. The mismatched label below cannot use it, because
    // there the key and the id of the value have to differ.
    auto set = [&](PropertyValue value) { record.MakePayloadUnique()->SetMember(value.GetPropertyID(), value); };
    if (c.labelOfAnotherType) {
        // A float stored under the label's id: the label reads as empty.
        PropertyValue other(ValueChoiceMenu::kNumber);
        other.SetFloat(1.0f);
        record.MakePayloadUnique()->SetMember(ValueChoiceMenu::kLabel, other);
    } else if (c.label != nullptr) {
        PropertyValue label(ValueChoiceMenu::kLabel);
        label.SetStringInfo(LiteralText(c.label));
        set(label);
    }
    if (c.fallback != nullptr) {
        PropertyValue fallback(ValueChoiceMenu::kFallbackLabel);
        fallback.SetStringInfo(LiteralText(c.fallback));
        set(fallback);
    }
    if (c.hasNumber) {
        PropertyValue number(ValueChoiceMenu::kNumber);
        number.SetFloat(c.number);
        set(number);
    }
    if (c.hasBits) {
        PropertyValue bits(ValueChoiceMenu::kExclusionBits);
        bits.SetBitfield64(c.bits);
        set(bits);
    }
    return record;
}

} // namespace label_elements_test

using namespace label_elements_test;

TEST(LabelElements, aRandomStringFromAOneEntryTableAlwaysShowsItAndAnEmptyTableChangesNothing)
{
    ElementsWorld world;
    FakeStringTables strings;
    // With a single entry each draw has to give the same text, whatever the random numbers are.
    strings.Add(0x23000001).AddEntry(0x0000ABCD).pieces.PushBack(RefWString(u"only"));
    strings.Add(0x23000002);
    auto* text = world.Build<RandomStringText>(ElementsWorld::Desc(0x100, RandomStringText::kClassId));
    ASSERT_NE(text, nullptr);
    SeedRandom(12345);
    for (int i = 0; i < 3; ++i) {
        // The content is reset before each draw, so a later pass cannot succeed on text left by
        // the one before.
        text->ResetContent();
        EXPECT_TRUE(text->ShowRandomEntry(0x23000001));
        text->ProcessPendingTexts();
        EXPECT_EQ(std::u16string(text->GetText().GetView()), u"only");
    }
    text->SetLiteralText(RefWString(u"kept"));
    EXPECT_FALSE(text->ShowRandomEntry(0x23000002)) << "an empty table has no entry to draw";
    PropertyValue empty(RandomStringText::kStringTable);
    // The same empty table now arrives as a property value. This second route must leave the
    // literal text alone as well.
    empty.SetUInt(0x23000002);
    text->ApplyProperty(empty);
    text->ProcessPendingTexts();
    EXPECT_EQ(std::u16string(text->GetText().GetView()), u"kept");
}

TEST(LabelElements, theChoiceMenuSkipsNegativeMissingAndExactlyFlaggedNumbersInArrayOrder)
{
    ElementsWorld world;
    DefineLabelProperties();
    auto* menu = world.Build<ValueChoiceMenu>(ElementsWorld::Desc(0x200, ValueChoiceMenu::kClassId));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 0) << "without a mapped record of data type 69 nothing is added";
    // Seven records and one bare float go in, and three choices come out, with the numbers 1, 3
    // and 0. The bits are compared for equality and not as a mask: 0x20000 drops its record, while
    // 0x20001 contains that bit too and stays.
    const Choice choices[] = {
        {u"one", nullptr, false, true, 1.0f, false, 0},          // an item
        {u"negative", nullptr, false, true, -0.5f, false, 0},    // below 0
        {u"missing", nullptr, false, false, 0.0f, false, 0},     // no number
        {u"flagged", nullptr, false, true, 2.0f, true, 0x20000}, // exactly the excluded bit field
        {u"other bits", nullptr, false, true, 3.0f, true, 0x20001},
        {nullptr, u"fallback", false, true, 0.0f, false, 0},     // the second label, and 0 counts
        {nullptr, nullptr, false, true, 4.0f, false, 0},         // no label at all
    };
    PropertyValue list(ValueChoiceMenu::kChoices);
    for (const Choice& c : choices)
        list.Append(ChoiceRecord(c));
    // An array element that is no struct must be passed over, even though its number of 5 would be
    // acceptable inside a record.
    PropertyValue notARecord(ValueChoiceMenu::kNumber);
    notARecord.SetFloat(5.0f);
    list.Append(notARecord);
    const auto made = ValueChoiceMenu::CollectChoices(list);
    // The count is asserted first because the loop below indexes expected, which has three
    // elements, by the position in made.
    ASSERT_EQ(made.size(), 3u);
    const std::pair<const char16_t*, float> expected[] = {{u"one", 1.0f}, {u"other bits", 3.0f}, {u"fallback", 0.0f}};
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(std::u16string(made[i].first.GetText(false).GetView()), expected[i].first) << i;
        // Exact comparison works here because 1, 3 and 0 have exact float representations.
        EXPECT_EQ(made[i].second, expected[i].second) << i;
    }
    // CollectChoices finds three choices in this same list, so the 0 comes from the menu and not
    // from the input.
    EXPECT_EQ(menu->AppendChoicesFrom(list), 0u) << "a menu without its pop-up list makes no item";
}

// Makes a player but does not install it as the local one, so each test chooses whether its label
// is built before or after a player exists. The world is declared last and so destroyed first,
// while the player's entity world and the notice sources are still there for the elements.
class FollowingLabels : public ::testing::Test {
protected:
    FollowingLabels()
    {
        DefineLabelProperties();
        player = entities.Make(0x0100000000000001ull);
    }
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    ElementsWorld world;
    WorldEntity* player = nullptr;
};

// Walks one label through its whole life: unbound, bound at login, following the flag both ways,
// and unbound again when the player leaves.
TEST_F(FollowingLabels, thePropertyStateTextWaitsForLoginThenFollowsThePlayersFlag)
{
    auto* text = world.Build<PropertyStateText>(ElementsWorld::Desc(0x300, PropertyStateText::kClassId));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetBoundPlayer(), kInvalidEntityInstanceID) << "no player yet";
    std::uint32_t action = 0;
    EXPECT_TRUE(text->GetEnumProperty(PropertyStateText::kClickActionProperty, action));
    EXPECT_EQ(action, PropertyStateText::kClickAction);

    // The local player is set before the notice goes out. The notice carries no player, so a
    // handler can only find one that is already installed.
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(text->GetBoundPlayer(), player->instanceID);
    // A button text shows state 7 as checked and 11 as not.
    gameuitest::GameUIEntityWorld::SetBool(player, PropertyStateText::kWatched, true);
    EXPECT_TRUE(text->IsPropertyTrue(buttonprop::kChecked));
    // Switching the flag back shows that the label follows changes. It also leaves the label
    // unchecked, which the last step of this test relies on.
    gameuitest::GameUIEntityWorld::SetBool(player, PropertyStateText::kWatched, false);
    EXPECT_FALSE(text->IsPropertyTrue(buttonprop::kChecked));

    // The notice is sent with the player as its source, so it reaches the label through the
    // subscription made when it bound.
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(player), 0);
    EXPECT_EQ(text->GetBoundPlayer(), kInvalidEntityInstanceID) << "the player left the world";
    EXPECT_FALSE(EntityProperties::IsListening(player, text, PropertyStateText::kWatched));
    // The label was last unchecked, so a change to true would show if it were still listening to
    // the player it let go.
    gameuitest::GameUIEntityWorld::SetBool(player, PropertyStateText::kWatched, true);
    EXPECT_FALSE(text->IsPropertyTrue(buttonprop::kChecked));
}

TEST_F(FollowingLabels, aPropertyStateTextMadeInTheWorldBindsAtOnceAndLetsGoWhenItGoes)
{
    entities.SetLocalPlayer(player);
    // The flag is set before the label exists, so the checked state below has to come from reading
    // the value while binding and not from a later change.
    gameuitest::GameUIEntityWorld::SetBool(player, PropertyStateText::kWatched, true);
    auto* text = world.Build<PropertyStateText>(ElementsWorld::Desc(0x310, PropertyStateText::kClassId));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsPropertyTrue(buttonprop::kChecked));
    // Proves the registration exists first; without this the final check would also pass for a
    // label that had never listened.
    ASSERT_TRUE(EntityProperties::IsListening(player, text, PropertyStateText::kWatched));
    // The conversion to the observer base is made while the object is alive, as it may not be done
    // through text after the delete. The test itself does not dereference the pointer afterwards.
    const PropertyObserver* observer = text;
    delete text;
    EXPECT_FALSE(EntityProperties::IsListening(player, const_cast<PropertyObserver*>(observer),
                                               PropertyStateText::kWatched));
}

TEST(LabelElements, theProgressTextStartsInTheSetModeItsLayoutAsksFor)
{
    ElementsWorld world;
    // Both values are written into the layout explicitly, so neither pass leans on the default.
    // The stored rate starts at 0 in either mode.
    for (bool setMode : {false, true}) {
        ElementDesc desc = ElementsWorld::Desc(setMode ? 0x501 : 0x500, ProgressPercentText::kClassId);
        SetBool(desc, ProgressPercentText::kSetMode, setMode);
        auto* text = world.Build<ProgressPercentText>(desc);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->IsSetMode(), setMode);
        EXPECT_EQ(text->GetStoredRate(), 0.0f);
    }
}

TEST_F(FollowingLabels, aToggleButtonWaitsForLoginOnlyWhenNoPlayerExists)
{
    auto* early = world.Build<ToggleButtonText>(ElementsWorld::Desc(0x600, ToggleButtonText::kClassId));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(static_cast<Listener*>(early)->SourceCount(), 1u) << "before login: the login notice";
    // No login notice is sent here. Setting the player alone is enough for the next button to be
    // built without a subscription.
    entities.SetLocalPlayer(player);
    auto* late = world.Build<ToggleButtonText>(ElementsWorld::Desc(0x601, ToggleButtonText::kClassId));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(static_cast<Listener*>(late)->SourceCount(), 0u) << "in the world: nothing";
}

TEST_F(FollowingLabels, aPlayerKindTextMadeBeforeLoginShowsItsKindWhenThePlayerLogsIn)
{
    ElementDesc desc = ElementsWorld::Desc(0x700, PlayerKindText::kClassId);
    // Only the text for kind 2 is supplied, so showing "two" means that the player's kind selected
    // it.
    SetStringInfo(desc, PlayerKindText::kKind2Text, LiteralText(u"two"));
    auto* text = world.Build<PlayerKindText>(desc);
    ASSERT_NE(text, nullptr);
    // The kind is stored before the login notice, so the label has to read the current value when
    // it binds; no change follows that could tell it.
    gameuitest::GameUIEntityWorld::SetEnum(player, PlayerKindText::kPlayerKind, 2);
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    // Texts that were set wait in a queue, so they are processed before the shown text is read.
    text->ProcessPendingTexts();
    EXPECT_EQ(std::u16string(text->GetText().GetView()), u"two");
}
