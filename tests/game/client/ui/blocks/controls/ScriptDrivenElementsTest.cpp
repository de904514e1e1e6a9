// The script-driven texts and action panels: the scripted text keeps its text without an id or an
// answer, the search field empties itself when hidden, and the owned-object panels follow the
// player's owned object (another type of value means no object).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectActionPanel.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/blocks/controls/ScriptedTextElement.h"
#include "game/client/ui/blocks/controls/SearchFieldPanel.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace script_driven_test {

constexpr InstanceID kOwnedObject = 0x0400000000000001ull;

// The fixture holds one of these as its first member, so it is built before the entity and element
// worlds and destroyed after them.
class ScriptDrivenGlobalSource final : public GlobalNoticeSource {};

// Records the texts that search fields send out. It installs itself as the search services on
// construction and clears the slot on destruction, so a test hears broadcasts only within the
// object's scope.
class HeardSearches final : public SearchFieldServices {
public:
    HeardSearches() { SetSearchFieldServices(this); }
    ~HeardSearches() override { SetSearchFieldServices(nullptr); }
    bool BroadcastText(const RefWString& text) override
    {
        // The view is copied into an owned string, because the caller's text may change or go
        // before the test compares it.
        texts.emplace_back(text.GetView());
        return true;
    }
    std::vector<std::u16string> texts;
};

// Stands in for the game's answer notice while it lives. Passing null on destruction brings the
// game's own notice back, which the last test of this group relies on. Only the object id is
// recorded; the two numbers are dropped.
class HeardAnswers final : public OwnedObjectAnswerNotice {
public:
    HeardAnswers() { SetOwnedObjectAnswerNotice(this); }
    ~HeardAnswers() override { SetOwnedObjectAnswerNotice(nullptr); }
    void Send(InstanceID object, std::int32_t, std::int32_t) override { objects.push_back(object); }
    std::vector<InstanceID> objects;
};

// Hears the notice that the game sends out when no test answer notice is installed. Subscribing
// and unsubscribing must name the same notice id, or a destroyed recorder would stay subscribed.
class HeardOpenings final : public ECM_Game51 {
public:
    HeardOpenings() { ECM_Game51::Subscribe(kId_10000267, this); }
    ~HeardOpenings() override { ECM_Game51::Unsubscribe(kId_10000267, this); }
    void RecvNotice_10000267(std::uint64_t object, std::uint32_t, std::uint32_t) override { objects.push_back(object); }
    std::vector<InstanceID> objects;
};

// Gives each test an element world with the game's element classes, the property definitions the
// panels read, and a local player. Members are built in declaration order, before the constructor
// body uses them.
struct ScriptDrivenFixture : ::testing::Test {
    ScriptDrivenFixture()
    {
        // The factories must be registered before the first build: Make casts to a game class and
        // gives null when the class id produced another type.
        RegisterGameUIFactories(&ui.World().Manager());
        const std::pair<PropertyID, PropertyType> defs[] = {{ScriptedTextElement::kTextId, PropertyType::Enum},
                                                            {kOwnedObjectProperty, PropertyType::InstanceID},
                                                            {0x10003C01, PropertyType::Int}};
        // The master property table is reached through a shared accessor and may already hold an
        // id from an earlier test, so a definition is added only when the lookup finds none.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        entities.SetLocalPlayer(entities.Make(0x0200000000000071ull));
    }
    // Builds a 100 by 40 element of the class at the origin. The result is null when the built
    // element is not a T, so callers assert on it before use.
    template <class T> T* Make(std::uint32_t classId, UIElementID id)
    {
        return dynamic_cast<T*>(ui.World().Build(uitest::MakeDesc(id, classId, 0, 0, 100, 40)));
    }

    ScriptDrivenGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
};

} // namespace script_driven_test

using namespace script_driven_test;

// Covers both ways in which a refresh leaves the text alone: with no text id the script is not
// called at all, and with id 9 it is called once but fails.
TEST_F(ScriptDrivenFixture, aScriptedTextKeepsItsTextWithoutAnIdOrWhenTheScriptFails)
{
    ScriptCallRecorder scripts;
    auto* text = Make<ScriptedTextElement>(ScriptedTextElement::kClassId, 0x7400);
    ASSERT_NE(text, nullptr);
    text->SetLiteralText(RefWString(u"layout text"));
    text->Refresh();
    EXPECT_EQ(scripts.calls, 0u) << "id 0 asks no script and listens to nothing";
    text->SetEnumProperty(ScriptedTextElement::kTextId, 9);
    // The status is set to failed before the refresh, so the single call made for id 9 returns no
    // usable text and the layout text has to survive.
    scripts.status = RunStatus::Failed;
    text->Refresh();
    EXPECT_EQ(scripts.calls, 1u);
    EXPECT_EQ(std::u16string(text->GetText().GetView()), u"layout text");
}

