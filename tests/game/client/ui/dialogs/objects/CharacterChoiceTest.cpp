// The character choice list: it arrives ordered by value, a header sorts by its column (again:
// the reverse, a third time forward again), the row order's edge cases, a double click or the
// choose button chooses, and the 30-second timer, the player's flag or the close notice decline
// exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ObjectDialogsTestKit.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/dialogs/objects/CharacterChoiceRowSort.h"
#include "game/client/ui/dialogs/objects/gmCharacterChoiceHandler.h"
#include "shell/client/TriggerScheduler.h"

namespace objectdialogs_test {

using CC = gmCharacterChoiceHandler;
namespace S = choicesort;
constexpr DID kChoiceRowLayout = 0x21000701;
constexpr PropertyID kTemplateEntry = 0x7E31;

// Both fixtures call this, and the definitions live in the MasterProperty reached through Get(),
// so an id may already be there from an earlier test. The lookup keeps it from being added twice.
void DefineChoiceProperties()
{
    for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
             {listprop::kTemplates, PropertyType::Array}, {listprop::kTemplateLayout, PropertyType::UInt32},
             {listprop::kTemplateId, PropertyType::Enum}, {kTemplateEntry, PropertyType::Struct},
             {S::kValueProperty, PropertyType::Float}, {CC::kRowId, PropertyType::InstanceID},
             {CC::kDeclineFlag, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

// Each header gets its own pair of arrows under the same two ids. An arrow must therefore be
// looked up below its header; a search from the panel could find another header's arrow.
ElementDesc HeaderDesc(UIElementID id)
{
    ElementDesc header = uitest::MakeDesc(id, 9, 0, 0, 60, 16);
    header.AddChild(uitest::MakeDesc(S::kAscendingArrow, 14, 0, 0, 8, 8));
    header.AddChild(uitest::MakeDesc(S::kDescendingArrow, 14, 0, 0, 8, 8));
    return header;
}

// The name child needs both states declared: kMarkedState for a marked character, and 11, the
// number RecordingScripts::LevelState hands out for the others. The category and value children
// have no added states.
ElementDesc RowDesc(UIElementID id)
{
    ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 200, 16);
    ElementDesc name = uitest::MakeDesc(S::kNameText, 16, 0, 0, 60, 16);
    uitest::AddStates(name, {CC::kMarkedState, 11});
    row.AddChild(name);
    for (UIElementID text : {S::kCategoryText, S::kValueText}) row.AddChild(uitest::MakeDesc(text, 16, 0, 0, 60, 16));
    return row;
}

CharacterChoiceEntry Character(InstanceID id, const char16_t* name, float value, bool marked = false)
{
    CharacterChoiceEntry entry;
    entry.id = id;
    entry.name.SetLiteral(RefWString(name), false);
    entry.value = value;
    entry.marked = marked;
    return entry;
}

// The fixture runs the real handler against a panel described in code. Messages go in through Send
// or a notice, and results come back through the rows of the list and the calls kept in scripts.
class CharacterChoice : public ::testing::Test {
protected:
    CharacterChoice()
    {
        DefineChoiceProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        // A scheduler is created only when none exists, and ownScheduler remembers that, so the
        // destructor never destroys one that somebody else made.
        if (TriggerScheduler::Get() == nullptr) ownScheduler = TriggerScheduler::Create();
        layouts.Add(kChoiceRowLayout)->AddElement(RowDesc(CC::kRow));
        // The description is built inside the lambda, so it is made afresh each time the host is
        // asked for the panel and no state carries over between builds.
        host.Add(CC::kLayoutKey, CC::kPanel, [] {
            ElementDesc panel = WindowDesc(CC::kPanel, {CC::kChooseButton, CC::kDeclineButton}, {CC::kTitle});
            for (UIElementID header : S::kHeaders) panel.AddChild(HeaderDesc(header));
            ElementDesc list = uitest::MakeDesc(CC::kList, 7, 0, 0, 200, 100);
            // The templates property nests three deep: an array holding one struct, whose members
            // are the layout 0x21000701 and the element id kRow. Both must match the row
            // description added to layouts above, or the list has no template to build its rows
            // from.
            PropertyValue templates(listprop::kTemplates);
            PropertyValue entry(kTemplateEntry);
            PropertyPayload* fields = entry.MakePayloadUnique();
            PropertyValue layout(listprop::kTemplateLayout);
            layout.SetUInt(kChoiceRowLayout);
            PropertyValue key(listprop::kTemplateId);
            key.SetEnum(CC::kRow);
            fields->SetMember(listprop::kTemplateLayout, layout);
            fields->SetMember(listprop::kTemplateId, key);
            templates.Append(entry);
            list.properties.Set(templates);
            panel.AddChild(list);
            return panel;
        });
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
        choice = std::make_unique<CC>(&host);
        // No login happens in a test, so the notice is delivered by hand. It comes after
        // SetLocalPlayer so that the handler finds a local player when it arrives.
        choice->RecvNotice_LoginFinished();
    }
    ~CharacterChoice() override
    {
        // The handler goes first, while the scheduler still exists. Left to the member
        // destructors, it would be destroyed only after this body, when the scheduler is already
        // gone.
        choice.reset();
        if (ownScheduler) TriggerScheduler::Destroy();
    }
    // Reads the visible order back as character ids, from the first row to the last. The id starts
    // at 0 for each row, so one without the property does not repeat its predecessor's id. Without
    // a list the result is empty.
    std::vector<InstanceID> Order() const
    {
        std::vector<InstanceID> ids;
        UIElement_ListBox* list = choice->GetList();
        for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
            std::uint64_t id = 0;
            list->GetItem(i)->GetInstanceIDProperty(CC::kRowId, id);
            ids.push_back(id);
        }
        return ids;
    }
    // Feeds the handler a message directly, with no mouse or focus involved. The tests use type 30
    // for a header click, 50 with param1 51 for a double click on a row, and 53 for a button.
    void Send(std::uint32_t type, UIElementID id, UIElement* target = nullptr, std::uintptr_t param = 0)
    {
        UIMessage message;
        message.type = type;
        message.targetId = id;
        message.target = target;
        message.param1 = param;
        choice->HandleMessage(message);
    }
    bool ArrowShown(UIElementID header, UIElementID arrow) const
    {
        UIElement* element = choice->GetPanel()->FindDescendant(header)->FindDescendant(arrow);
        return element != nullptr && element->IsVisible();
    }
    // Fills in four characters whose values are 5, 2, 5 and 1. Ids 1 and 3 share the value 5 to
    // test ties, and the names mix upper and lower case so that an order by code units differs
    // from a dictionary order.
    void PopulateThree()
    {
        StringInfo title;
        title.SetLiteral(RefWString(u"Who goes?"), false);
        choice->Populate(title, {Character(1, u"bran", 5.0f), Character(2, u"Ash", 2.0f), Character(3, u"cole", 5.0f),
                                 Character(4, u"Dell", 1.0f)});
    }

    // Members are destroyed in reverse order, so everything the handler uses is declared before
    // choice. In the same way ui comes before host, which keeps a reference to its world.
    NoticeSource source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    uitest::LayoutTable layouts;
    RecordingScripts scripts;
    DialogHost host{ui.World()};
    WorldEntity* player = nullptr;
    std::unique_ptr<CC> choice;
    bool ownScheduler = false;
};

TEST_F(CharacterChoice, theListArrivesOrderedByValueAndEqualValuesKeepTheirOrder)
{
    PopulateThree();
    EXPECT_TRUE(choice->IsShown());
    // The values in this order are 1, 2, 5, 5; ids 1 and 3 tie and stay as they were passed in.
    EXPECT_EQ(Order(), (std::vector<InstanceID>{4, 2, 1, 3}));
    EXPECT_EQ(choice->GetList()->GetCurrentItem(), choice->GetList()->GetItem(0)) << "the first row is selected";
}

TEST_F(CharacterChoice, aHeaderSortsForwardThenBackThenForwardAndShowsOnlyItsArrow)
{
    PopulateThree();
    Send(30, S::kNameHeader);
    // The first letters compare as code units: A is 0x41, D 0x44, b 0x62 and c 0x63.
    EXPECT_EQ(Order(), (std::vector<InstanceID>{2, 4, 1, 3})) << "upper case first: Ash, Dell, bran, cole";
    EXPECT_TRUE(ArrowShown(S::kNameHeader, S::kAscendingArrow));
    EXPECT_FALSE(ArrowShown(S::kNameHeader, S::kDescendingArrow));
    Send(30, S::kNameHeader);
    EXPECT_TRUE(choice->IsDescending());
    EXPECT_EQ(Order(), (std::vector<InstanceID>{3, 1, 4, 2}));
    EXPECT_TRUE(ArrowShown(S::kNameHeader, S::kDescendingArrow));
    Send(30, S::kNameHeader);
    EXPECT_FALSE(choice->IsDescending());
    // The third click left the name column ascending with its arrow showing, so the check that
    // this arrow is now hidden tests a real change.
    Send(30, S::kValueHeader);
    EXPECT_EQ(choice->GetSortColumn(), S::kValueHeader);
    EXPECT_FALSE(ArrowShown(S::kNameHeader, S::kAscendingArrow)) << "another header's arrows hide";
    EXPECT_TRUE(ArrowShown(S::kValueHeader, S::kAscendingArrow));
}

TEST_F(CharacterChoice, aDoubleClickedRowOrTheChooseButtonChoosesAndATimeOutDeclinesOnce)
{
    PopulateThree();
    // Row 1 is the second in value order 4, 2, 1, 3, hence the choice of id 2 below.
    UIElement* row = choice->GetList()->GetItem(1);
    Send(50, CC::kRow, row, 51);
    ASSERT_EQ(scripts.chosen, (std::vector<InstanceID>{2}));
    EXPECT_FALSE(choice->IsShown());
    PopulateThree();
    // No row is clicked this time, so the button takes the row that Populate selected, the first
    // one, with id 4.
    Send(53, CC::kChooseButton);
    EXPECT_EQ(scripts.chosen, (std::vector<InstanceID>{2, 4}));
    PopulateThree();
    // The time given is far past the 30 seconds, so the timer is due at once without any waiting.
    // The later run at 2.0e12 would expose a timer that had stayed scheduled.
    TriggerScheduler::Get()->RunDue(1.0e12);
    EXPECT_EQ(scripts.declined, 1);
    EXPECT_FALSE(choice->IsShown());
    TriggerScheduler::Get()->RunDue(2.0e12);
    EXPECT_EQ(scripts.declined, 1) << "the timer declines once";
}

TEST_F(CharacterChoice, thePlayersFlagAndTheCloseNoticeDecline)
{
    PopulateThree();
    // Nothing is sent to the handler here; the change of the player's property alone makes it
    // decline.
    gameuitest::GameUIEntityWorld::SetBool(player, CC::kDeclineFlag, true);
    EXPECT_EQ(scripts.declined, 1);
    EXPECT_FALSE(choice->IsShown());
    // The flag is still true from before, yet the list opens again and stays open until the
    // notice: a change of the flag declines, not its standing value.
    PopulateThree();
    // Only a first argument of 0 closes the list; any other id, as here, must leave it open.
    ECM_Game06::SendNotice_1000004D(0x10001234, 0);
    EXPECT_TRUE(choice->IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_EQ(scripts.declined, 2);
    EXPECT_TRUE(TriggerScheduler::Get()->GetCount() == 0) << "declining cancels the timer";
}

TEST_F(CharacterChoice, aMarkedRowShowsTheMarkTextAndARowWithoutALevelStateKeepsOnlyItsName)
{
    StringInfo title;
    choice->Populate(title, {Character(7, u"Eve", 1.0f, true)});
    UIElement* row = choice->GetList()->GetItem(0);
    UIElement* name = row->FindDescendant(S::kNameText);
    // A mark shows in two places: the name child takes the state, while the tooltip text belongs
    // to the row itself.
    EXPECT_EQ(name->GetState(), CC::kMarkedState);
    EXPECT_EQ(row->GetText().GetToken(), CC::kMarkTooltip);
    // LevelState now returns false, which makes the handler skip the rest of the row's setup,
    // including its id.
    scripts.levelStates = false;
    choice->Populate(title, {Character(8, u"Fay", 1.0f)});
    std::uint64_t id = 0;
    EXPECT_FALSE(choice->GetList()->GetItem(0)->GetInstanceIDProperty(CC::kRowId, id) && id == 8)
        << "without a state the row keeps no id";
}

// --- the row order --------------------------------------------------------------------------

class ChoiceRowOrder : public ::testing::Test {
protected:
    ChoiceRowOrder() { DefineChoiceProperties(); }
    // Builds a row on its own, outside any list box, so the comparator can be called on two rows
    // directly. The name goes in as text of the name child and the value as a float property of
    // the value child.
    UIElement* Row(const char16_t* name, float value)
    {
        UIElement* row = ui.World().Build(RowDesc(CC::kRow));
        // The static_cast relies on RowDesc making this child with class 16, the class that IsA is
        // asked for.
        static_cast<UIElement_Text*>(row->FindDescendant(S::kNameText)->IsA(16))->SetLiteralText(RefWString(name));
        row->FindDescendant(S::kValueText)->SetFloatProperty(S::kValueProperty, value);
        return row;
    }
    gameuitest::GameUIElementWorld ui;
};

TEST_F(ChoiceRowOrder, theEdgeCasesOfTheRowOrder)
{
    UIElement* upper = Row(u"B", 1.0f);
    UIElement* lower = Row(u"a", 1.0f);
    UIElement* same1 = Row(u"Kit", 2.0f);
    UIElement* same2 = Row(u"Kit", 2.0f);
    // This row has no children, so the comparator finds neither a name nor a value in it.
    UIElement* bare = ui.World().Build(uitest::MakeDesc(CC::kRow, 14, 0, 0, 10, 10));
    // The two equal rows can lie at either address, so they are sorted first. std::less orders
    // unrelated pointers reliably, which the plain < operator does not promise.
    const auto [low, high] = std::less<UIElement*>()(same1, same2) ? std::pair{same1, same2} : std::pair{same2, same1};
    const RowComparator byName(S::kNameHeader, false), byNameDown(S::kNameHeader, true), byValue(S::kValueHeader, false);
    struct Case {
        const char* what;
        const RowComparator& order;
        UIElement* a;
        UIElement* b;
        bool before;
    };
    // Sorting needs a strict order, so a row is never before itself, and a pair that cannot be
    // compared answers false both ways. Descending reverses the tie-break too: for equal names the
    // higher address then comes first.
    const Case cases[] = {
        {"\"B\" before \"a\"", byName, upper, lower, true},
        {"\"a\" not before \"B\"", byName, lower, upper, false},
        {"equal names: the lower address first", byName, low, high, true},
        {"equal names descending: the higher address first", byNameDown, high, low, true},
        {"equal values: the lower address first", byValue, low, high, true},
        {"a smaller value first", byValue, upper, same1, true},
        {"a row is never before itself", byName, upper, upper, false},
        {"a row without the column's child is never first", byName, bare, upper, false},
        {"nor after", byName, upper, bare, false},
        {"nor first by value", byValue, bare, upper, false},
        {"a null row", byName, nullptr, upper, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.order(c.a, c.b), c.before) << c.what;
}

TEST_F(ChoiceRowOrder, textsDifferingOnlyInCaseFollowTheirCodeUnitsSoTheOrderStaysConsistent)
{
    UIElement* lowerA = Row(u"a", 0.0f);
    UIElement* upperA = Row(u"A", 0.0f);
    UIElement* upperB = Row(u"B", 0.0f);
    const RowComparator byName(S::kNameHeader, false);
    EXPECT_TRUE(byName(upperA, lowerA));
    EXPECT_TRUE(byName(upperA, upperB));
    EXPECT_TRUE(byName(upperB, lowerA));
    // The code units are A 0x41, B 0x42 and a 0x61, so the order is A, B, a. If "a" also came
    // before "A", the three would form a loop and a sort could give any result.
    EXPECT_FALSE(byName(lowerA, upperA)) << "no cycle a < A < B < a";
}

} // namespace objectdialogs_test
