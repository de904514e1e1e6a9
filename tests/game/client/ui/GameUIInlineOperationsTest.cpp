/*
 * Checks the free functions of gameui, the screen handler and a range of registered element
 * classes. Where the code under test would ask about the local player or the input controls, a
 * test class is put behind a static Set slot; the code calls it there, and the test compares what
 * was recorded or supplied. These slots outlive a single test, so they are given null again once
 * the object behind them is about to go. Element tests first register the factories with a small
 * UI world, then build each element by class id and cast it to the type they expect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/frontend/GameScreenHandler.h"
#include "game/client/ui/GameUIClassImplementations.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"

using namespace uitest;

namespace gameuiinline_test {

// One recorded call, with a letter that tells which method was reached. The defaulted equality
// lets two vectors be compared whole, so an expectation fails on a wrong order as well as on a
// wrong id or flag. The listener itself is not recorded.
struct Call {
    char what;
    std::uint32_t id;
    std::uint32_t flags;
    bool operator==(const Call&) const = default;
};

// Answers the two questions from its fields and appends the other calls to one shared list.
// Because the list is shared, the place of a physics call among the property calls is visible too.
class RecordingWatches : public LocalPlayerWatches {
public:
    bool HasLocalPlayer() override { return player; }
    bool IsListening(Listener*, std::uint32_t id) override { return id == listening; }
    void Watch(Listener*, std::uint32_t id, std::uint32_t flags) override { calls.push_back({'w', id, flags}); }
    void Unwatch(Listener*, std::uint32_t id) override { calls.push_back({'u', id, 0}); }
    void UnwatchAll(Listener*) override { calls.push_back({'a', 0, 0}); }
    void WatchPhysics(Listener*) override { calls.push_back({'p', 0, 0}); }
    void StopListening(Listener*) override { calls.push_back({'s', 0, 0}); }
    bool player = true;
    // The one id that is reported as listened to already. Left at 0, it makes every other id look
    // new.
    std::uint32_t listening = 0;
    std::vector<Call> calls;
};

class Watches : public ::testing::Test {
protected:
    Watches() { LocalPlayerWatches::Set(&watches); }
    // Runs before the members are destroyed, so the slot is emptied while the recorder it points
    // to still exists.
    ~Watches() override { LocalPlayerWatches::Set(nullptr); }
    RecordingWatches watches;
    Listener listener;
};

TEST_F(Watches, eachWatchSubscribesInItsOrderAndNothingWithoutAPlayer)
{
    // Marks 0x10000C8A as listened to beforehand. The expected list then holds watches for 0x34E
    // and 0x100048FC only, which shows that an id with a listener is skipped rather than watched
    // twice.
    watches.listening = 0x10000C8A;
    gameui::WatchThreeProperties(&listener);
    EXPECT_EQ(watches.calls, (std::vector<Call>{{'w', 0x34E, 0}, {'w', 0x100048FC, 0}, {'p', 0, 0}}));
    watches.calls.clear();
    gameui::WatchSecondThreeProperties(&listener);
    gameui::WatchPairWithComputedId(&listener, 0x55);
    gameui::WatchSingle(&listener);
    // The three functions fill one list, so their order relative to each other is pinned as well.
    // The first three ids are watched with flags 0, the later ones with flags 1.
    EXPECT_EQ(watches.calls, (std::vector<Call>{{'w', 0x10002A3A, 0},
                                                {'w', 0x10002ABA, 0},
                                                {'w', 0x10004FDD, 0},
                                                {'p', 0, 0},
                                                {'w', 0x55, 1},
                                                {'w', 0x1000497F, 1},
                                                {'w', 0x1000497E, 1},
                                                {'p', 0, 0},
                                                {'w', 0x10004CAA, 1}}));
    watches.calls.clear();
    gameui::UnwatchThreeProperties(&listener);
    // Id 0 leads to no watch although the last argument asks for one. On the next line false turns
    // the same function into an unwatch, recorded as 'u' for id 9.
    gameui::WatchStoredId(&listener, 0, true);
    gameui::WatchStoredId(&listener, 9, false);
    gameui::StopWatchingAll(&listener);
    EXPECT_EQ(watches.calls,
              (std::vector<Call>{
                  {'u', 0x34E, 0}, {'u', 0x10000C8A, 0}, {'u', 0x100048FC, 0}, {'s', 0, 0}, {'u', 9, 0}, {'a', 0, 0}}));

    watches.calls.clear();
    // Without a player none of the five functions may record anything. That includes
    // StopWatchingAll, which recorded 'a' a moment ago while there was a player.
    watches.player = false;
    gameui::WatchThreeProperties(&listener);
    gameui::WatchSingle(&listener);
    gameui::WatchPhysicsOnly(&listener);
    gameui::StopWatchingAll(&listener);
    gameui::WatchStoredId(&listener, 9, true);
    EXPECT_TRUE(watches.calls.empty());
    // The player is back, so the empty list below can only come from the null listener and not
    // from the check for a player.
    watches.player = true;
    gameui::WatchPhysicsOnly(nullptr);
    EXPECT_TRUE(watches.calls.empty());
}

TEST(GameUIStates, comparisonAndTypeStates)
{
    // Equal values give 11, a greater first value gives 0x10000154 and a smaller one 0x10000153.
    // Swapping the arguments therefore swaps the last two states.
    EXPECT_EQ(gameui::ComparisonState(4, 4), 11u);
    EXPECT_EQ(gameui::ComparisonState(5, 4), 0x10000154u);
    EXPECT_EQ(gameui::ComparisonState(4, 5), 0x10000153u);
    struct Row {
        std::uint32_t type, state;
    };
    // Each type has a pair of neighbouring states, and the first argument picks between them: type
    // 1 gives 0x1000010E for 0x10000000 and 0x1000010F for 0x20000000. Types 2 and 38 share a
    // pair, so a state does not lead back to one type.
    for (const Row& r : {Row{1, 0x1000010E}, Row{2, 0x10000112}, Row{38, 0x10000112}, Row{11, 0x10000110},
                         Row{29, 0x10000114}, Row{20, 0x1000010C}, Row{33, 0x10000120}, Row{34, 0x100001BC}}) {
        EXPECT_EQ(gameui::TypeState(0x10000000, r.type), r.state) << r.type;
        EXPECT_EQ(gameui::TypeState(0x20000000, r.type), r.state + 1) << r.type;
    }
    // Types without a state answer 0, here one low number and the one just after 38.
    EXPECT_EQ(gameui::TypeState(0x20000000, 4), 0u);
    EXPECT_EQ(gameui::TypeState(0x10000000, 39), 0u);
}

// Overrides only the middle operation, so whatever lands in the list was either sent there
// directly or forwarded by the default bodies of the other two.
class RecordingInterface : public InterfaceBaseDefault {
public:
    void OnSecond(std::uint32_t a, std::uint32_t b, std::uint32_t c) override { seen.push_back({a, b, c}); }
    std::vector<std::vector<std::uint32_t>> seen;
};

TEST(InterfaceBaseDefaultTest, theFirstAndThirdOperationsReachTheSecond)
{
    RecordingInterface face;
    InterfaceBase& base = face;
    base.OnFirst(1, 2);
    base.OnThird(3, 4);
    // The second argument is passed on twice: OnFirst(1, 2) arrives as 1, 2, 2 and OnThird(3, 4)
    // as 3, 4, 4.
    EXPECT_EQ(face.seen, (std::vector<std::vector<std::uint32_t>>{{1, 2, 2}, {3, 4, 4}}));
    // Here nothing is overridden, so the call runs through the default body of OnSecond too. There
    // is no result to compare; the test only needs it to return.
    InterfaceBaseDefault plain;
    plain.OnFirst(1, 2);
    EXPECT_EQ(InterfaceBaseDefault::GetEnumPropertyID(), 0x100012ACu);
}

class RecordingControls : public GameScreenWorldControls {
public:
    bool HasControllerSet() override { return set; }
    bool IsFirstControllerActive() override { return active; }
    void DeactivateControllers() override { ++deactivated; }
    void SetInputMode(std::uint32_t mode) override { modes.push_back(mode); }
    bool set = false, active = false;
    int deactivated = 0;
    std::vector<std::uint32_t> modes;
};

TEST(GameScreenHandlerTest, aFullScreenStateDeactivatesActiveControllersAndSwitchesInputOff)
{
    UIWorld world;
    RecordingControls controls;
    GameScreenWorldControls::Set(&controls);
    {
        // Each handler lives for one block, so the counts below cover both its construction and
        // its destruction.
        GameScreenHandler none;
    }
    controls.set = true;
    {
        GameScreenHandler inactive;
    }
    EXPECT_EQ(controls.deactivated, 0);
    controls.active = true;
    {
        GameScreenHandler active;
    }
    EXPECT_EQ(controls.deactivated, 1);
    // Three handlers leave three entries of mode 0. The input mode is thus set whether or not
    // controllers exist, while the deactivation above happened only once both flags were true.
    EXPECT_EQ(controls.modes, (std::vector<std::uint32_t>{0, 0, 0}));
    // There is no fixture here to empty the slot, and the controls are a local that ends with this
    // test.
    GameScreenWorldControls::Set(nullptr);
}

class GameUIImplementations : public ::testing::Test {
protected:
    GameUIImplementations() { RegisterGameUIFactories(&world.Manager()); }
    // Builds an element of the given class under a fresh element id and casts it to the wanted
    // type. The result is null if the built object is not a T, so callers test it before use where
    // a null would crash.
    template <class T> T* Make(std::uint32_t id)
    {
        return dynamic_cast<T*>(world.Build(MakeDesc(m_next++, id, 0, 0, 5, 5)));
    }
    UIWorld world;
    UIElementID m_next = 0x7800;
};

TEST_F(GameUIImplementations, theCompiledOperationsOfTheGroupsAnswerTheirDefaults)
{
    for (std::uint32_t id : {0x1000017Au, 0x10000122u, 0x10000179u}) {
        auto* text = Make<StatDisplayElement>(id);
        ASSERT_NE(text, nullptr) << std::hex << id;
        // A start value other than the returned -1 makes it visible that neither call writes to
        // its output.
        float out = 5.0f;
        EXPECT_EQ(text->RatingToFraction(1, 2.0f, out), -1.0f);
        EXPECT_EQ(text->ConvertValue(2.0f, out), -1.0f);
        EXPECT_EQ(out, 5.0f);
        EXPECT_EQ(text->IsA(0x10000179), id == 0x10000179 ? text : nullptr);
    }
    auto* visible = Make<ChatWindow>(0x1000000C);
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->IsShownNow(), 1u);
    visible->SetVisible(false);
    EXPECT_EQ(visible->IsShownNow(), 0u);
    // A chat pane shows every channel by itself, a tell conversation's pane the tell channel.
    auto* pane = Make<ChatPane>(0x10000013);
    auto* tellPane = Make<ChatPane>(0x10000055);
    // All 64 bits are set here, while 32 on the next line is the single bit 5, so the filter reads
    // as one bit for each channel.
    EXPECT_EQ(pane->GetFilter(), ~std::uint64_t{0});
    EXPECT_EQ(tellPane->GetFilter(), 32u);
    auto* e157 = Make<UIElement>(0x10000157);
    EXPECT_EQ(e157->IsA(0x10000157), e157);
    // The element answers a second game class id besides its own, and the framework number 14, but
    // not 3.
    EXPECT_EQ(e157->IsA(0x10000158), e157);
    EXPECT_EQ(e157->IsA(14), e157);
    EXPECT_EQ(e157->IsA(3), nullptr);
    // The skill slot answers the skill entry class it is laid out as.
    auto* e208 = Make<gmEntitySkillSlot>(0x10000208);
    ASSERT_NE(e208, nullptr);
    EXPECT_EQ(e208->IsA(0x1000021A), e208);
    EXPECT_EQ(e208->GetSkill(), 0u);
    auto* owner = Make<GameUIOwnerTextElement>(0x1000004B);
    auto* ownerEx = Make<GameUIOwnerTextElement>(0x10000054);
    EXPECT_EQ(owner->GetOwnedElement(), nullptr);
    EXPECT_EQ(owner->StoreField(99), 99u);
    EXPECT_EQ(ownerEx->GetField(), 16u);
    UIElement* loose = world.Build(MakeDesc(0x7900, 14, 0, 0, 5, 5));
    ownerEx->SetOwnedElement(loose);
    EXPECT_EQ(ownerEx->GetOwnedElement(), loose);
    // The class has two separate pointers. Setting the owned element must not show through the
    // other one, which is still null.
    EXPECT_EQ(ownerEx->GetPointerField(), nullptr) << "0x10000054's own pointer, not 0x1000004B's";
    ownerEx->SetOwnedElement(nullptr);
}

TEST_F(GameUIImplementations, anElementAfterItsInterfaceIsHandedOutAsTheElementPart)
{
    for (std::uint32_t id : {0x10000020u, 0x10000182u, 0x1000008Fu, 0x10000014u, 0x10000239u}) {
        UIElement* element = world.Build(MakeDesc(m_next++, id, 0, 0, 5, 5));
        ASSERT_NE(element, nullptr) << std::hex << id;
        EXPECT_EQ(element->IsA(id), element);
        EXPECT_EQ(element->GetClassNumber(), id);
        // dynamic_cast to void* gives the start of the complete object. As the interface part lies
        // first in these classes, the element part has a different address, so a factory must
        // convert the pointer to UIElement properly and not reinterpret the object's start.
        EXPECT_NE(static_cast<void*>(element), dynamic_cast<void*>(element)) << "the element is not the object's start";
    }
    // Casts sideways from the element part to the interface part, which works only if the built
    // object really carries both.
    auto* first = dynamic_cast<InterfaceBaseDefault*>(world.Build(MakeDesc(m_next++, 0x100000D1, 0, 0, 5, 5)));
    ASSERT_NE(first, nullptr);
}

TEST_F(GameUIImplementations, childLookUpsAndClampedReads)
{
    UIElement* parent = world.Build(MakeDesc(0x7A00, 14, 0, 0, 50, 50));
    UIElement* marked = world.Build(MakeDesc(gameui::kMarkedChild, 14, 0, 0, 5, 5), parent);
    gameui::SetChildVisibility(parent, false);
    EXPECT_FALSE(marked->IsVisible());
    // Refused because the parent has no child with that id yet. Once the child is built below, the
    // same call finds it, hides it and answers true.
    EXPECT_FALSE(gameui::HideChildForOwner(parent));
    UIElement* hidden = world.Build(MakeDesc(gameui::kHiddenChild, 14, 0, 0, 5, 5), parent);
    EXPECT_TRUE(gameui::HideChildForOwner(parent));
    EXPECT_FALSE(hidden->IsVisible());
    // The parent holds no such property, and the next line passes no element at all; both read as
    // 0 instead of failing.
    EXPECT_EQ(gameui::ReadClampedInt(parent, gameui::kClampedIntA), 0);
    EXPECT_EQ(gameui::ReadClampedInt(nullptr, gameui::kClampedIntB), 0);
    EXPECT_EQ(gameui::GetChildDataID(nullptr), InvalidDID);
    EXPECT_EQ(gameui::GetChildDataID(parent), InvalidDID);
    // The notice needs both a set flag and a value other than 0, so each line takes away one of
    // the two.
    EXPECT_FALSE(gameui::NoticeOnFlag(false, 5));
    EXPECT_FALSE(gameui::NoticeOnFlag(true, 0));
}

std::u16string Plain(const RefWString& text)
{
    return std::u16string(text.CStr(), text.Length());
}

// Reports one fixed vector. Without a player it leaves the output untouched and answers false.
class FixedPhysics : public LocalPlayerPhysics {
public:
    bool GetLocalPhysicsVector(Vec3& out) override
    {
        if (player) out = vector;
        return player;
    }
    bool player = true;
    // Its length is the square root of 9 + 16 + 0, exactly 5. The negative part makes sure that a
    // plain sum of the components, -1, would not pass.
    Vec3 vector{3.0f, -4.0f, 0.0f};
};

TEST_F(GameUIImplementations, theVectorLengthTextShowsTheLocalPlayersSpeedWithOneDecimal)
{
    FixedPhysics physics;
    LocalPlayerPhysics::Set(&physics);
    RegisterTextElementClasses(world.Manager());
    auto* text = dynamic_cast<UIElement_Text*>(world.Build(MakeDesc(0x7B00, 16, 0, 0, 50, 10)));
    ASSERT_NE(text, nullptr);

    // The element was given exactly this text (no cache: it is inserted at once).
    EXPECT_TRUE(gameui::SetVectorLengthText(text));
    // Looks at the string info that was handed over, with its token and variable, so the check
    // does not depend on a string table being able to render it.
    const StringInfo& shown = text->GetLastInsertedText();
    EXPECT_EQ(shown.GetToken(), gameui::kVectorLengthToken);
    EXPECT_EQ(shown.GetVariableCount(), 1u);
    const auto* length = dynamic_cast<const FloatVariable*>(shown.FindVariable(gameui::kVectorLengthVariable));
    ASSERT_NE(length, nullptr);
    EXPECT_DOUBLE_EQ(length->value, 5.0);
    EXPECT_EQ(length->decimals, 1u);

    // No player, or no text child: the text is left as it was.
    StringInfo marker;
    // Puts a known text in place first. The three refused calls that follow must leave both its
    // token and its rendered text unchanged.
    marker.SetLiteral(RefWString(u"kept"), true);
    text->SetTextContent(marker);
    physics.player = false;
    EXPECT_FALSE(gameui::SetVectorLengthText(text));
    physics.player = true;
    EXPECT_FALSE(gameui::SetVectorLengthText(nullptr));
    LocalPlayerPhysics::Set(nullptr);
    EXPECT_FALSE(gameui::SetVectorLengthText(text)) << "the defaults know no local player";
    EXPECT_EQ(text->GetLastInsertedText().GetToken(), marker.GetToken());
    EXPECT_EQ(text->GetText(), RefWString(u"kept"));

    // The program's own answers no player while the world has none.
    EntityLocalPlayerPhysics program;
    Vec3 unused;
    EXPECT_FALSE(program.GetLocalPhysicsVector(unused));
}

TEST_F(GameUIImplementations, aStringInfoPropertyBecomesTheTextOnlyWhenItRenders)
{
    RegisterTextElementClasses(world.Manager());
    auto* text = dynamic_cast<UIElement_Text*>(world.Build(MakeDesc(0x7B01, 16, 0, 0, 100, 10)));
    ASSERT_NE(text, nullptr);
    StringInfo shown;
    shown.SetLiteral(RefWString(u"ready"), true);
    PropertyValue value(uiprop::kTooltipText);
    ASSERT_TRUE(value.SetStringInfo(shown));
    EXPECT_TRUE(gameui::SetTextFromProperty(text, value));
    // Works off the pending texts before the text is read back, so the comparison sees the new
    // content.
    text->ProcessPendingTexts();
    EXPECT_EQ(Plain(text->GetText()), u"ready");

    StringInfo missing;
    // This string info is well formed but names a table that is missing, so it has the right type
    // and still cannot be rendered.
    missing.SetTokenAndTableID(0x1234, 0x23FFFFFF);
    PropertyValue unrendered(uiprop::kTooltipText);
    unrendered.SetStringInfo(missing);
    PropertyValue number(uiprop::kMaxWidth);
    ASSERT_TRUE(number.SetInt(3));
    EXPECT_FALSE(gameui::SetTextFromProperty(text, unrendered)) << "a text whose table is missing";
    EXPECT_FALSE(gameui::SetTextFromProperty(text, number)) << "a value of another type";
    EXPECT_FALSE(gameui::SetTextFromProperty(nullptr, value));
    // The text from the first, accepted call has survived all three refusals.
    EXPECT_EQ(Plain(text->GetText()), u"ready");
}

} // namespace gameuiinline_test
