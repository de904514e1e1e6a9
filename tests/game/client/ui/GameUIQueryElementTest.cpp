/*
 * Tests the elements that ask the game scripts for a value and show the reply. Setting a binding
 * property fills the element's query target; once the target is bound and every watched input is
 * held, the element collects a request and calls the installed script interface. The status that
 * comes back decides the rest: an answer at once goes straight to OnQueryResult, while a late one
 * puts the element in its waiting state, counts one tooltip load and keeps the request's serial. A
 * later reply is accepted only if target, property and serial all match. The fixture defines the
 * properties, registers the factories and installs the recording scripts before any element is
 * built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/GameUIQueryScriptCall.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "support/script/ScriptStubProbe.h"

using namespace uitest;

namespace gameuiquery_test {

// The enumerators have PropertyID as their underlying type. The two names with 66 belong to the
// inputs of class 0x10000066, the one with 70 to the input of class 0x10000070.
enum : PropertyID {
    kInputA = 0x7001,     // Int of the request group
    kInputB = 0x7002,     // Int of the request group
    kPlain = 0x7003,      // Int outside the group
    kResult = 0x10000B05, // the result of class 0x10000008
    kWatched70 = 0x10000C28,
    kWatched66a = 0x100011C0,
    kWatched66b = 0x100010EE,
};

// Holds copies of what a query was called with, so a test can look at the values after the call
// has returned.
struct ScriptCall {
    QueryTarget target;
    PropertyID kind;
    std::map<PropertyID, std::int32_t> request;
};

// Plays the scripts: it records each call and replies with whatever status, answer and serial the
// test has set.
class RecordingScripts : public GameUIQueryScripts {
public:
    std::uint32_t Query(const QueryTarget& target, PropertyID kind, const PropertyCollection& request,
                        PropertyValue& reply, std::uint32_t& requestId) override
    {
        ScriptCall call{target, kind, {}};
        // Only these three properties are looked up and only integers are kept, so anything else
        // in a request goes unrecorded.
        for (PropertyID id : {kInputA, kInputB, kPlain}) {
            PropertyValue v;
            std::int32_t n = 0;
            if (request.Get(id, v) && v.GetInt(n)) call.request[id] = n;
        }
        calls.push_back(call);
        // The reply is filled only for an immediate answer other than 0. With answer left at 0 the
        // element gets the reply value just as it passed it in.
        if (status == kQueryStatusAnswered && answer != 0) {
            reply = PropertyValue(kind);
            reply.SetInt(answer);
        }
        // Written for each status, not only for a late answer. The serial does not advance by
        // itself; a test that wants a new one sets it before the next query.
        requestId = nextSerial;
        return status;
    }
    std::vector<ScriptCall> calls;
    std::uint32_t status = kQueryStatusAnswered;
    std::int32_t answer = 0;
    std::uint32_t nextSerial = 0;
};

// Counts the tooltip calls. There is one counter for all elements, whichever element is passed in,
// which lets a test pretend that somebody else has a load open.
class RecordingTooltips : public GameTooltipManager {
public:
    void AddPendingLoad(UIElement*) override { ++pending; }
    bool HasPendingLoads(UIElement*) override { return pending > 0; }
    void RemovePendingLoad(UIElement*) override
    {
        // The count stops at 0, so a removal too many would go unnoticed there. Tests that look
        // for one set the count to 1 first.
        if (pending > 0) --pending;
    }
    UIElement* FindTooltip(UIElement*) override { return tooltip; }
    UIElement* FindLoadRoot(UIElement* e) override { return e; }
    void LayoutTooltip(UIElement*) override { ++layouts; }
    bool IsCurrentTooltip(UIElement*) override { return true; }
    void PlaceTooltip(UIElement*) override { ++placed; }
    bool IsAnyChildLoading(UIElement*) override { return childLoading; }
    void RefreshElementTooltip(UIElement*) override {}
    void WrapInFrame(UIElement*) override { ++wrapped; }
    int pending = 0, layouts = 0, placed = 0, wrapped = 0;
    bool childLoading = false;
    UIElement* tooltip = nullptr;
};

// Owns the world, the scripts and the property definitions that the tests share. Tests that need a
// tooltip manager create their own and install it themselves.
class GameUIQuery : public ::testing::Test {
protected:
    GameUIQuery()
    {
        MasterProperty* table = MasterProperty::Get();
        struct Def {
            PropertyID id;
            PropertyType type;
            std::uint32_t group;
        };
        // The third column is the property group. kInputA and kInputB are in the group that
        // requests are collected from, kPlain is not, although all three are integers.
        for (const Def& d : std::initializer_list<Def>{{kInputA, PropertyType::Int, kQueryInputGroup},
                                                       {kInputB, PropertyType::Int, kQueryInputGroup},
                                                       {kPlain, PropertyType::Int, 0},
                                                       {kResult, PropertyType::Int, 0},
                                                       {0x100001E8, PropertyType::Int, 0},
                                                       {0x10000A29, PropertyType::Int, 0},
                                                       {0x10000999, PropertyType::Int, 0},
                                                       {kWatched70, PropertyType::Int, 0},
                                                       {kWatched66a, PropertyType::Int, 0},
                                                       {kWatched66b, PropertyType::Int, 0},
                                                       {kQueryBindDataID, PropertyType::UInt32, 0},
                                                       {kQueryBindInstance, PropertyType::InstanceID, 0},
                                                       {kQueryPairDataID, PropertyType::UInt32, 0},
                                                       {kQueryPairInstance, PropertyType::InstanceID, 0},
                                                       {kQueryResultKindProperty, PropertyType::Enum, 0},
                                                       {kQueryRefreshProperty, PropertyType::Bool, 0},
                                                       {kQueryInputList, PropertyType::Array, 0},
                                                       {kTooltipSendsMessage, PropertyType::Bool, 0}})
            table->AddDefinition(proptest::MakeDefinition(d.id, d.type, InvalidDID, d.group));
        RegisterGameUIFactories(&world.Manager());
        SetGameUIQueryScripts(&scripts);
    }
    // Empties both slots before the members go. The tooltip manager is cleared here as well
    // because tests install a local one and do not take it out again.
    ~GameUIQuery() override
    {
        SetGameUIQueryScripts(nullptr);
        GameTooltipManager::SetInstance(nullptr);
    }

    // Casts from the element to its query part by default, so the result is null for a class that
    // has none. Each call uses a new element id.
    template <class T = GameUIQueryState> T* Make(std::uint32_t classId)
    {
        UIElement* element = world.Build(MakeDesc(m_next++, classId, 0, 0, 10, 10));
        return dynamic_cast<T*>(element);
    }
    static PropertyValue Int(PropertyID id, std::int32_t n)
    {
        PropertyValue v(id);
        v.SetInt(n);
        return v;
    }
    static PropertyValue Word(PropertyID id, std::uint32_t n)
    {
        PropertyValue v(id);
        v.SetUInt(n);
        return v;
    }
    static PropertyValue Instance(PropertyID id, std::uint64_t n)
    {
        PropertyValue v(id);
        v.SetInstanceID(n);
        return v;
    }
    // The way back from the query part to the element, needed because the two are separate bases
    // of one object. A null state gives a null element.
    static UIElement* AsElement(GameUIQueryState* state) { return dynamic_cast<UIElement*>(state); }

    // A description that contains the waiting state, so that a test can see through GetState that
    // the element has entered it.
    static ElementDesc Waiting(UIElementID id)
    {
        ElementDesc desc = MakeDesc(id, 0x10000008, 0, 0, 10, 10);
        StateDesc state;
        state.stateId = kQueryWaitingState;
        desc.AddState(state);
        return desc;
    }

    // Declared before the world and therefore destroyed after it, so the notice sources are still
    // there while the elements are torn down.
    NoticeTestSources sources;
    UIWorld world;
    // Destroyed before the world above it, because members go in reverse order. The destructor has
    // to take the scripts out of their slot first, or elements torn down later could reach a dead
    // object.
    RecordingScripts scripts;
    UIElementID m_next = 0x7100;
};

TEST(GameUIQueryTable, theGroupsAndTheQueryClassesHaveTheirSizes)
{
    std::map<std::string, int> groups;
    int queries = 0, light = 0, byProperty = 0, interfaceFirst = 0;
    // One pass over the class table takes all the counts. A row without a group name is left out
    // of the group counts but still counts as a query class if it has a letter.
    for (const GameUIClassRow& row : kGameUIClassRows) {
        if (row.group[0] != '\0') ++groups[row.group];
        queries += row.query != 0 ? 1 : 0;
        light += row.query == 'l' ? 1 : 0;
        byProperty += row.query == 'p' ? 1 : 0;
        interfaceFirst += row.interfaceFirst ? 1 : 0;
        if (row.query == 'q') {
            EXPECT_NE(row.resultProperty, 0u) << std::hex << row.id;
        }
    }
    // Fixed numbers on purpose: a row that is added, dropped or moved to another group makes one
    // of these lines fail and has to be entered here. A misspelt group name reads as 0, because
    // the map creates the missing entry.
    EXPECT_EQ(groups["slots"], 44);
    EXPECT_EQ(groups["text"], 24);
    EXPECT_EQ(groups["panels"], 19);
    EXPECT_EQ(groups["queries"], 48);
    EXPECT_EQ(groups["family"], 45);
    EXPECT_EQ(groups["others"], 51);
    EXPECT_EQ(groups["family2"], 21);
    EXPECT_EQ(groups["type14"], 68);
    EXPECT_EQ(groups["plain"], 37);
    // Of these 114 rows, 12 are light and 2 take their result property from a layout value, which
    // leaves 100 with another letter.
    EXPECT_EQ(queries, 114);
    EXPECT_EQ(light, 12);
    EXPECT_EQ(byProperty, 2);
    // The mode buttons, the entity kind text and the notice entry list carry their own listener parts.
    EXPECT_EQ(interfaceFirst, 7);
}

TEST_F(GameUIQuery, everyQueryClassIsBuiltWithItsResultPropertyAndInputs)
{
    for (const GameUIClassRow& row : kGameUIClassRows) {
        if (row.query != 'q' && row.query != 'p') continue;
        GameUIQueryState* state = Make(row.id);
        ASSERT_NE(state, nullptr) << std::hex << row.id;
        EXPECT_EQ(state->GetResultPropertyID(), row.resultProperty) << std::hex << row.id;
        std::size_t inputs = 0;
        // The list of watched properties has a fixed length and uses 0 for an empty place, so only
        // the other entries are counted.
        for (std::uint32_t w : row.watched)
            if (w != 0) {
                ++inputs;
                EXPECT_EQ(std::count(state->GetInputSet().begin(), state->GetInputSet().end(), w), 1);
            }
        // Each listed input occurs exactly once and the sizes agree, so the element has no inputs
        // beyond those in its row.
        EXPECT_EQ(state->GetInputSet().size(), inputs) << std::hex << row.id;
    }
    EXPECT_EQ(Make(0x1000021F)->GetResultPropertyID(), 0x10005D46u);
    EXPECT_EQ(Make(0x10000234)->GetResultPropertyID(), 0x100062C3u);
    // The light classes have no query part.
    EXPECT_EQ(Make(0x10000047), nullptr);
    // These elements may well be built; the null comes from the cast to the query part.
    EXPECT_EQ(Make(0x1000002A), nullptr);
}

TEST_F(GameUIQuery, inputsKeepTheOrderTheyWereAddedInAndBothListenerInterfacesAreCarried)
{
    GameUIQueryState* state = Make(0x10000066);
    ASSERT_NE(state, nullptr);
    // This property is an input of the class from the start, so adding it again changes nothing.
    // The next one is new and goes to the end of the list.
    state->AddInput(kWatched66a);
    state->AddInput(kInputA);
    EXPECT_EQ(state->GetInputSet(), (std::vector<PropertyID>{kWatched66a, kWatched66b, kInputA}));
    UIElement* element = AsElement(state);
    EXPECT_NE(dynamic_cast<ECM_Physics*>(element), nullptr);
    EXPECT_NE(dynamic_cast<GameScriptUIListener*>(element), nullptr);
    UIElement* light = world.Build(MakeDesc(0x7503, 0x10000047, 0, 0, 10, 10));
    EXPECT_NE(dynamic_cast<ListenerPair*>(light), nullptr);
}

TEST_F(GameUIQuery, bindingsReplaceTheWholeTargetAndQueryWhenTheInputsArePresent)
{
    GameUIQueryState* state = Make(0x10000008);
    UIElement* element = AsElement(state);
    // The 64-bit id is split into two halves, 7 as the low word and 5 as the high word. This class
    // has no inputs to wait for, so the binding alone sends the query.
    element->SetProperty(Instance(kQueryBindInstance, 0x0000000500000007ull));
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0].kind, kResult);
    EXPECT_EQ(scripts.calls[0].target.instanceLow, 7u);
    EXPECT_EQ(scripts.calls[0].target.instanceHigh, 5u);
    element->SetProperty(Word(kQueryBindDataID, 0x0A000001));
    ASSERT_EQ(scripts.calls.size(), 2u);
    // The data id has replaced the whole target: both instance words are back at 0 and nothing of
    // the earlier binding is left to mix with it.
    EXPECT_EQ(state->GetQueryTarget(), (QueryTarget{0, 0, 0x0A000001}));
}

TEST_F(GameUIQuery, aWatchedInputGatesTheQueryAndItsChangeAsksAgainOnlyWhileBound)
{
    GameUIQueryState* state = Make(0x10000070);
    UIElement* element = AsElement(state);
    element->SetProperty(Int(kWatched70, 1));
    EXPECT_TRUE(scripts.calls.empty()) << "unbound: the input reaches the base only";
    PropertyValue held;
    EXPECT_TRUE(element->GetProperty(kWatched70, held));

    GameUIQueryState* other = Make(0x10000070);
    UIElement* second = AsElement(other);
    // Now the element is bound but holds no value for its input. The query is held back until the
    // input arrives two lines further down.
    second->SetProperty(Word(kQueryBindDataID, 9));
    EXPECT_TRUE(scripts.calls.empty()) << "the input is missing";
    second->SetProperty(Int(kWatched70, 2));
    EXPECT_EQ(scripts.calls.size(), 1u);
    second->SetProperty(Int(kPlain, 2));
    EXPECT_EQ(scripts.calls.size(), 1u) << "not an input";

    // 0x1000012D shares the result property but watches nothing, so it asks at every binding.
    UIElement* plain = AsElement(Make(0x1000012D));
    // The call counts from here on run over all elements of the test, as they share one recorder.
    // Each step should add one call or none.
    plain->SetProperty(Word(kQueryBindDataID, 9));
    EXPECT_EQ(scripts.calls.size(), 2u);

    // 0x10000066 asks only once it holds both inputs.
    UIElement* both = AsElement(Make(0x10000066));
    both->SetProperty(Word(kQueryBindDataID, 4));
    both->SetProperty(Int(kWatched66a, 1));
    EXPECT_EQ(scripts.calls.size(), 2u);
    both->SetProperty(Int(kWatched66b, 1));
    EXPECT_EQ(scripts.calls.size(), 3u);
    // Once bound and complete, a new value for either input is enough to ask again; the other
    // input keeps the value it had.
    both->SetProperty(Int(kWatched66a, 5));
    EXPECT_EQ(scripts.calls.size(), 4u);
}

TEST_F(GameUIQuery, aPairedBindingNeedsBothHalves)
{
    GameUIQueryState* state = Make(0x10000008);
    UIElement* element = AsElement(state);
    // Half a pair does not count as a binding, so the target stays unbound and no query goes out.
    element->SetProperty(Word(kQueryPairDataID, 0x11));
    EXPECT_TRUE(scripts.calls.empty());
    EXPECT_FALSE(state->GetQueryTarget().IsBound());
    element->SetProperty(Instance(kQueryPairInstance, 0x22));
    ASSERT_EQ(scripts.calls.size(), 1u);
    // The fields are low word, high word and data id. Both halves are kept together here, unlike
    // the single bindings, which clear each other.
    EXPECT_EQ(state->GetQueryTarget(), (QueryTarget{0x22, 0, 0x11}));
}

TEST_F(GameUIQuery, theRequestTakesTheDescriptionsValueFirstAndTheInputListItems)
{
    ElementDesc desc = MakeDesc(0x7301, 0x10000008, 0, 0, 10, 10);
    // This property gets three values: 1 in the description, 2 through SetProperty and 40 in the
    // input list. The request must carry 1.
    desc.properties.InsertValue(Int(kInputA, 1));
    UIElement* element = world.Build(desc);
    ASSERT_NE(element, nullptr);
    element->SetProperty(Int(kInputA, 2));
    PropertyValue list(kQueryInputList);
    list.Append(Int(kInputB, 30));
    list.Append(Int(kInputA, 40));
    element->SetProperty(list);
    // The binding comes last because it sends the request; inputs set after it would not be part
    // of that call.
    element->SetProperty(Word(kQueryBindDataID, 5));
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0].request.at(kInputA), 1);
    // The list is the only source of this property, so finding 30 proves that its items are read.
    EXPECT_EQ(scripts.calls[0].request.at(kInputB), 30);
    EXPECT_EQ(scripts.calls[0].request.count(kPlain), 0u);
}

// Declares the class with the id 0x10000008 itself instead of building it through the factory, so
// that the test can override OnQueryResult and see every value the element is given.
class ShowingElement
    : public RegisteredGameUIClass<0x10000008, GameUIQueryBody<GameUIElement_Text, kResult>, true, 16, 3> {
public:
    using RegisteredGameUIClass::RegisteredGameUIClass;
    void OnQueryResult(const PropertyValue& value) override
    {
        // Stays at -1 if the value holds no integer. A value of another property is recorded as -1
        // too, so an empty answer can be told from a real one.
        std::int32_t n = -1;
        value.GetInt(n);
        shown.push_back(value.GetPropertyID() == kResult ? n : -1);
    }
    std::vector<std::int32_t> shown;
};

TEST_F(GameUIQuery, aLateAnswerCountsOneLoadAndOnlyTheMatchingReplyShowsTheTooltip)
{
    // Declared ahead of the element, which is therefore destroyed first, while the manager it may
    // call still exists.
    RecordingTooltips tooltips;
    GameTooltipManager::SetInstance(&tooltips);
    UIElement* tooltip = world.Build(MakeDesc(0x7400, 14, 0, 0, 50, 50));
    // Hidden at the start, so that its being visible at the end can only come from the reply.
    tooltip->SetVisible(false);
    tooltips.tooltip = tooltip;
    ShowingElement element(world.Layout(), Waiting(0x7401));
    scripts.status = kQueryStatusLater;
    scripts.nextSerial = 41;
    element.SetProperty(Word(kQueryBindDataID, 5));
    EXPECT_EQ(element.GetState(), kQueryWaitingState);
    EXPECT_EQ(tooltips.pending, 1);
    // Asking again while waiting replaces the serial 41 by 42 but must not count a second load,
    // since only one reply will be accepted.
    scripts.nextSerial = 42;
    element.RunQuery();
    EXPECT_EQ(tooltips.pending, 1) << "one load per wait";
    EXPECT_EQ(element.GetPendingSerial(), 42u);

    const QueryTarget target = element.GetQueryTarget();
    const QueryTarget otherTarget{0, 0, 6};
    PropertyValue reply = Int(kResult, 9);
    PropertyValue otherKind = Int(kPlain, 9);
    // Each of these three replies is wrong in one respect only: the serial is the old 41, the
    // target has data id 6 instead of 5, or the property is kPlain. None may be shown or give back
    // the load.
    element.OnScriptQueryResult(&target, &reply, 41);
    element.OnScriptQueryResult(&otherTarget, &reply, 42);
    element.OnScriptQueryResult(&target, &otherKind, 42);
    EXPECT_TRUE(element.shown.empty());
    EXPECT_EQ(tooltips.pending, 1);

    // Sends the matching reply as a notice instead of calling the element directly, which also
    // proves that the element is listening. The cast is needed because the notice takes a pointer
    // to a non-const target.
    ECM_Game44::SendNotice_100001B4(const_cast<QueryTarget*>(&target), &reply, 42);
    ASSERT_EQ(element.shown.size(), 1u);
    EXPECT_EQ(element.shown[0], 9);
    EXPECT_EQ(tooltips.pending, 0);
    // With the last load gone the tooltip is laid out, placed, framed and shown, once each.
    EXPECT_EQ(tooltips.layouts, 1);
    EXPECT_EQ(tooltips.placed, 1);
    EXPECT_EQ(tooltips.wrapped, 1);
    EXPECT_TRUE(tooltip->IsVisible());

    // The same reply again shows again but takes no load that another element counted.
    tooltips.pending = 1;
    // The count was set to 1 for a load of some other element. This element has finished waiting,
    // so a repeated reply must leave that count alone.
    element.OnScriptQueryResult(&target, &reply, 42);
    EXPECT_EQ(element.shown.size(), 2u);
    EXPECT_EQ(tooltips.pending, 1);
}

TEST_F(GameUIQuery, theTooltipStaysHiddenWhileAChildLoadRootLoadsAndAnImmediateAnswerShowsAtOnce)
{
    RecordingTooltips tooltips;
    GameTooltipManager::SetInstance(&tooltips);
    UIElement* tooltip = world.Build(MakeDesc(0x7410, 14, 0, 0, 50, 50));
    tooltip->SetVisible(false);
    tooltips.tooltip = tooltip;
    // Simulates a child that is still loading, which has to keep the tooltip hidden even after
    // this element's own load is given back.
    tooltips.childLoading = true;
    // This description has no waiting state, and the late reply is accepted all the same: the
    // serial decides, not the state on show.
    ShowingElement element(world.Layout(), MakeDesc(0x7411, 0x10000008, 0, 0, 10, 10));
    scripts.status = kQueryStatusLater;
    scripts.nextSerial = 7;
    element.SetProperty(Word(kQueryBindDataID, 5));
    const QueryTarget target = element.GetQueryTarget();
    PropertyValue reply = Int(kResult, 3);
    element.OnScriptQueryResult(&target, &reply, 7);
    EXPECT_EQ(tooltips.wrapped, 0);
    EXPECT_FALSE(tooltip->IsVisible());

    scripts.status = kQueryStatusAnswered;
    scripts.answer = 12;
    // The child still counts as loading, so this half looks only at the values the element
    // receives: 3 from the late reply, then 12 at once.
    element.RunQuery();
    ASSERT_EQ(element.shown.size(), 2u);
    EXPECT_EQ(element.shown[1], 12);
    // Another status does nothing more.
    scripts.status = 5;
    element.RunQuery();
    EXPECT_EQ(element.shown.size(), 2u);
}

TEST_F(GameUIQuery, anAnswerAtOnceToANewTargetGivesBackTheLoadItsEarlierWaitCounted)
{
    // A pinned tooltip binds its root to the instance (a late answer, one load counted), then to
    // the data (answered at once): the first answer no longer matches, so only the second one can
    // give the load back, or the tooltip never shows.
    RecordingTooltips tooltips;
    GameTooltipManager::SetInstance(&tooltips);
    UIElement* tooltip = world.Build(MakeDesc(0x7430, 14, 0, 0, 50, 50));
    tooltip->SetVisible(false);
    tooltips.tooltip = tooltip;
    ShowingElement element(world.Layout(), Waiting(0x7431));
    scripts.status = kQueryStatusLater;
    scripts.nextSerial = 51;
    element.SetProperty(Word(kQueryBindDataID, 5));
    ASSERT_EQ(tooltips.pending, 1);
    // A copy, because the next binding overwrites the element's target and the old one is needed
    // for the outdated reply below.
    const QueryTarget first = element.GetQueryTarget();

    scripts.status = kQueryStatusAnswered;
    scripts.answer = 4;
    // Rebinds while the first question is still open. The answer 4 comes back inside this call, so
    // it has to end the wait and lower the count from 1 to 0 as well.
    element.SetProperty(Word(kQueryBindDataID, 6));
    ASSERT_EQ(element.shown.size(), 1u);
    EXPECT_EQ(element.shown[0], 4);
    EXPECT_FALSE(element.IsWaiting());
    EXPECT_EQ(tooltips.pending, 0);
    EXPECT_EQ(tooltips.wrapped, 1);
    EXPECT_TRUE(tooltip->IsVisible());

    // The earlier question's answer is dropped, and an answer at once with nothing counted takes
    // no load another element counted.
    PropertyValue reply = Int(kResult, 9);
    element.OnScriptQueryResult(&first, &reply, 51);
    tooltips.pending = 1;
    element.RunQuery();
    // The outdated reply added nothing and RunQuery added one value, so the count goes from 1 to
    // 2; a reply accepted by mistake would make it 3.
    EXPECT_EQ(element.shown.size(), 2u);
    EXPECT_EQ(tooltips.pending, 1);
}

TEST_F(GameUIQuery, withoutATooltipManagerTheLateAnswerStillKeepsItsSerial)
{
    // No tooltip manager is installed in this test. State, serial and reply have to work without
    // one, as only the counting of loads depends on it.
    ShowingElement element(world.Layout(), Waiting(0x7421));
    scripts.status = kQueryStatusLater;
    scripts.nextSerial = 77;
    element.SetProperty(Word(kQueryBindDataID, 5));
    EXPECT_EQ(element.GetState(), kQueryWaitingState);
    EXPECT_EQ(element.GetPendingSerial(), 77u);
    const QueryTarget target = element.GetQueryTarget();
    PropertyValue reply = Int(kResult, 1);
    element.OnScriptQueryResult(&target, &reply, 77);
    EXPECT_EQ(element.shown.size(), 1u);
    // A reply without a target or without a value is ignored, even though its serial is the right
    // one.
    element.OnScriptQueryResult(nullptr, &reply, 77);
    element.OnScriptQueryResult(&target, nullptr, 77);
    EXPECT_EQ(element.shown.size(), 1u);
}

TEST_F(GameUIQuery, aDerivedClassAnswersItsOwnIdAndItsFrameworkNumbersButNotItsParents)
{
    UIElement* list = AsElement(Make(0x1000001C));
    ASSERT_NE(list, nullptr);
    for (std::uint32_t number : {0x1000001Cu, 7u, 3u}) EXPECT_EQ(list->IsA(number), list) << number;
    // IsA does not climb through the game classes: the parent's id is refused, while the framework
    // numbers 7 and 3 are answered. Code that looks for the parent's id will not find this
    // element.
    EXPECT_EQ(list->IsA(0x10000016), nullptr);
    EXPECT_EQ(list->GetClassNumber(), 0x1000001Cu);
    UIElement* text = AsElement(Make(0x1000001B));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->IsA(0x10000070), nullptr);
    EXPECT_EQ(text->IsA(16), text);
    // Each keeps its parent's input and asks for its own result.
    GameUIQueryState* derived = Make(0x1000001C);
    EXPECT_EQ(derived->GetResultPropertyID(), 0x10001253u);
    EXPECT_EQ(derived->GetInputSet(), (std::vector<PropertyID>{0x100008B1}));
}

TEST_F(GameUIQuery, theResultPropertyOfTwoClassesComesFromALayoutValue)
{
    PropertyValue kind(kQueryResultKindProperty);
    kind.SetEnum(0x10000999);
    PropertyValue zero(kQueryResultKindProperty);
    zero.SetEnum(0);
    // These two classes have no result property of their own. Each pass starts with a new element
    // and works up from 0 to a usable kind.
    for (std::uint32_t id : {0x10000220u, 0x10000235u}) {
        GameUIQueryState* state = Make(id);
        UIElement* element = AsElement(state);
        element->SetProperty(Word(kQueryBindDataID, 3));
        ASSERT_FALSE(scripts.calls.empty());
        // The binding does not wait for a kind, so the scripts are asked for property 0 first.
        EXPECT_EQ(scripts.calls.back().kind, 0u);
        element->SetProperty(zero);
        EXPECT_EQ(state->GetResultPropertyID(), 0u);
        // The right property but an integer inside, so the value is not taken over and the kind
        // stays 0.
        element->SetProperty(Int(kQueryResultKindProperty, 5));
        EXPECT_EQ(state->GetResultPropertyID(), 0u) << "not an enumeration";
        element->SetProperty(kind);
        EXPECT_EQ(state->GetResultPropertyID(), 0x10000999u);
    }
    GameUIQueryState* fixed = Make(0x10000008);
    // A class with a fixed result property pays no attention to the layout value and goes on
    // asking for kResult.
    AsElement(fixed)->SetProperty(kind);
    EXPECT_EQ(fixed->GetResultPropertyID(), kResult);
}

class RefreshCounting : public GameUIElement_BasicType14 {
public:
    using GameUIElement_BasicType14::GameUIElement_BasicType14;
    // Counts and answers true in one step, since the count is at least 1 after the increment.
    bool OnRefresh() override { return ++refreshed > 0; }
    int refreshed = 0;
};

TEST_F(GameUIQuery, theLightFamilyRefreshesOnItsPropertyAndPassesEverythingElseOn)
{
    RefreshCounting element(world.Layout(), MakeDesc(0x7501, 0x1000002A, 0, 0, 10, 10));
    PropertyValue refresh(kQueryRefreshProperty);
    refresh.SetBool(true);
    element.ApplyProperty(refresh);
    // The same value a second time refreshes again; there is no check whether it has changed.
    element.ApplyProperty(refresh);
    EXPECT_EQ(element.refreshed, 2);
    // An unrelated property has to reach the base class, where it can be read back, without
    // causing a refresh.
    element.SetProperty(Int(kPlain, 4));
    PropertyValue held;
    EXPECT_TRUE(element.GetProperty(kPlain, held));
    EXPECT_EQ(element.refreshed, 2);
    // Light classes never ask the scripts.
    UIElement* basic = world.Build(MakeDesc(0x7502, 0x10000047, 0, 0, 10, 10));
    // On a query class this binding would send a question. Here it must pass without any call to
    // the scripts.
    basic->SetProperty(Word(kQueryBindDataID, 3));
    basic->ApplyProperty(refresh);
    EXPECT_TRUE(scripts.calls.empty());
}

TEST_F(GameUIQuery, theProgramsScriptCallsGoThroughTheGeneratedStubAndALateAnswerWaitsForItsRequestId)
{
    ScriptGameUIQueryScripts stubScripts;
    // Replaces the fixture's recording scripts by the real ones for this test. The script runtime
    // beneath them is what gets recorded instead.
    SetGameUIQueryScripts(&stubScripts);
    ScriptCallRecorder recorder;
    recorder.variableSlots = 2;
    recorder.results = {InterpValue::Make(kQueryStatusLater, InterpTag::Int)};
    // Writes the request id into the first variable slot during the call. The same 0x51 is
    // expected below as the element's pending serial, so the id travels back through a script
    // variable and not through the result, which holds the status.
    recorder.editVariables = [](InterpValue* vars) { vars[0] = InterpValue::MakeInt(0x51); };
    ShowingElement element(world.Layout(), Waiting(0x7410));
    element.SetProperty(Word(kQueryBindDataID, 5));
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(recorder.calledId, 0x010D0001u);
    EXPECT_EQ(element.GetState(), kQueryWaitingState);
    EXPECT_EQ(element.GetPendingSerial(), 0x51u);

    const QueryTarget target = element.GetQueryTarget();
    PropertyValue reply = Int(kResult, 9);
    ECM_Game44::SendNotice_100001B4(const_cast<QueryTarget*>(&target), &reply, 0x51);
    ASSERT_EQ(element.shown.size(), 1u);
    EXPECT_EQ(element.shown[0], 9);

    // Without a script runtime the question is answered at once with an empty value.
    recorder.hasRuntime = false;
    // Asks again without a runtime. The recorder stays at one call, yet the element gets an answer
    // at once, and the empty value shows up as -1.
    element.RunQuery();
    EXPECT_EQ(recorder.calls, 1u);
    ASSERT_EQ(element.shown.size(), 2u);
    EXPECT_EQ(element.shown[1], -1);
    // Two questions in all, one answered late and one at once. The question without a runtime is
    // counted too, although it never reached a script.
    EXPECT_EQ(stubScripts.GetCallCount(), 2u);
    EXPECT_EQ(stubScripts.GetLaterCount(), 1u);
    EXPECT_EQ(stubScripts.GetAnsweredCount(), 1u);
}

} // namespace gameuiquery_test
