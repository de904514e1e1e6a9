/*
 * Checks displays that turn one nested answer into list rows, child bindings, element states or
 * visibility. SetUp registers the displays and the property types, List builds a list box whose
 * templates each point to a layout of their own, and Bag and Array assemble the answer. Show
 * passes the answer to the display registered for the element's class, and the tests then read
 * back the rows, states and properties. The ranking object is installed process-wide, so SetUp and
 * TearDown must stay paired.
 */
#include "QueryDisplayFixture.h"

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/query/QueryCompositeDisplays.h"
#include "game/client/ui/query/QueryPanelDisplays.h"

namespace querytext_test {

// First layout id for template rows. List adds the running m_nextLayout, so the rows of one test
// get 0x21000400, 0x21000401 and so on without sharing a layout.
constexpr DID kCompositeLayouts = 0x21000400;

// Ranks entry kinds in reverse: a higher kind sorts first.
class ReverseRanks final : public EntityWindowScripts {
public:
    // Lower ranks come first in the list: kinds 1, 2 and 3 rank 99, 98 and 97, which gives the
    // order 3, 2, 1. The subtraction is unsigned, so a kind above 100 would wrap to a huge rank
    // and go last.
    std::uint32_t EntryKindRank(std::int32_t kind) override { return 100 - static_cast<std::uint32_t>(kind); }
};

// One template row for List. The key serves twice, as the template id and as the element id of the
// row's root, which lets Keys tell from a finished row which template made it.
struct RowSpec {
    std::uint32_t key;
    std::uint32_t rowClass;
    std::vector<std::pair<UIElementID, std::uint32_t>> children; // id, class
};

// Adds the composite and panel displays to the text display fixture, with a ranking that is easy
// to tell apart from the order of the answer.
class QueryCompositeDisplays : public QueryTextDisplays {
protected:
    void SetUp() override
    {
        // The base goes first: it prepares the property definitions, string tables and class
        // factories that the rest of the set-up builds on.
        QueryTextDisplays::SetUp();
        RegisterQueryCompositeDisplays();
        RegisterQueryPanelDisplays();
        MasterProperty* master = MasterProperty::Get();
        // Declares the type of each id the answers and templates use. A new test that puts another
        // id into a Bag needs its definition here, with the type matching the helper that fills
        // it.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {listprop::kTemplates, PropertyType::Array},
                 {listprop::kTemplateLayout, PropertyType::UInt32},
                 {listprop::kTemplateId, PropertyType::Enum},
                 {0x7A60, PropertyType::Struct},
                 {0x1000287E, PropertyType::Struct},
                 {0x1000287C, PropertyType::Array},
                 {0x10002781, PropertyType::Int},
                 {0x1000276E, PropertyType::Int},
                 {0x10002749, PropertyType::Struct},
                 {0x10002748, PropertyType::Array},
                 {0x10003D48, PropertyType::Enum},
                 {0x100060D0, PropertyType::Struct},
                 {0x100060D1, PropertyType::Array},
                 {0x1000279B, PropertyType::Struct},
                 {0x10002799, PropertyType::Int},
                 {0x1000279A, PropertyType::InstanceID},
                 {0x1000289D, PropertyType::UInt32},
                 {0x100011C0, PropertyType::Int},
                 {0x10000C2A, PropertyType::InstanceID},
                 {0x10002897, PropertyType::InstanceID},
                 {0x10002896, PropertyType::UInt32},
                 {0x10002788, PropertyType::Struct},
                 {0x1000287B, PropertyType::UInt32},
                 {0x10000FAB, PropertyType::Struct},
                 {0x10001367, PropertyType::Enum},
                 {0x100027B5, PropertyType::Struct},
                 {0x100027B7, PropertyType::Int}})
            master->AddDefinition(proptest::MakeDefinition(id, type));
        // Hands out a pointer to a fixture member, so it must be withdrawn before the fixture is
        // destroyed.
        SetEntityWindowScripts(&m_ranks);
    }
    void TearDown() override
    {
        // Clears the global pointer while m_ranks still exists; otherwise later tests in the
        // process could reach a destroyed object.
        SetEntityWindowScripts(nullptr);
        QueryTextDisplays::TearDown();
    }

    // Builds a list of the given class with one template per spec, in the order given. The result
    // is null when the built element is not a list box, which is why callers assert on it before
    // use.
    UIElement_ListBox* List(std::uint32_t classId, std::initializer_list<RowSpec> rows)
    {
        ElementDesc desc = MakeDesc(m_next++, classId, 0, 0, 100, 100);
        PropertyValue templates(listprop::kTemplates);
        for (const RowSpec& spec : rows) {
            const DID layout = kCompositeLayouts + m_nextLayout++;
            ElementDesc row = MakeDesc(spec.key, spec.rowClass, 0, 0, 60, 10);
            // The states a row may be asked to take. 0x10000098 is the one the priced list test
            // expects on its closing row.
            AddStates(row, {5, 7, 0x10000098});
            for (const auto& [id, childClass] : spec.children) {
                ElementDesc child = MakeDesc(id, childClass, 0, 0, 20, 10);
                AddStates(child, {5, 7});
                row.AddChild(child);
            }
            // The row lives in a layout of its own, and the template entry below refers to it just
            // by layout id and key, so both must match what is stored here.
            m_layouts.Add(layout)->AddElement(row);
            PropertyValue entry(0x7A60);
            PropertyPayload* fields = entry.MakePayloadUnique();
            PropertyValue layoutValue(listprop::kTemplateLayout);
            layoutValue.SetUInt(layout);
            PropertyValue keyValue(listprop::kTemplateId);
            keyValue.SetEnum(spec.key);
            fields->SetMember(listprop::kTemplateLayout, layoutValue);
            fields->SetMember(listprop::kTemplateId, keyValue);
            templates.Append(entry);
        }
        // The templates have to be in the description before Build, because the list is created
        // from it.
        desc.properties.Insert(listprop::kTemplates, templates);
        return dynamic_cast<UIElement_ListBox*>(world.Build(desc));
    }

    static PropertyValue Int(PropertyID id, std::int32_t v)
    {
        PropertyValue member(id);
        member.SetInt(v);
        return member;
    }
    static PropertyValue Enum(PropertyID id, std::uint32_t v)
    {
        PropertyValue member(id);
        member.SetEnum(v);
        return member;
    }
    static PropertyValue UInt(PropertyID id, std::uint32_t v)
    {
        PropertyValue member(id);
        member.SetUInt(v);
        return member;
    }
    static PropertyValue Instance(PropertyID id, std::uint64_t v)
    {
        PropertyValue member(id);
        member.SetInstanceID(v);
        return member;
    }
    // Each member is filed under its own property id, so the caller names an id once, when making
    // the member.
    static PropertyValue Bag(PropertyID id, std::initializer_list<PropertyValue> members)
    {
        PropertyValue bag(id);
        PropertyPayload* payload = bag.MakePayloadUnique();
        for (const PropertyValue& m : members)
            payload->SetMember(m.GetPropertyID(), m);
        return bag;
    }
    // Keeps the items in the order given, which the tests on row order depend on.
    static PropertyValue Array(PropertyID id, std::initializer_list<PropertyValue> items)
    {
        PropertyValue array(id);
        for (const PropertyValue& item : items)
            array.Append(item);
        return array;
    }
    // Uses the result id that the class table lists for the element's class. A failed ASSERT here
    // leaves just this helper, not the calling test, so tests that go on to use the element check
    // the pointer themselves.
    static void Show(UIElement* element, const PropertyValue& answer)
    {
        ASSERT_NE(element, nullptr);
        ASSERT_NE(FindQueryDisplay(element->GetClassNumber()), nullptr);
        ShowRegisteredDisplay(*element, ResultOf(element->GetClassNumber()), answer);
    }
    // Gives the root element ids from top to bottom. A key appears once per row, so two rows from
    // one template show up as a repeated key.
    static std::vector<UIElementID> Keys(UIElement_ListBox* list)
    {
        std::vector<UIElementID> keys;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
            keys.push_back(list->GetItem(i)->GetElementID());
        return keys;
    }

    // Referenced by the global scripts pointer between SetUp and TearDown.
    ReverseRanks m_ranks;
    // Holds the row layouts for the whole test, since lists make rows from them when an answer
    // arrives, long after List has returned.
    uitest::LayoutTable m_layouts;
    DID m_nextLayout = 0;
};

