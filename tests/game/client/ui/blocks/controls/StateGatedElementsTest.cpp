/*
 * Tests two elements that appear by the local player's state and kind: a menu text for one kind
 * and a progress display for the other. Each test lets a player enter, builds the element from a
 * layout description, then changes the player's properties and checks what the element shows. The
 * changes reach the elements through the installed player watches, so these must be set before an
 * element is built and cleared at the end. The progress tests add a test record that names the
 * progress property and its maximum, and record the notices a press sends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "../entity/EntityUITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uielement/system/UIServices.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/controls/gated/StateGatedMenuElement.h"
#include "game/client/ui/blocks/controls/gated/StateGatedProgressElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

namespace state_gated_test {

using namespace entityuitest;
using G = StateGatedMenuElement;

constexpr InstanceID kPlayerId = 0x02000000000000F1ull;
// These ids tie the layout together: each names a child in the description and is also the value
// of the property through which the element finds that child.
constexpr UIElementID kPartnerId = 0xE02, kAnchorId = 0xE03, kTextId = 0xE04;

// Sets up the properties the menu element reads and the watches that bring it the player's
// changes. The progress fixture builds on this one.
class StateGated : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {G::kPartner, G::kMenuAnchor, G::kTextChild, G::kPlayerState})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(G::kPlayerKind, PropertyType::Bitfield32);
        DefineProperty(G::kMarkedKindText, PropertyType::StringInfo);
        DefineProperty(G::kOtherKindText, PropertyType::StringInfo);
        // The program's watches: the element reaches the player only through them.
        LocalPlayerWatches::Set(&watches);
    }
    // The installed pointer refers to a member of this fixture, so it is cleared before the world
    // is taken down and the fixture ends.
    void TearDown() override
    {
        LocalPlayerWatches::Set(nullptr);
        EntityUIWorld::TearDown();
    }
    EntityLocalPlayerWatches watches;
    // Builds the element with three children: the partner, the menu anchor and the text. The three
    // enum properties tell it which child plays which part.
    G* Make()
    {
        ElementDesc desc = Desc(0xE01, G::kClassId, 100, 40);
        desc.AddChild(Desc(kPartnerId, 14, 10, 10));
        desc.AddChild(Desc(kAnchorId, 14, 10, 10));
        desc.AddChild(Desc(kTextId, 16, 80, 20));
        DescEnum(desc, G::kPartner, kPartnerId);
        DescEnum(desc, G::kMenuAnchor, kAnchorId);
        DescEnum(desc, G::kTextChild, kTextId);
        return Build<G>(desc, ui->World().Root());
    }
    // The assertion ends only this helper when it fails; the calling test carries on with the
    // failure recorded.
    static void SetState(WorldEntity* player, std::uint32_t state)
    {
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, G::kPlayerState, state));
    }
    static void SetKind(WorldEntity* player, std::uint32_t bits)
    {
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBits(player, G::kPlayerKind, bits));
    }
};

// State 5 shows the element only for players not of the marked kind; any other state hides it,
// and its partner goes with it. The kind is read when the state changes.
TEST_F(StateGated, stateFiveShowsItForTheOtherKindOnlyAndOtherStatesHideIt)
{
    // The player is present before the element is built in these tests, so the element can attach
    // to him from the start.
    WorldEntity* player = PlayerEnters(kPlayerId);
    G* gated = Make();
    ASSERT_NE(gated, nullptr);
    ASSERT_NE(gated->GetPartner(), nullptr);
    ASSERT_NE(gated->GetText(), nullptr);
    struct Case {
        std::uint32_t kind, state;
        bool shown;
    };
    // Bit 0x08 marks the kind that is refused, while 0x40 does not. State 4 stands before the last
    // state 5 because the kind is read on a state change, so setting 5 twice would prove nothing.
    for (const Case& c : {Case{0, 5, true}, Case{0, 4, false}, Case{0x08, 5, false}, Case{0x40, 4, false}, Case{0x40, 5, true}}) {
        // The kind has to be set first: a state change would otherwise be judged by the kind of
        // the previous case.
        SetKind(player, c.kind);
        SetState(player, c.state);
        EXPECT_EQ(gated->IsVisible(), c.shown) << c.kind << " " << c.state;
        EXPECT_EQ(gated->GetPartner()->IsVisible(), c.shown) << c.kind << " " << c.state;
    }
}

// Bit 0x10 also makes the player marked, so the text follows the marked kind's property and
// ignores the other one. The second half sends the menu message and checks the menu that opens.
TEST_F(StateGated, theTextShowsTheKindsOwnPropertyAndTheMenuMessageWatchesIt)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    G* gated = Make();
    ASSERT_NE(gated, nullptr);
    SetKind(player, 0x10);
    ASSERT_TRUE(SetEntityText(player, G::kOtherKindText, EntityText(u"other")));
    EXPECT_EQ(Shown(gated->GetText()), u"") << "the other kind's text is not for a marked player";
    ASSERT_TRUE(SetEntityText(player, G::kMarkedKindText, EntityText(u"marked")));
    EXPECT_EQ(Shown(gated->GetText()), u"marked");
    // A text whose string table is missing does not render: the shown text stays.
    StringInfo missing;
    // The token and table name a string that cannot be found. The element keeps "marked", and the
    // next valid text shows that it still listens after the failure.
    missing.SetTokenAndTable(0x0B0B0B0B, 0x1000FFF1);
    ASSERT_TRUE(SetEntityText(player, G::kMarkedKindText, missing));
    EXPECT_EQ(Shown(gated->GetText()), u"marked") << "a text that does not render replaced the shown one";
    ASSERT_TRUE(SetEntityText(player, G::kMarkedKindText, EntityText(u"marked again")));
    EXPECT_EQ(Shown(gated->GetText()), u"marked again");
    // Catches the context menu request instead of opening a window, and returns true as if the
    // menu had been shown.
    struct MenuWindowing final : UIWindowing {
        bool ShowContextMenu(const ContextMenu& menu) override
        {
            shown.push_back(menu);
            return true;
        }
        std::vector<ContextMenu> shown;
    } windowing;
    ui->World().Manager().SetWindowing(&windowing);
    UIMessage menu;
    menu.type = G::kMenuMessage;
    menu.target = gated;
    gated->HandleMessage(menu);
    // The manager holds a pointer to a local object, so it is cleared as soon as the message has
    // been handled.
    ui->World().Manager().SetWindowing(nullptr);
    // The message leads to two results: the element's menu now watches the text child, and the
    // menu request names that same child as its owner.
    EXPECT_EQ(gated->GetMenu().GetWatchedElement(), gated->GetText());
    ASSERT_EQ(windowing.shown.size(), 1u) << "the message opens the text's menu";
    ASSERT_EQ(windowing.shown[0].items.size(), 2u);
    EXPECT_EQ(windowing.shown[0].items[0].commandId, TextPromptWatcher::kChoiceScript);
    EXPECT_EQ(windowing.shown[0].owner, gated->GetText());
}

// The player's leaving must end the element's listening on him. The check runs before Destroy,
// because it still needs the player object.
TEST_F(StateGated, thePlayerLeavingDropsItsListeners)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    G* gated = Make();
    ASSERT_NE(gated, nullptr);
    PlayerGoes(player);
    EXPECT_FALSE(EntityProperties::IsListening(player, gated, G::kPlayerState));
    entities->Destroy(player);
}

using P = StateGatedProgressElement;

// The progress property and the three marker states are ids chosen for these tests. They have to
// match between the record reader, the layout and the checks.
constexpr PropertyID kProgress = 0x7E51;
constexpr StateID kStateA = 0x7E61, kStateB = 0x7E62, kStateC = 0x7E63;
constexpr UIElementID kGatedId = 0xE11, kProgressId = 0xE12;

// The progress record names kProgress with maximum 10.
bool ReadTestRecord(const DBProperties&, GatedProgressRecord& out)
{
    // The reader ignores the data object's content and fills in fixed values, so a player value of
    // 5 gives the fraction 5 / 10 = 0.5.
    out.progress = kProgress;
    out.maximum = 10.0f;
    return true;
}

// Keeps the two numbers of each notice in the order sent. It subscribes when built and detaches
// when destroyed, so it must exist before the press under test.
class Game06Recorder final : public ECM_Game06 {
public:
    Game06Recorder() { ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this); }
    ~Game06Recorder() override { DetachAll(); }
    void RecvNotice_10000065(std::int32_t a, std::int32_t b) override { sent.push_back({a, b}); }
    std::vector<std::pair<std::int32_t, std::int32_t>> sent;
};

// Extends the menu fixture with the threshold table, the counters and a data object for the
// progress record, so both elements can be tested against one player.
class StateGatedProgress : public StateGated {
protected:
    void SetUp() override
    {
        StateGated::SetUp();
        // The record's key is an enumeration in every layout that carries it.
        DefineProperty(P::kRecord, PropertyType::Enum);
        DefineProperty(P::kThresholds, PropertyType::Array);
        // This is the id of one entry of the threshold array. Threshold builds its entries under
        // the same id, so the two must stay equal.
        DefineProperty(P::kThresholds + 0x100000, PropertyType::Struct);
        DefineProperty(P::kThreshold, PropertyType::Float);
        DefineProperty(P::kThresholdState, PropertyType::Enum);
        DefineProperty(P::kDone, PropertyType::Int);
        DefineProperty(P::kTotal, PropertyType::Int);
        DefineProperty(kProgress, PropertyType::Int);
        DefineProperty(gameuiprop::kDisabled, PropertyType::Bool);
        // The reader is global, so TearDown sets it back to null and later tests do not read this
        // record.
        SetGatedProgressRecordReader(&ReadTestRecord);
        record = DataTypeRegistry::GetBaseDID(50) + 0x7E50;
        PropertyCollection object;
        // One arbitrary property gives the data object some content; the test reader does not look
        // at it. What matters is that an object exists under the record's id.
        PropertyValue any(0x7E52);
        any.SetUInt(1);
        object.Set(any);
        entities->PutDataObject(record, object);
    }
    void TearDown() override
    {
        SetGatedProgressRecordReader(nullptr);
        StateGated::TearDown();
    }
    // Builds one table entry: a struct holding the fraction from which it applies and the state to
    // show from there.
    static PropertyValue Threshold(float at, StateID state)
    {
        PropertyValue entry(P::kThresholds + 0x100000);
        // The members are written into the entry's own payload, so entries built one after another
        // do not share their values.
        PropertyPayload* payload = entry.MakePayloadUnique();
        PropertyValue threshold(P::kThreshold);
        threshold.SetFloat(at);
        PropertyValue visual(P::kThresholdState);
        visual.SetEnum(state);
        payload->SetMember(P::kThreshold, threshold);
        payload->SetMember(P::kThresholdState, visual);
        return entry;
    }
    P* MakeProgress() { return MakeProgress(record); }
    // A record word of InvalidDID leaves the key out of the layout.
    P* MakeProgress(DID recordWord)
    {
        ElementDesc desc = Desc(kProgressId, P::kClassId, 100, 40);
        ElementDesc stateChild = Desc(P::kStateChild, 14, 10, 10);
        // The state child must know all three states, or a threshold could pick one it cannot
        // take.
        uitest::AddStates(stateChild, {kStateA, kStateB, kStateC});
        desc.AddChild(stateChild);
        desc.AddChild(Desc(P::kDistanceText, 16, 80, 20));
        desc.AddChild(Desc(P::kActionButton, 14, 20, 10));
        if (recordWord != InvalidDID) desc.properties.SetEnum(P::kRecord, recordWord);
        PropertyValue table(P::kThresholds);
        // The entries go in by rising fraction: 0, 0.5 and 1. The rule that the last fitting one
        // wins depends on this order.
        table.Append(Threshold(0.0f, kStateA));
        table.Append(Threshold(0.5f, kStateB));
        table.Append(Threshold(1.0f, kStateC));
        desc.properties.Insert(P::kThresholds, table);
        return Build<P>(desc, ui->World().Root());
    }
    // Built without children or child properties, which also shows that the gate itself works when
    // there is no partner or text.
    G* MakeGated()
    {
        return Build<G>(Desc(kGatedId, G::kClassId, 100, 40), ui->World().Root());
    }
    DID record = InvalidDID;
};

// Both start hidden; state 4 hides both, state 5 shows exactly the one of the player's kind, and
// only the shown progress element is serviced each frame.
TEST_F(StateGatedProgress, stateFiveShowsExactlyOneOfThePairByThePlayersKind)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    G* gated = MakeGated();
    P* progress = MakeProgress();
    ASSERT_NE(gated, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(gated->IsVisible());
    EXPECT_FALSE(progress->IsVisible());
    struct Case {
        std::uint32_t kind, state;
        bool gatedShown, progressShown;
    };
    // Each state 5 is preceded by a state 4, so every showing comes from a real change of state.
    // Bit 0x08 selects the progress element, 0 the menu element.
    for (const Case& c : {Case{0x08, 4, false, false}, Case{0x08, 5, false, true}, Case{0, 4, false, false},
                          Case{0, 5, true, false}, Case{0, 4, false, false}}) {
        SetKind(player, c.kind);
        SetState(player, c.state);
        EXPECT_EQ(gated->IsVisible(), c.gatedShown) << c.kind << " " << c.state;
        EXPECT_EQ(progress->IsVisible(), c.progressShown) << c.kind << " " << c.state;
        // Being serviced must go on and off together with being shown, so a hidden progress
        // element costs no work per frame.
        EXPECT_EQ(progress->IsServiced(), c.progressShown) << c.kind << " " << c.state;
    }
}

// Fraction = progress / the record's maximum; the last threshold at most the fraction wins.
TEST_F(StateGatedProgress, progressPicksTheLastThresholdAtMostTheFraction)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    P* progress = MakeProgress();
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(progress->GetStateChild(), nullptr);
    struct Case {
        std::int32_t value;
        StateID state;
    };
    // 7 gives 0.7 and state B, 4 gives 0.4 and stays at A, and 5 gives exactly 0.5, which already
    // counts as B. 12 gives 1.2, above the last threshold, and still shows C.
    for (const Case& c : {Case{7, kStateB}, Case{0, kStateA}, Case{4, kStateA}, Case{5, kStateB}, Case{10, kStateC},
                          Case{12, kStateC}}) {
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, c.value));
        EXPECT_EQ(progress->GetStateChild()->GetState(), c.state) << c.value;
    }
}

// The layout's enumerated key is the record's DataID: progress follows only a record it names
// that the game's data holds.
TEST_F(StateGatedProgress, theEnumeratedKeyNamesTheProgressRecord)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    struct Case {
        DID word;
        bool follows;
    };
    // The three words are a record that exists, no key in the layout at all, and an id with no
    // data object behind it. Only the first makes the element follow the property.
    for (const Case& c : {Case{record, true}, Case{InvalidDID, false}, Case{record + 1, false}}) {
        P* progress = MakeProgress(c.word);
        ASSERT_NE(progress, nullptr);
        ASSERT_NE(progress->GetStateChild(), nullptr);
        // The child starts at A, so an element that follows nothing is seen to stay there while a
        // following one moves to C.
        progress->GetStateChild()->SetState(kStateA);
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 10));
        EXPECT_EQ(progress->GetStateChild()->GetState(), c.follows ? kStateC : kStateA) << std::hex << c.word;
        // Going back to 0 makes the next round's 10 a change again; without it, the property would
        // already hold that value.
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kProgress, 0));
    }
}

// Remaining is total minus done: 3 - 1 = 2 leaves the button enabled and a press sends the go
// answer, while 3 - 3 = 0 disables it and a press sends the none answer.
TEST_F(StateGatedProgress, nothingRemainingDisablesTheActionAndThePressSendsTheNoneAnswer)
{
    Game06Recorder sent;
    WorldEntity* player = PlayerEnters(kPlayerId);
    P* progress = MakeProgress();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, P::kTotal, 3));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, P::kDone, 1));
    EXPECT_EQ(progress->GetRemaining(), 2);
    UIElement* button = progress->FindDescendant(P::kActionButton);
    EXPECT_FALSE(IsElementDisabled(button));
    UIMessage press;
    press.type = P::kPressMessage;
    press.targetId = P::kActionButton;
    press.target = button;
    progress->HandleMessage(press);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, P::kDone, 3));
    EXPECT_EQ(progress->GetRemaining(), 0);
    EXPECT_TRUE(IsElementDisabled(button));
    // The message is handed straight to the element, so it arrives although the button is
    // disabled. The element picks the answer from the remaining count at the time of the press.
    progress->HandleMessage(press);
    using Sent = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(sent.sent, (std::vector<Sent>{{P::kActionKind, P::kActionGo}, {P::kActionKind, P::kActionNone}}));
}

// While shown, each service shows the length of the player's physics vector in his own axes
// (his speed) with one decimal, not how far his position lies from his cell's corner.
TEST_F(StateGatedProgress, theServiceShowsTheLengthOfThePlayersPhysicsVector)
{
    class FixedPhysics final : public LocalPlayerPhysics {
    public:
        bool GetLocalPhysicsVector(Vec3& out) override
        {
            // A vector with the length 5: the root of 9 + 16 + 0. The negative part shows that the
            // components are not simply added, which would give -1.
            out = Vec3{3.0f, -4.0f, 0.0f};
            return true;
        }
    };
    FixedPhysics physics;
    // Installed before the service runs, since the element asks this global source for the vector.
    // It is cleared at the end because the object is local to the test.
    LocalPlayerPhysics::Set(&physics);
    WorldEntity* player = PlayerEnters(kPlayerId);
    P* progress = MakeProgress();
    ASSERT_NE(progress, nullptr);
    // The marked kind in state 5 is what shows the progress element and starts its servicing; the
    // assertion below confirms this before the service is called.
    SetKind(player, 0x08);
    SetState(player, 5);
    ASSERT_TRUE(progress->IsServiced());
    // Runs one service by hand in place of a frame, so the text can be checked at once.
    progress->OnUpdateRequest(P::kServiceKind, 0);
    auto* text = dynamic_cast<UIElement_Text*>(progress->FindDescendant(P::kDistanceText));
    ASSERT_NE(text, nullptr);
    // The check looks at the inserted string info and not at the rendered text, so no string table
    // is needed: the token names the sentence and the variable carries the number.
    const StringInfo& shown = text->GetLastInsertedText();
    EXPECT_EQ(shown.GetToken(), gameui::kVectorLengthToken);
    const auto* length = dynamic_cast<const FloatVariable*>(shown.FindVariable(gameui::kVectorLengthVariable));
    ASSERT_NE(length, nullptr) << "the service set no distance text";
    EXPECT_DOUBLE_EQ(length->value, 5.0);
    EXPECT_EQ(length->decimals, 1u);
    LocalPlayerPhysics::Set(nullptr);
}

} // namespace state_gated_test