// Hiding the panel works like one more edit: the field is cleared and the empty text is broadcast,
// so listeners drop the old search instead of keeping "swor".
TEST_F(ScriptDrivenFixture, aHiddenSearchFieldIsEmptiedAndTheListenersHearTheEmptyText)
{
    HeardSearches heard;
    auto* panel = Make<SearchFieldPanel>(SearchFieldPanel::kClassId, 0x7410);
    ASSERT_NE(panel, nullptr);
    // The field is added after the panel was built, so UpdateChildren has to run before
    // GetSearchField can return it.
    ui.Text(SearchFieldPanel::kSearchField, u"", panel);
    panel->UpdateChildren();
    ASSERT_NE(panel->GetSearchField(), nullptr);
    panel->GetSearchField()->SetLiteralText(RefWString(u"swor"));
    // Setting the literal text alone is not taken as typing here; the text-changed message,
    // carrying the field's id, is what makes the panel broadcast.
    UIMessage typed;
    typed.type = SearchFieldPanel::kTextChanged;
    typed.targetId = SearchFieldPanel::kSearchField;
    panel->HandleMessage(typed);
    panel->SetVisible(false);
    // The order matters: the typed text comes first, then the empty text from hiding. Exactly two
    // entries also show that neither step broadcasts twice.
    EXPECT_EQ(heard.texts, (std::vector<std::u16string>{u"swor", u""}));
    EXPECT_EQ(std::u16string(panel->GetSearchField()->GetText().GetView()), u"");
}

// The field's edits reach the search listeners: a highlight over a panel's entries marks the
// entries that match while it has its owner, and one that has gone hears nothing.
TEST_F(ScriptDrivenFixture, theSearchFieldsTextMarksTheEntriesOfEveryHighlightThatHasItsOwner)
{
    auto* panel = Make<SearchFieldPanel>(SearchFieldPanel::kClassId, 0x7418);
    ASSERT_NE(panel, nullptr);
    ui.Text(SearchFieldPanel::kSearchField, u"", panel);
    panel->UpdateChildren();
    ASSERT_NE(panel->GetSearchField(), nullptr);
    EXPECT_FALSE(panel->BroadcastText()) << "no listener";
    std::vector<UIElement*> entries;
    for (const char16_t* name : {u"Copper ring", u"Iron bar"}) {
        // Each entry is a text element with a marker child. The marker needs both the plain and
        // the matched state in its description so that the highlight can switch between them.
        ElementDesc desc = uitest::MakeDesc(0, 16, 0, 0, 50, 10);
        ElementDesc marker = uitest::MakeDesc(SearchHighlight::kMarker, 14, 0, 0, 4, 4);
        uitest::AddStates(marker, {SearchHighlight::kPlain, SearchHighlight::kMatched});
        desc.AddChild(marker);
        auto* entry = dynamic_cast<UIElement_Text*>(ui.World().Build(desc));
        ASSERT_NE(entry, nullptr);
        entry->SetLiteralText(RefWString(name));
        entries.push_back(entry);
    }
    // Reads the marker's state afresh on each call, so the same lambda serves before and after
    // every edit.
    const auto state = [&](std::size_t i) { return entries[i]->FindDescendant(SearchHighlight::kMarker)->GetState(); };
    // Repeats an edit as the panel sees it: the field's text is changed first, then the message
    // arrives, because the broadcast takes its text from the field.
    const auto type = [&](const char16_t* text) {
        panel->GetSearchField()->SetLiteralText(RefWString(text));
        UIMessage typed;
        typed.type = SearchFieldPanel::kTextChanged;
        typed.targetId = SearchFieldPanel::kSearchField;
        panel->HandleMessage(typed);
    };
    {
        // The listener lives only in this block. It starts without an owner, so typing "bar"
        // leaves the marker of "Iron bar" in state 0, neither plain nor matched.
        SearchHighlight::Listener highlight;
        type(u"bar");
        EXPECT_EQ(state(1), 0u) << "no owner yet";
        // The highlight is given the address of the vector, so entries has to outlive it; it does,
        // being declared outside the block.
        highlight.SetOwner(&entries);
        type(u"ring");
        EXPECT_EQ(state(0), SearchHighlight::kMatched);
        EXPECT_EQ(state(1), SearchHighlight::kPlain);
        // A direct broadcast returns true while a listener is there to take the text, and false
        // again once the block has ended.
        EXPECT_TRUE(panel->BroadcastText());
    }
    // "bar" would match "Iron bar", so a marker that stays plain shows that the destroyed listener
    // no longer acts.
    type(u"bar");
    EXPECT_EQ(state(1), SearchHighlight::kPlain) << "the highlight has gone";
    EXPECT_FALSE(panel->BroadcastText());
}