// The keys 0x7C00 to 0x7C02 are the test's own, so the display has to pick header, priced row and
// closing row by template position.
TEST_F(QueryCompositeDisplays, aPricedListStopsAtTheFirstItemThatCostsNothing)
{
    UIElement_ListBox* list = List(
        0x10000151,
        {{0x7C00, 14, {}}, {0x7C01, 14, {{0x10001BFE, 16}, {0x10001C01, 16}, {0x10001C00, 16}}}, {0x7C02, 16, {}}});
    ASSERT_NE(list, nullptr);
    const PropertyValue priced = Bag(0x7A60, {Int(0x10002781, 3), Int(0x1000276E, 9)});
    const PropertyValue free = Bag(0x7A60, {Int(0x10002781, 0)});
    // Four items give four rows: the header, two priced rows and the closing row for the free
    // item. The last priced item is dropped because it follows the free one.
    Show(list, Bag(0x1000287E, {Array(0x1000287C, {priced, priced, free, priced})}));
    EXPECT_EQ(Keys(list), (std::vector<UIElementID>{0x7C00, 0x7C01, 0x7C01, 0x7C02}))
        << "one header, none after the free item";
    EXPECT_EQ(list->GetItem(3)->GetState(), 0x10000098u);
    // Reuses the filled list, so a single remaining key also proves that the earlier four rows
    // were removed.
    Show(list, Bag(0x1000287E, {Array(0x1000287C, {free, priced})}));
    EXPECT_EQ(Keys(list), (std::vector<UIElementID>{0x7C02})) << "a free first item: no header";
}

