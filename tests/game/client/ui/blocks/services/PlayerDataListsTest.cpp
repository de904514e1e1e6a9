// The player's data-id lists and single values of data objects.
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "support/gameui/GameUITestKit.h"

namespace player_data_lists_test {

using gameuitest::GameUIEntityWorld;

// An element {0x100001AB = did, 0x10002B55 = active when given}.
PropertyValue Entry(std::uint32_t did, int active = -1)
{
    // `active` has three cases: -1 leaves the flag member out, 0 stores false and another value
    // from 0 up stores true. Readers treat a missing flag as active, so the first case is not the
    // same as the second.
    PropertyValue element(0x10000F0D);
    PropertyValue id(0x100001AB);
    id.SetUInt(did);
    element.MakePayloadUnique()->SetMember(0x100001AB, id);
    if (active >= 0) {
        PropertyValue flag(0x10002B55);
        flag.SetBool(active != 0);
        element.MakePayloadUnique()->SetMember(0x10002B55, flag);
    }
    return element;
}

// Gives each test a local player whose property lists it can fill.
class DataLists : public ::testing::Test {
protected:
    DataLists()
    {
        player = world.Make(0x0300000000000001ull);
        world.SetLocalPlayer(player);
    }
    // Builds the whole array first and then stores it on the entity, whether or not that entity is
    // still the local player.
    void SetList(PropertyID id, std::initializer_list<PropertyValue> entries)
    {
        PropertyValue list(id);
        for (const PropertyValue& e : entries) list.Append(e);
        EntityProperties::Set(player, list);
    }
    GameUIEntityWorld world;
    // Borrowed from `world`. It stays usable after `SetLocalPlayer(nullptr)`, which one test
    // relies on.
    WorldEntity* player = nullptr;
};

TEST_F(DataLists, onlyActiveKeepsElementsWithoutTheFlagAndDropsInactiveOnes)
{
    // The four entries are one without a flag, one inactive, one active and one with a null id,
    // which even the unfiltered list drops.
    SetList(0x10000E6B, {Entry(0x0A000001), Entry(0x0A000002, 0), Entry(0x0A000003, 1), Entry(0)});
    std::vector<DID> all, active;
    CollectPlayerDataIds(all, 0x10000E6B, false);
    CollectPlayerDataIds(active, 0x10000E6B, true);
    EXPECT_EQ(all, (std::vector<DID>{0x0A000001, 0x0A000002, 0x0A000003})) << "the null id is never appended";
    EXPECT_EQ(active, (std::vector<DID>{0x0A000001, 0x0A000003}));
}

TEST_F(DataLists, thePreferredIdReplacesTheFirstList)
{
    SetList(0x10000E6B, {Entry(0x0A000001)});
    SetList(0x10000291, {Entry(0x0A000002)});
    std::vector<DID> ab, preferred;
    // The ids of 0x10000E6B come first, then those of 0x10000291.
    CollectPlayerDataIdsAB(ab, false);
    EXPECT_EQ(ab, (std::vector<DID>{0x0A000001, 0x0A000002}));
    // Once 0x10000B92 is set, its id takes the place that 0x0A000001 had, ahead of the second
    // list.
    PropertyValue id(0x10000B92);
    id.SetUInt(0x0A000009);
    EntityProperties::Set(player, id);
    CollectPlayerDataIdsPreferred(preferred, false);
    EXPECT_EQ(preferred, (std::vector<DID>{0x0A000009, 0x0A000002})) << "0x10000E6B is never read";
}

// A tracked object's quests are the player's 0x10000B92 when set, then 0x10000291; 0x10000E6B
// never counts.
TEST_F(DataLists, aTrackedObjectsQuestsAreThePreferredIdThenTheSecondList)
{
    SetList(0x10000E6B, {Entry(0x0A000001)});
    SetList(0x10000291, {Entry(0x0A000002), Entry(0x0A000003, 0)});
    std::vector<DID> unset, active;
    TrackedObjectQuestList(unset, false);
    // Entry 0x0A000003 is inactive but kept, as the filter is off; the call with true below drops
    // it.
    EXPECT_EQ(unset, (std::vector<DID>{0x0A000002, 0x0A000003})) << "no preferred id: the second list alone";
    PropertyValue id(0x10000B92);
    id.SetUInt(0x0A000009);
    EntityProperties::Set(player, id);
    TrackedObjectQuestList(active, true);
    EXPECT_EQ(active, (std::vector<DID>{0x0A000009, 0x0A000002}));
}

TEST_F(DataLists, withoutAPlayerOrAListNothingIsAppended)
{
    std::vector<DID> out;
    // Here the player exists but has no list. The lines below turn that round: the list is stored,
    // but there is no local player to read it from.
    CollectPlayerDataIds(out, 0x10000E6B, false);
    world.SetLocalPlayer(nullptr);
    SetList(0x10000E6B, {Entry(0x0A000001)});
    CollectPlayerDataIdsAB(out, false);
    CollectPlayerDataIdsPreferred(out, false);
    EXPECT_TRUE(out.empty());
}

TEST_F(DataLists, linkedObjectsNeedAnIdOfDataType69)
{
    DBObjectRef holder;
    // 0x0A000001 is not an id of data type 69, so it is refused before an object is fetched. The
    // invalid id and the empty value below give false as well.
    EXPECT_FALSE(GetLinkedDBObject(0x0A000001, holder));
    EXPECT_FALSE(GetLinkedDataBool(0x0A000001));
    EXPECT_FALSE(GetDataObjectBool(InvalidDID));
    EXPECT_FALSE(HasLinkedDataFlag(PropertyValue()));
}

TEST_F(DataLists, theDisplayValueComesFromTheFirstSourceThatHasIt)
{
    PropertyCollection values;
    // An empty collection shows 0. The steps below add the sources from the weakest to the
    // strongest, so that each one has to override those before it.
    EXPECT_EQ(GetCollectionDisplayValue(values), 0);
    PropertyValue fallback(0x1000047A);
    fallback.SetInt(7);
    values.Set(fallback);
    EXPECT_EQ(GetCollectionDisplayValue(values), 7);
    PropertyValue named(0x10004874);
    // The enum's value is itself a property id: it names the int to read from the player, not from
    // the collection.
    named.SetEnum(0x10001011);
    values.Set(named);
    EXPECT_EQ(GetCollectionDisplayValue(values), 7) << "the player does not hold the named int";
    // The player now holds the named int, so 42 takes over from the fallback 7.
    GameUIEntityWorld::SetInt(player, 0x10001011, 42);
    EXPECT_EQ(GetCollectionDisplayValue(values), 42);
    PropertyValue off(0x1000616D);
    // A true 0x1000616D forces 0 even though both other sources still have a value.
    off.SetBool(true);
    values.Set(off);
    EXPECT_EQ(GetCollectionDisplayValue(values), 0);
}

// The properties the examine, account and category readers use, defined in the master table.
void DefineReaderProperties()
{
    const std::pair<PropertyID, PropertyType> defs[] = {
        {0x100010EF, PropertyType::Struct}, {0x10000421, PropertyType::UInt32}, {0x100012C5, PropertyType::Array},
        {0x10001808, PropertyType::UInt32}, {0x10003B5F, PropertyType::Enum},   {0x10001D5F, PropertyType::Int},
        {0x100026BC, PropertyType::Bool},   {0x10000F82, PropertyType::UInt32}, {0x10001012, PropertyType::Float},
    };
    // The master table is reached through a global accessor, not through the fixture.
    for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

// Adds to the player's world the definitions, fake examination values and script answers that the
// readers need, and a list with one entry.
class ExamineValues : public DataLists {
protected:
    ExamineValues()
    {
        // The definitions have to come first: the next line makes a value from a property id
        // alone, and it must take array entries at once.
        DefineReaderProperties();
        list = PropertyValue(0x100012C5);
        list.Append(Entry(0x0A000005));
    }
    // Reads the data id 0x10000421 out of a built bag. The result is 0 when the value has no
    // members, lacks that property or holds it in another type, so a 0 can never pass for one of
    // the ids used here.
    static std::uint32_t LinkedId(const PropertyValue& value)
    {
        const PropertyCollection* members = value.GetSubCollection();
        PropertyValue id;
        std::uint32_t did = 0;
        return members != nullptr && members->Get(0x10000421, id) && id.GetUInt(did) ? did : 0;
    }
    gameuitest::FakeExaminationValues examination;
    gameuitest::ScriptAnswersById scripts;
    PropertyValue list;
};

TEST_F(ExamineValues, aLiveEntityAnswersItsOwnValueAndAnAbsentOneIsToldToTheScripts)
{
    WorldEntity* target = world.Make(0x0300000000000007ull);
    PropertyValue own(0x1000047A);
    own.SetInt(12);
    // The fake answers by entity id, so only this target has a value of its own.
    examination.values[target->instanceID] = own;

    PropertyValue out;
    EXPECT_EQ(BuildExamineValue(&out, target->instanceID, 0x0A000001, list, false), &out);
    EXPECT_EQ(out.GetPropertyID(), 0x1000047Au) << "the entity's value, not the data bag";
    EXPECT_TRUE(scripts.called.empty());

    // No entity was ever made with this id. The value is then the bag 0x100010EF, made from the
    // data id and the list that were passed in.
    BuildExamineValue(&out, 0x0300000000000099ull, 0x0A000001, list, false);
    EXPECT_EQ(scripts.called, (std::vector<std::uint32_t>{0x010D0002})) << "no live entity: the scripts hear of it";
    EXPECT_EQ(out.GetPropertyID(), 0x100010EFu);
    EXPECT_EQ(LinkedId(out), 0x0A000001u);
    PropertyValue held;
    ASSERT_TRUE(out.GetSubCollection()->Get(0x100012C5, held));
    EXPECT_EQ(GetArrayCount(held), 1u);
}

TEST_F(ExamineValues, ignoredOrInvalidIdsBuildTheBagAndANullDataIdGivesAnEmptyValue)
{
    WorldEntity* target = world.Make(0x0300000000000007ull);
    PropertyValue out;
    // The last argument skips the entity although it is alive, and goes straight to the bag.
    BuildExamineValue(&out, target->instanceID, 0x0A000002, list, true);
    EXPECT_EQ(LinkedId(out), 0x0A000002u);
    // An invalid id differs from a valid id without an entity: the bag is built as well, but the
    // scripts are not told.
    BuildExamineValue(&out, kInvalidEntityInstanceID, 0x0A000003, list, false);
    EXPECT_EQ(LinkedId(out), 0x0A000003u);
    EXPECT_TRUE(examination.asked.empty());
    EXPECT_TRUE(scripts.called.empty());
    // `out` still holds the bag of the last call, so this also shows that a null data id clears
    // it.
    BuildExamineValue(&out, kInvalidEntityInstanceID, InvalidDID, list, false);
    EXPECT_EQ(out.GetType(), PropertyType::None);
    EXPECT_EQ(BuildExamineValue(nullptr, target->instanceID, 1, list, false), nullptr);
}

TEST_F(ExamineValues, theLinkedFlagNeedsATypeSixtyNineIdWhoseObjectHoldsIt)
{
    const DID templateId = DataTypeRegistry::GetBaseDID(69) + 0x21;
    // A type 69 id maps to the type 50 id with the same offset, here 0x21, plus 0x01000000. The
    // object is stored under the mapped id and found through the template id.
    const DID linked = DataTypeRegistry::GetBaseDID(50) + 0x21 + 0x01000000;
    PropertyCollection object;
    PropertyValue flag(0x10000F82);
    // Only the low 28 bits count: 0x70000005 leaves 5, which sets the flag, while 0x70000000 below
    // leaves 0.
    flag.SetUInt(0x70000005);
    object.Set(flag);
    world.PutDataObject(linked, object);
    EXPECT_TRUE(ExamineTargetHasLinkedDataFlag(kInvalidEntityInstanceID, templateId, list, false));
    EXPECT_FALSE(ExamineTargetHasLinkedDataFlag(kInvalidEntityInstanceID, linked, list, false)) << "type 50 is not mapped";
    flag.SetUInt(0x70000000);
    object.Set(flag);
    // The changed object goes under the next id, which `templateId + 1` maps to.
    world.PutDataObject(linked + 1, object);
    EXPECT_FALSE(ExamineTargetHasLinkedDataFlag(kInvalidEntityInstanceID, templateId + 1, list, false))
        << "an id whose low 28 bits are zero";
}

TEST_F(ExamineValues, theAccountDataIdLivesInTheClientStateOnly)
{
    // 7 is a marker: the getter has to overwrite it even when there is nothing to read.
    DID did = 7;
    GetAccountDataIdProperty(&did);
    EXPECT_EQ(did, InvalidDID) << "no client state";
    // Nothing holds this write. The read after the client state appears still gives the invalid
    // id, so the value was not kept for later.
    SetAccountDataIdProperty(0x0A000010);
    gameuitest::FakeLocalPlayerFacts facts;
    GetAccountDataIdProperty(&did);
    EXPECT_EQ(did, InvalidDID);
    SetAccountDataIdProperty(0x0A000010);
    GetAccountDataIdProperty(&did);
    EXPECT_EQ(did, 0x0A000010u);
    // Without the client state the stored id is out of reach but not erased; it is back once the
    // state returns.
    facts.clientState = false;
    SetAccountDataIdProperty(0x0A000011);
    GetAccountDataIdProperty(&did);
    EXPECT_EQ(did, InvalidDID);
    facts.clientState = true;
    GetAccountDataIdProperty(&did);
    EXPECT_EQ(did, 0x0A000010u) << "a write without a client state changed nothing";
}

TEST_F(ExamineValues, categoryListsHoldOneNumberPerListedPropertyFromValuesThenTheObject)
{
    gameuitest::FakeStatCategories categories;
    // Maps a category to the properties it lists, in the order in which their numbers come out.
    categories.lists[3] = {0x1000047A, 0x10001011, 0x100002A7, 0x10001D5F};
    categories.lists[1] = {0x1000047A};
    const DID plain = DataTypeRegistry::GetBaseDID(50) + 0x40;
    PropertyCollection object;
    object.Set(proptest::IntValue(0x1000047A, 5));
    object.Set(proptest::IntValue(0x10001011, 6));
    PropertyValue rank(0x100002A7);
    rank.SetEnum(1);
    object.Set(rank);
    world.PutDataObject(plain, object);

    // The values hold 0x10001011 as 9 and the object holds it as 6; the values are asked first.
    PropertyCollection values;
    values.Set(proptest::IntValue(0x10001011, 9));
    // The 99 is a leftover that the call has to clear, as the result replaces the list and is not
    // appended to it.
    std::vector<std::int32_t> out{99};
    BuildCategoryValueList(out, plain, values);
    // The first number is the category. Then 0x1000047A gives 5 from the object, 0x10001011 gives
    // 9 from the values, and the rank enum 1 comes out as 4, so it is converted and not copied.
    // 0x10001D5F is in neither and gives 0.
    EXPECT_EQ(out, (std::vector<std::int32_t>{3, 5, 9, 4, 0})) << "category 3 when missing; 0 when neither holds it";

    BuildCategoryValueList(out, InvalidDID, values);
    EXPECT_TRUE(out.empty());
    BuildCategoryValueList(out, plain + 1, values);
    EXPECT_TRUE(out.empty()) << "no object";

    // The database keeps what it loaded: each variant of the object under an id of its own.
    const DID first = plain + 2, other = plain + 3;
    // Category 1 lists a single property, yet its result has three numbers: the category, a flag
    // and the listed value.
    PropertyValue category(0x10003B5F);
    category.SetEnum(1);
    object.Set(category);
    world.PutDataObject(first, object);
    const struct {
        int count; // -1: absent
        bool marked;
        std::int32_t flag;
    } cases[] = {{-1, false, 1}, {0, false, 1}, {1, false, 0}, {4, true, 1}};
    // The flag is 1 when 0x10001D5F is absent or 0, and 0 when the count is 1. With the mark it is
    // 1 even for a count of 4.
    for (const auto& c : cases) {
        PropertyCollection own;
        if (c.count >= 0) own.Set(proptest::IntValue(0x10001D5F, c.count));
        // The mark is stored as false and still counts: its presence matters, not its value.
        if (c.marked) own.SetBool(0x100026BC, false);
        BuildCategoryValueList(out, first, own);
        EXPECT_EQ(out, (std::vector<std::int32_t>{1, c.flag, 5})) << c.count;
    }

    // Category 2 has no entry in the fake, and the result is emptied, without even the category
    // number.
    category.SetEnum(2);
    object.Set(category);
    world.PutDataObject(other, object);
    BuildCategoryValueList(out, other, values);
    EXPECT_TRUE(out.empty()) << "a category without a list";
}

TEST_F(ExamineValues, anElementsPropertyCollectionIsTheListTheBagReaderFindsItsValuesIn)
{
    gameuitest::GameUIElementWorld elements;
    // The definitions are looked up again after the element world is made, and added only where
    // they are missing, so none is added twice.
    if (MasterProperty::Get()->FindDefinition(0x10000330) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10000330, PropertyType::Bool));
    if (MasterProperty::Get()->FindDefinition(0x100012C5) == nullptr) DefineReaderProperties();
    UIElement* row = elements.World().Build(uitest::MakeDesc(0x10000A02, 14, 0, 0, 100, 20));
    ASSERT_NE(row, nullptr);
    // Two properties go in, and the array read back from the element has one entry for each.
    PropertyCollection listing;
    listing.SetUInt(0x10000421, 0x07000001);
    listing.SetEnum(0x10003B5F, 4);
    SetElementPropertyCollection(row, listing);
    bool marked = false;
    // Storing the collection also sets 0x10000330 on the element, beside the list itself.
    EXPECT_TRUE(row->GetBoolProperty(0x10000330, marked) && marked);
    PropertyValue held;
    ASSERT_TRUE(row->GetProperty(0x100012C5, held));
    std::uint32_t count = 0;
    ASSERT_TRUE(held.GetArraySize(count));
    EXPECT_EQ(count, 2u);
    // Wraps the element's array in the bag form that `BuildExamineValue` makes, the list being a
    // member of 0x100010EF.
    PropertyValue bag(0x100010EF);
    bag.MakePayloadUnique()->SetMember(0x100012C5, held);
    PropertyValue found;
    // The search runs by property id through the entries of the list inside the bag. An id that no
    // entry has, such as 0x10001D5F below, gives false.
    ASSERT_TRUE(FindPropertyInList(bag, 0x10003B5F, found));
    std::uint32_t kind = 0;
    EXPECT_TRUE(found.GetEnum(kind));
    EXPECT_EQ(kind, 4u);
    EXPECT_FALSE(FindPropertyInList(bag, 0x10001D5F, found));
}

TEST(StateTexts, theTextLandsOnTheNamedStateOnly)
{
    gameuitest::GameUIElementWorld elements;
    ElementDesc desc = uitest::MakeDesc(0x10000A01, 14, 0, 0, 20, 20);
    StateDesc state;
    // This is the one state added to the element, so 0x10000006 below names a state it does not
    // have and is refused.
    state.stateId = 0x10000005;
    desc.AddState(state);
    UIElement* element = elements.World().Build(desc);
    ASSERT_NE(element, nullptr);
    StringInfo text;
    text.SetLiteral(RefWString(u"ready"), false);
    EXPECT_FALSE(SetStateTextArgs(nullptr, 0x10000005, text));
    EXPECT_FALSE(SetStateTextArgs(element, 0x10000006, text));
    ASSERT_TRUE(SetStateTextArgs(element, 0x10000005, text));
    PropertyValue held;
    // The text is kept as property 1537 of the state, in the element's own description, and is
    // read back from there.
    ASSERT_TRUE(element->GetDesc().FindState(0x10000005)->properties.Get(1537, held));
    StringInfo back;
    ASSERT_TRUE(held.GetStringInfo(back));
    EXPECT_EQ(back.GetRawLiteral(), RefWString(u"ready"));
}

} // namespace player_data_lists_test