// Follows the panels through their states: hidden when built, shown for a valid object, unchanged
// by an unrelated property, and hidden again when the object id becomes invalid.
TEST_F(ScriptDrivenFixture, theOwnedObjectPanelsShowOnlyForAnOwnedObjectOfTheRightType)
{
    ScriptCallRecorder scripts;
    auto* action = Make<OwnedObjectActionPanel>(OwnedObjectActionPanel::kClassId, 0x7420);
    auto* query = Make<OwnedObjectQueryPanel>(OwnedObjectQueryPanel::kClassId, 0x7430);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(query, nullptr);
    PropertyValue owned(kOwnedObjectProperty);
    owned.SetInstanceID(kOwnedObject);
    for (auto* panel : {static_cast<UIElement*>(action), static_cast<UIElement*>(query)})
        EXPECT_FALSE(panel->IsVisible());
    action->OnOwnedObjectChanged(true, owned);
    query->OnOwnedObjectChanged(true, owned);
    EXPECT_TRUE(action->IsVisible());
    EXPECT_TRUE(query->IsVisible());
    EXPECT_EQ(action->GetObjectId(), kOwnedObject);
    // A value of another type under the same id names no object.
    PropertyValue number(0x10003C01);
    // This value carries property 0x10003C01 with the integer 5, so the panel keeps the object it
    // had, and OwnedObjectOf reads the invalid id from it.
    number.SetInt(5);
    action->OnOwnedObjectChanged(true, number);
    EXPECT_TRUE(action->IsVisible()) << "another property changes nothing";
    EXPECT_EQ(OwnedObjectOf(number), kInvalidEntityInstanceID);
    PropertyValue cleared(kOwnedObjectProperty);
    // The property is still present here but holds the invalid id, which counts as owning nothing:
    // the panel hides and its action is refused.
    cleared.SetInstanceID(kInvalidEntityInstanceID);
    action->OnOwnedObjectChanged(true, cleared);
    EXPECT_FALSE(action->IsVisible());
    EXPECT_FALSE(action->IsActionAllowed());
}

// An answer is passed on only when there is an owned object and the script returns a nonzero
// result; here 1 counts as an answer and 0 does not.
TEST_F(ScriptDrivenFixture, theQueryHandsTheAnswerOnOnlyWhenTheScriptAnswers)
{
    HeardAnswers heard;
    auto* query = Make<OwnedObjectQueryPanel>(OwnedObjectQueryPanel::kClassId, 0x7440);
    ASSERT_NE(query, nullptr);
    ScriptCallRecorder scripts;
    scripts.variableSlots = 2;
    scripts.results = {InterpValue::MakeInt(1)};
    query->Query();
    EXPECT_EQ(scripts.calls, 0u) << "no object: nothing is asked";
    PropertyValue owned(kOwnedObjectProperty);
    owned.SetInstanceID(kOwnedObject);
    query->OnOwnedObjectChanged(true, owned);
    query->Query();
    EXPECT_EQ(heard.objects, std::vector<InstanceID>{kOwnedObject});
    // The object stays set, so only the script's result differs from the previous query. The
    // recorded count must remain 1.
    scripts.results = {InterpValue::MakeInt(0)};
    query->Query();
    EXPECT_EQ(heard.objects.size(), 1u) << "the script did not answer";
}

// Creating and destroying a HeardAnswers first proves that its destructor leaves the game's notice
// in place, not an empty slot: the query's answer then arrives at the subscribed HeardOpenings.
TEST_F(ScriptDrivenFixture, withNothingInstalledTheAnswerGoesOutAsTheTabbedViewsOpeningNotice)
{
    HeardOpenings opened;
    { HeardAnswers replaced; }
    auto* query = Make<OwnedObjectQueryPanel>(OwnedObjectQueryPanel::kClassId, 0x7450);
    ASSERT_NE(query, nullptr);
    ScriptCallRecorder scripts;
    scripts.variableSlots = 2;
    scripts.results = {InterpValue::MakeInt(1)};
    PropertyValue owned(kOwnedObjectProperty);
    owned.SetInstanceID(kOwnedObject);
    query->OnOwnedObjectChanged(true, owned);
    query->Query();
    EXPECT_EQ(opened.objects, std::vector<InstanceID>{kOwnedObject}) << "removing a test's notice puts the game notice back";
}