// The answer lists kinds 1, 3, 2, which is neither the expected order nor its reverse, so a
// display that ignored the ranks would fail.
TEST_F(QueryCompositeDisplays, kindRowsFollowTheScriptsRankAndTheHeaderStaysFirst)
{
    UIElement_ListBox* list = List(0x10000145, {{0x10001C0E, 14, {}}, {0x10001C20, 14, {}}});
    ASSERT_NE(list, nullptr);
    Show(list,
         Bag(0x10002749, {Array(0x10002748, {Bag(0x7A60, {Enum(0x10003D48, 1)}), Bag(0x7A60, {Enum(0x10003D48, 3)}),
                                             Bag(0x7A60, {Enum(0x10003D48, 2)})})}));
    // Header plus three kind rows. This must hold before the loop reads rows 1 to 3.
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItem(0)->GetElementID(), 0x10001C0Eu);
    std::vector<std::uint32_t> kinds;
    for (std::int32_t i = 1; i < 4; ++i) {
        std::uint32_t kind = 0;
        // Reads the kind back from the row itself, where the display is expected to leave it.
        list->GetItem(i)->GetEnumProperty(0x10003D48, kind);
        kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{3, 2, 1}));
}

// The optional 0x1000289D decides the binding. Without it the instance goes to 0x10000C2A; with it
// the instance goes to 0x10002897 and the data id to 0x10002896. The two forms exclude each other.
TEST_F(QueryCompositeDisplays, boundRowsBindTheirQueryChildByInstanceAloneOrWithTheDataId)
{
    UIElement_ListBox* list = List(0x1000022E, {{0x10003C21, 14, {}}, {0x10003C22, 14, {{0x10001C3C, 14}}}});
    ASSERT_NE(list, nullptr);
    const PropertyValue alone = Bag(0x7A60, {Bag(0x1000279B, {Int(0x10002799, 4), Instance(0x1000279A, 0x55)})});
    const PropertyValue paired =
        Bag(0x7A60, {Bag(0x1000279B, {Int(0x10002799, 5), Instance(0x1000279A, 0x66), UInt(0x1000289D, 0x7001)})});
    Show(list, Bag(0x100060D0, {Array(0x100060D1, {alone, paired})}));
    ASSERT_EQ(list->GetItemCount(), 3);
    // Row 0 is the header, so the two items are found in rows 1 and 2.
    UIElement* first = list->GetItem(1)->FindDescendant(0x10001C3C);
    UIElement* second = list->GetItem(2)->FindDescendant(0x10001C3C);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::uint64_t instance = 0;
    std::int32_t number = 0;
    DataID dataId;
    EXPECT_TRUE(first->GetInstanceIDProperty(0x10000C2A, instance));
    EXPECT_EQ(instance, 0x55u);
    // The negative checks matter as much as the values: a child bound both ways would pass the
    // others.
    EXPECT_FALSE(first->GetInstanceIDProperty(0x10002897, instance));
    EXPECT_TRUE(first->GetIntProperty(0x100011C0, number));
    EXPECT_EQ(number, 4);
    EXPECT_FALSE(second->GetInstanceIDProperty(0x10000C2A, instance));
    EXPECT_TRUE(second->GetInstanceIDProperty(0x10002897, instance));
    EXPECT_EQ(instance, 0x66u);
    EXPECT_TRUE(second->GetDataIDProperty(0x10002896, dataId));
    EXPECT_EQ(dataId.did, 0x7001u);
}

