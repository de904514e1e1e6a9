/*
 * Drives a CharacterScreen through section changes, dialogs, the idle timeout, camera moves and
 * entity picking, against the fakes of a ScreenKit. A test changes the fake clock, picks or
 * characters, calls Service, HandleMessage or UpdateStage, and reads the screen's state and what
 * the fakes recorded. The sections log their hooks to a shared vector, which a test clears before
 * the step it measures. Layouts, skip flags and characters have to be in place before Open, where
 * the sections are made and the first one is chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CharacterScreenTestKit.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace charscreentest {
namespace {

// Entries read "<section id> <hook>", so "2 back" comes from the section at index 1. It is a
// global because the section maker is a plain function that receives only the screen.
std::vector<std::string> g_hooks;
// Indexed by id - 1 and read while the sections are made, so a new value affects the next opened
// screen and not one already open.
std::vector<bool> g_skips;
ScreenKit* g_kit = nullptr;

// Three recording sections 1, 2, 3 (the screen's indices 0, 1, 2), the ones listed in g_skips
// skipped when going back.
std::vector<std::unique_ptr<CharacterScreenSection>> MakeHookSections(CharacterScreen& screen)
{
    std::vector<std::unique_ptr<CharacterScreenSection>> sections;
    for (UIElementID id = 1; id <= 3; ++id)
        sections.push_back(std::make_unique<HookSection>(screen, id, g_hooks, g_skips[id - 1]));
    return sections;
}

} // namespace

class CharacterScreenFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_hooks.clear();
        g_skips = {false, false, false};
        g_kit = &kit;
        // The key pair is the one HookSection's constructor passes on: section 2 asks for
        // {0x70000002, 2}. The builder runs after the loop has ended, so id is captured by value.
        for (UIElementID id = 1; id <= 3; ++id)
            kit.ports.layouts[{0x70000000u + id, id}] = [this, id](UIElement* parent) {
                return kit.world.Plain(id, 0, 0, 10, 10, parent);
            };
        CharacterScreen::SetSectionMaker(&MakeHookSections);
    }
    UIMessage Message(std::uint32_t type, UIElementID source, std::uintptr_t param = 0)
    {
        UIMessage message;
        message.type = type;
        message.targetId = source;
        message.param1 = param;
        return message;
    }

    ScreenKit kit;
};

// Without characters the screen starts at index 1, whose id is 2, hence the "2" in the log; with a
// character it starts at index 0.
TEST_F(CharacterScreenFlow, theFirstSectionShouldBeSelectionWithCharactersAndCreationWithout)
{
    {
        auto screen = kit.Open();
        EXPECT_EQ(screen->GetCurrentSection(), CharacterScreen::kRaceAndClass);
        // Each hook of the activation, in order.
        EXPECT_EQ(g_hooks, (std::vector<std::string>{"2 before", "2 stage", "2 navigation", "2 activate"}));
    }
    kit.frontEnd.characters.push_back(Character(0x5000000000000001, u"Tester"));
    auto screen = kit.Open();
    EXPECT_EQ(screen->GetCurrentSection(), CharacterScreen::kSelection);
}

// From index 2 with index 1 skipped, the first GoBack lands on 0 and the second stays there.
TEST_F(CharacterScreenFlow, goingBackShouldPassSkippedSectionsAndStopAtTheFirst)
{
    g_skips = {false, true, false};
    auto screen = kit.Open();
    screen->SelectSection(2);
    screen->GoBack();
    EXPECT_EQ(screen->GetCurrentSection(), 0);
    screen->GoBack();
    EXPECT_EQ(screen->GetCurrentSection(), 0);
    // When even the first section asks to be skipped, going back changes nothing.
    g_skips = {true, true, false};
    auto other = kit.Open();
    other->SelectSection(2);
    other->GoBack();
    EXPECT_EQ(other->GetCurrentSection(), 2);
}

// No character has been created here, so Advance from index 2 returns to index 0. Entering with a
// real id stores the pending instance, asks for the game screen and shows a dialog of kind 1.
TEST_F(CharacterScreenFlow, advancingFromTheLastSectionShouldEnterTheWorldOrReturnToSelection)
{
    auto screen = kit.Open();
    screen->SelectSection(2);
    screen->Advance();
    EXPECT_EQ(screen->GetCurrentSection(), 0);
    screen->SelectSection(2);
    // Entering with no character changes nothing.
    screen->EnterWorldWithCharacter(kInvalidEntityInstanceID, true);
    EXPECT_EQ(screen->GetCurrentSection(), 2);
    EXPECT_TRUE(kit.frontEnd.screens.empty());
    screen->EnterWorldWithCharacter(0x5000000000000009, true);
    EXPECT_EQ(kit.frontEnd.GetPendingWorldInstance(), 0x5000000000000009u);
    EXPECT_EQ(kit.frontEnd.screens, std::vector<std::uint32_t>{CharacterScreen::kGameScreen});
    ASSERT_FALSE(kit.ports.dialogs.empty());
    std::uint32_t kind = 0;
    EXPECT_TRUE(kit.ports.dialogs.back().GetEnum(CharacterScreen::kDialogKind, kind));
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(screen->GetCreatedCharacter(), kInvalidEntityInstanceID);
}

// Idle time runs from the last input at 1200, not from the opening at 1000: at 2999 it is 1799
// seconds, one short of the limit, and at 3000 it is 1800. The separate clock paces the checks, so
// the limit is reached at clock 100.5 but acted on only at 101.0.
TEST_F(CharacterScreenFlow, halfAnHourWithoutInputShouldLeadToTheExitScreenCheckedOnceASecond)
{
    kit.ports.timer = 1000.0;
    auto screen = kit.Open();
    kit.ports.lastInput = 1200.0;
    kit.ports.timer = 2999.0;
    screen->Service(CharacterScreen::kFrameUpdate, 0);
    EXPECT_TRUE(kit.frontEnd.screens.empty());
    // Within the second after a check nothing is checked.
    kit.ports.timer = 3000.0;
    kit.ports.clock = 100.5;
    screen->Service(CharacterScreen::kFrameUpdate, 0);
    EXPECT_TRUE(kit.frontEnd.screens.empty());
    kit.ports.clock = 101.0;
    screen->Service(CharacterScreen::kFrameUpdate, 0);
    EXPECT_EQ(kit.frontEnd.screens, std::vector<std::uint32_t>{CharacterScreen::kExitScreen});
}

// The action tries three steps in order: go back while the back button is visible, else ask about
// leaving while the leave button is visible, else ask about logging out.
TEST_F(CharacterScreenFlow, theCancelActionShouldGoBackOrOfferToLeaveOrToLogOut)
{
    auto screen = kit.Open();
    screen->SelectSection(2);
    // The sections showed the navigation buttons: back is visible.
    screen->Service(CharacterScreen::kKeyAction, CharacterScreen::kCancelAction);
    EXPECT_EQ(screen->GetCurrentSection(), 1);
    SetElementVisible(kit.Find(CharacterScreen::kBackButton), false);
    screen->Service(CharacterScreen::kKeyAction, CharacterScreen::kCancelAction);
    EXPECT_NE(screen->GetLeaveDialog(), 0u);
    SetElementVisible(kit.Find(CharacterScreen::kLeaveButton), false);
    screen->Service(CharacterScreen::kKeyAction, CharacterScreen::kCancelAction);
    EXPECT_NE(screen->GetLogoutDialog(), 0u);
    // A yes to the log-out question leads to the exit screen; one without an answer to nothing.
    PropertyCollection unanswered;
    // Both dialogs have been shown by now under different ids, as the fake ShowDialog counts up,
    // so each answer reaches the question it belongs to.
    const std::uint32_t leave = screen->GetLeaveDialog();
    screen->OnDialogAnswer(leave, unanswered);
    EXPECT_EQ(screen->GetCurrentSection(), 1);
    PropertyCollection yes;
    yes.SetBool(CharacterScreen::kAnswer, true);
    screen->OnDialogAnswer(screen->GetLogoutDialog(), yes);
    EXPECT_EQ(kit.frontEnd.screens, std::vector<std::uint32_t>{CharacterScreen::kExitScreen});
}

// An inactive section returns 0; the active one logs its hook and then moves the screen. The front
// of the log is checked because activating section 0 adds entries after "2 back".
TEST_F(CharacterScreenFlow, theBackAndNextButtonsShouldReachOnlyTheActiveSection)
{
    auto screen = kit.Open();
    screen->SelectSection(1);
    g_hooks.clear();
    UIMessage back = Message(CharacterScreen::kActivated, CharacterScreenSection::kBackButton);
    EXPECT_EQ(screen->GetSection(0)->HandleMessage(back), 0);
    EXPECT_EQ(screen->GetSection(1)->HandleMessage(back), CharacterScreenSection::kHandled);
    EXPECT_EQ(g_hooks.front(), "2 back");
    EXPECT_EQ(screen->GetCurrentSection(), 0);
    UIMessage next = Message(CharacterScreen::kActivated, CharacterScreenSection::kNextButton);
    screen->HandleMessage(next);
    EXPECT_EQ(screen->GetCurrentSection(), 1);
}

// Without characters the screen opens on index 1, so the erased layout belongs to the very section
// that would have been activated.
TEST_F(CharacterScreenFlow, aSectionWithoutItsLayoutShouldRunNoHook)
{
    kit.ports.layouts.erase({0x70000002u, 2});
    auto screen = kit.Open();
    EXPECT_EQ(screen->GetSection(1)->GetRootElement(), nullptr);
    EXPECT_TRUE(g_hooks.empty());
}

// ---- Stage and camera ------------------------------------------------------------------------

class CharacterScreenStageTest : public CharacterScreenFlow {
protected:
    // The character makes the screen open on index 0, so hooks logged in these tests start with
    // "1". Zooming in moves the camera from marker 1 to marker 2, and without a focus entity
    // neither dragging nor the wheel has an effect.
    void SetUp() override
    {
        CharacterScreenFlow::SetUp();
        kit.frontEnd.characters.push_back(Character(0x5000000000000001, u"Tester"));
        screen = kit.Open();
        screen->SetStage(0x6C000010, 1);
        screen->SetFarMarker(2);
        screen->AddStageEntity(kModel, 0);
        screen->SetFocusEntity(kModel);
    }
    static constexpr InstanceID kModel = 0x7000000000000001;
    // Declared in the derived class, so it is destroyed before the kit whose ports it was made
    // with.
    std::unique_ptr<CharacterScreen> screen;
};

// A step is 0.15: two in give 0.30, code 7 leaves it there, and a third step out stays at 0.0. Ten
// more steps in would add up to 1.5 but stop at 1.0, where only zooming out remains enabled.
TEST_F(CharacterScreenStageTest, theWheelShouldZoomInStepsClampedToTheRangeAndOtherCodesNotAtAll)
{
    const std::pair<std::int32_t, float> steps[] = {
        {CharacterScreen::kWheelIn, 0.15f}, {CharacterScreen::kWheelIn, 0.30f}, {7, 0.30f},
        {CharacterScreen::kWheelOut, 0.15f}, {CharacterScreen::kWheelOut, 0.0f}, {CharacterScreen::kWheelOut, 0.0f}};
    for (const auto& [code, expected] : steps) {
        UIMessage wheel = Message(CharacterScreen::kWheel, CharacterScreen::kSceneView, static_cast<std::uintptr_t>(code));
        screen->HandleMessage(wheel);
        EXPECT_NEAR(screen->GetZoomTarget(), expected, 1e-5f) << code;
    }
    for (int i = 0; i < 10; ++i) screen->WheelZoom(CharacterScreen::kWheelIn);
    EXPECT_FLOAT_EQ(screen->GetZoomTarget(), 1.0f);
    EXPECT_TRUE(kit.Disabled(CharacterScreen::kZoomInButton));
    EXPECT_FALSE(kit.Disabled(CharacterScreen::kZoomOutButton));
}

TEST_F(CharacterScreenStageTest, draggingShouldTurnHalfADegreeBackPerPixelAndNothingWithoutACharacter)
{
    UIElement* view = kit.Find(CharacterScreen::kSceneView);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetFlags2() & UIElement::kF2AlwaysHit, 0u) << "the stage's view takes the pointer";
    UIMessage drag = Message(CharacterScreen::kDragMove, CharacterScreen::kSceneView);
    drag.screenX = 100;
    screen->HandleMessage(drag);
    // The first move only set the reference x; this one, 40 pixels on, gives 40 * -0.5 = -20
    // degrees.
    drag.screenX = 140;
    screen->HandleMessage(drag);
    EXPECT_FLOAT_EQ(screen->GetYawTarget(), -20.0f);
    EXPECT_FLOAT_EQ(screen->GetYawHalfLife(), 0.0f);
    UIMessage release = Message(CharacterScreen::kReleased, CharacterScreen::kSceneView);
    screen->HandleMessage(release);
    EXPECT_FALSE(screen->IsDragging());
    // Without a focus entity the same move starts no drag and the wheel leaves the zoom at 0.
    screen->SetFocusEntity(kInvalidEntityInstanceID);
    screen->HandleMessage(drag);
    EXPECT_FALSE(screen->IsDragging());
    UIMessage wheel = Message(CharacterScreen::kWheel, CharacterScreen::kSceneView, CharacterScreen::kWheelIn);
    screen->HandleMessage(wheel);
    EXPECT_FLOAT_EQ(screen->GetZoomTarget(), 0.0f);
}

TEST_F(CharacterScreenStageTest, aTransitionShouldDisableTheTurnButtonsUntilItEndsAndTellTheSection)
{
    EXPECT_TRUE(kit.Disabled(CharacterScreen::kZoomOutButton));
    EXPECT_FALSE(kit.Disabled(CharacterScreen::kZoomInButton));
    UIMessage zoomIn = Message(CharacterScreen::kActivated, CharacterScreen::kZoomInButton);
    screen->HandleMessage(zoomIn);
    EXPECT_TRUE(screen->IsTransitionRunning());
    EXPECT_TRUE(kit.Disabled(CharacterScreen::kRotateLeftButton));
    EXPECT_TRUE(kit.Disabled(CharacterScreen::kZoomInButton));
    g_hooks.clear();
    // Markers 1 and 2 are 3 apart, which CameraTransition::Duration puts at 0.75 seconds, about 15
    // frames of 0.05. The cap of 200 frames makes a transition that never ends fail the check
    // below instead of hanging the test.
    for (int frame = 0; frame < 200 && screen->IsTransitionRunning(); ++frame) {
        kit.ports.clock += 0.05;
        screen->UpdateStage();
    }
    EXPECT_FALSE(screen->IsTransitionRunning());
    EXPECT_FALSE(kit.Disabled(CharacterScreen::kRotateLeftButton));
    EXPECT_EQ(std::count(g_hooks.begin(), g_hooks.end(), "1 transition done"), 1);
    // The flight ends on the far frame's camera.
    EXPECT_NEAR(kit.ports.stage.camera.origin.y, -1.0f, 1e-4f);
}

TEST(CameraTransitionTiming, aLongerMoveOrALargerTurnShouldTakeLongerAndTheEaseFollowASine)
{
    const Frame start(Vec3{0, 0, 0}, Quaternion());
    const Frame near(Vec3{3, 0, 0}, Quaternion());
    const Frame far(Vec3{9, 0, 0}, Quaternion());
    // Covers the same distance as near, so the turn alone accounts for the longer time.
    const Frame turned(Vec3{3, 0, 0}, Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_DOUBLE_EQ(CameraTransition::Duration(start, near), 0.5 * (1.0 + 0.5));
    EXPECT_GT(CameraTransition::Duration(start, far), CameraTransition::Duration(start, near));
    EXPECT_GT(CameraTransition::Duration(start, turned), CameraTransition::Duration(start, near));
    EXPECT_FLOAT_EQ(CameraTransition::Ease(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CameraTransition::Ease(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(CameraTransition::Ease(1.0f), 1.0f);
    EXPECT_LT(CameraTransition::Ease(0.25f), 0.25f);
}

TEST_F(CharacterScreenStageTest, hoverAndClickShouldPickOnlyEntitiesOfTheHoverKeys)
{
    const InstanceID other = 0x7000000000000002;
    screen->AddStageEntity(other, 0);
    // The entity is on the stage and picked, but isn't a hover key yet, so nothing is highlighted.
    kit.ports.stage.picked = {other};
    screen->UpdateStage();
    EXPECT_EQ(screen->GetHighlightedEntity(), kInvalidEntityInstanceID);
    screen->AddHoverKey(other);
    kit.ports.stage.picked = {other};
    screen->UpdateStage();
    EXPECT_EQ(screen->GetHighlightedEntity(), other);
    ASSERT_FALSE(kit.ports.stage.highlights.empty());
    EXPECT_EQ(kit.ports.stage.highlights.back(), std::make_pair(other, CharacterScreen::kHighlightOn));
    // A click starts its own pick; its result selects.
    UIMessage click = Message(CharacterScreen::kButtonUp, CharacterScreen::kSceneView, CharacterScreen::kPrimaryClick);
    screen->HandleMessage(click);
    kit.ports.stage.picked = {other};
    // Cleared after the click message, so the entry expected below was logged by UpdateStage, when
    // the pick result arrived.
    g_hooks.clear();
    screen->UpdateStage();
    EXPECT_EQ(screen->GetSelectedEntity(), other);
    EXPECT_EQ(g_hooks, std::vector<std::string>{"1 selected"});
}

TEST_F(CharacterScreenStageTest, clearingTheStageShouldTakeEveryEntityOffAndDropTheFocus)
{
    screen->ClearStage();
    EXPECT_TRUE(kit.ports.stage.entities.empty());
    EXPECT_EQ(screen->GetFocusEntity(), kInvalidEntityInstanceID);
    EXPECT_TRUE(screen->GetStageEntities().empty());
}

} // namespace charscreentest