// Even an empty bag makes one row, because the row stands for the answer as a whole and not for an
// item in it.
TEST_F(QueryCompositeDisplays, aTypedNameRowWithoutAnImageHidesItsImageChild)
{
    UIElement_ListBox* list = List(0x10000149, {{0x7C10, 14, {{0x10001CED, 14}, {0x10001CEE, 16}}}});
    ASSERT_NE(list, nullptr);
    Show(list, Bag(0x10002788, {}));
    ASSERT_EQ(list->GetItemCount(), 1);
    UIElement* image = list->GetItem(0)->FindDescendant(0x10001CED);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsVisible());
}

// One panel serves all cases, so their order counts: value 1 sets 0x1000009F, 5 changes it to
// 0x100000A4, and 41 and 13 must still show 0x100000A4. A kept state shows whatever the case
// before it left.
TEST_F(QueryCompositeDisplays, theKindStatePanelMapsItsTableAndKeepsItsStateBeyondIt)
{
    ElementDesc desc = MakeDesc(m_next++, 0x10000027, 0, 0, 40, 10);
    AddStates(desc, {0x100000A4, 0x1000009F, 7});
    UIElement* panel = world.Build(desc);
    // Hides the Case of the fixture header inside this test.
    struct Case {
        std::uint32_t value;
        StateID expected;
    };
    for (const Case& c : {Case{1, 0x1000009F}, Case{5, 0x100000A4}, Case{41, 0x100000A4}, Case{13, 0x100000A4}}) {
        SCOPED_TRACE(c.value);
        Show(panel, Bag(0x10000FAB, {Enum(0x10001367, c.value)}));
        EXPECT_EQ(panel->GetState(), c.expected);
    }
}

// Zero and absent are tried separately, each starting from a visible panel.
TEST_F(QueryCompositeDisplays, aCountPanelWithNothingCountedHides)
{
    ElementDesc desc = MakeDesc(m_next++, 0x1000014D, 0, 0, 40, 10);
    UIElement* panel = world.Build(desc);
    ASSERT_NE(panel, nullptr);
    Show(panel, Bag(0x100027B5, {Int(0x100027B7, 2)}));
    EXPECT_TRUE(panel->IsVisible());
    Show(panel, Bag(0x100027B5, {Int(0x100027B7, 0)}));
    EXPECT_FALSE(panel->IsVisible());
    // Makes the panel visible again; without this step the final check would pass on the hiding
    // left by the zero.
    Show(panel, Bag(0x100027B5, {Int(0x100027B7, 2)}));
    Show(panel, Bag(0x100027B5, {}));
    EXPECT_FALSE(panel->IsVisible()) << "an absent count hides too";
}

} // namespace querytext_test
