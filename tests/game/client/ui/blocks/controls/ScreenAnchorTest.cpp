/*
 * Drives a screen anchor and a pointer popup through the notices that link them. An activation
 * notice carries an object id; an anchor that waits for that id, or for its group, shows itself
 * and, if it has a side, announces its screen point. The popup takes the announced point, side and
 * target, places itself there and hides again on a withdrawal, a close notice or the player's
 * setting. Listeners hear just what is raised while they exist, so a test creates its recorder or
 * popup before the notice it checks. The group lookup outlives a test and is reset in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../entity/EntityUITestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptnatives/NoticeNatives.h"
#include "game/client/ui/blocks/base/UILinkNoticeFamily.h"
#include "game/client/ui/blocks/controls/anchor/PointerPopupPanel.h"
#include "game/client/ui/blocks/controls/anchor/ScreenAnchorElement.h"

namespace screen_anchor_test {

using namespace entityuitest;

constexpr InstanceID kPlayerId = 0x02000000000000E1ull;
// An anchor is set to wait for the first id, and the second is the object it must not react to.
constexpr std::uint32_t kWaited = 0x4711, kOther = 0x4712;

// What the popups would hear: every anchor-placed and anchor-withdrawn notice.
struct Recorder : UILinkNoticeListener {
    // Listening starts on construction and ends with the object, so a recorder in an inner block
    // stops hearing at the closing brace.
    Recorder() { uilinknotice::AddListener(this); }
    void OnAnchorPlaced(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target) override
    {
        // The tuple keeps the order side, x, y, target; the moving test reads x and y by positions
        // 1 and 2.
        placed.emplace_back(side, x, y, target);
    }
    void OnAnchorWithdrawn(std::uint32_t target) override { withdrawn.push_back(target); }
    std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::uint32_t>> placed;
    std::vector<std::uint32_t> withdrawn;
};

class ScreenAnchor : public EntityUIWorld {
protected:
    void SetUp() override
    {
        // The base sets up the world first, and the properties are defined before any test builds
        // an element that uses them.
        EntityUIWorld::SetUp();
        for (PropertyID id : {ScreenAnchorElement::kWaitedId, ScreenAnchorElement::kGroupId, ScreenAnchorElement::kSide,
                              ScreenAnchorElement::kAnnouncedChild})
            DefineProperty(id, PropertyType::Enum);
        for (PropertyID id : PointerPopupPanel::kSideImages)
            DefineProperty(id, PropertyType::UInt32);
        DefineProperty(ScreenPointerElement::kPointersShown, PropertyType::Bool);
    }
    void TearDown() override
    {
        // The lookup is set globally and not on an anchor, so it is removed here to keep one
        // test's groups out of the next.
        SetScreenAnchorGroupLookup(nullptr);
        EntityUIWorld::TearDown();
    }
    // An anchor at (30, 40) waiting for the value, with a side when one is given.
    ScreenAnchorElement* MakeAnchor(std::uint32_t waited, std::uint32_t side = 0, std::uint32_t group = 0)
    {
        ElementDesc desc = Desc(0xA01, ScreenAnchorElement::kClassId, 10, 10);
        desc.x = 30;
        desc.y = 40;
        // A zero leaves the property out of the description, so the anchor is tested with a
        // missing value and not with a stored 0.
        if (waited != 0) DescEnum(desc, ScreenAnchorElement::kWaitedId, waited);
        if (side != 0) DescEnum(desc, ScreenAnchorElement::kSide, side);
        if (group != 0) DescEnum(desc, ScreenAnchorElement::kGroupId, group);
        uitest::AddStates(desc, {ScreenPointerElement::kShownState, ScreenPointerElement::kHiddenState});
        return Build<ScreenAnchorElement>(desc, ui->World().Root());
    }
    PointerPopupPanel* MakePopup()
    {
        // The size of 20 by 10 is what the placement tests count on: half of it is 10 across and 5
        // down.
        ElementDesc desc = Desc(0xA02, PointerPopupPanel::kClassId, 20, 10);
        uitest::AddStates(desc, {ScreenPointerElement::kShownState, ScreenPointerElement::kHiddenState});
        return Build<PointerPopupPanel>(desc, ui->World().Root());
    }
};

TEST_F(ScreenAnchor, startsHiddenAndShowsAndAnnouncesOnlyForItsObject)
{
    ScreenAnchorElement* anchor = MakeAnchor(kWaited, 3);
    ASSERT_NE(anchor, nullptr);
    // Created after the anchor, so the lists hold nothing from its construction.
    Recorder heard;
    EXPECT_FALSE(anchor->IsVisible());
    EXPECT_EQ(anchor->GetWaitedId(), kWaited);
    EXPECT_NE(anchor->IsA(14), nullptr);
    uilinknotice::FireLinkActivated(kWaited);
    EXPECT_TRUE(anchor->IsActive());
    EXPECT_TRUE(anchor->IsVisible());
    ASSERT_FALSE(heard.placed.empty());
    // The announcement carries the side, the anchor's own screen position and the object that was
    // activated.
    EXPECT_EQ(heard.placed.back(), std::make_tuple(3u, anchor->GetScreenX(), anchor->GetScreenY(), kWaited));
    // Hidden from outside while it points (its window closes), it withdraws.
    anchor->SetVisible(false);
    EXPECT_EQ(heard.withdrawn, std::vector<std::uint32_t>{kWaited});
    anchor->SetVisible(true);
    // One announcement comes from the activation and one from being shown again; hiding added
    // none.
    EXPECT_EQ(heard.placed.size(), 2u) << "shown again, it announces again";
    // A notice for another object hides an anchor that was showing; hiding itself it is no longer
    // active, so nothing more is withdrawn.
    uilinknotice::FireLinkActivated(kOther);
    EXPECT_FALSE(anchor->IsActive());
    EXPECT_FALSE(anchor->IsVisible());
    EXPECT_EQ(anchor->GetState(), ScreenPointerElement::kHiddenState);
    EXPECT_EQ(heard.withdrawn.size(), 1u);
}

TEST_F(ScreenAnchor, withNeitherObjectNorGroupItNeverShows)
{
    ScreenAnchorElement* anchor = MakeAnchor(0, 1);
    ASSERT_NE(anchor, nullptr);
    // The 0 matters: an anchor with no waited id also reads as 0, and the two must not count as a
    // match.
    for (std::uint32_t value : {0u, kWaited, kOther}) {
        uilinknotice::FireLinkActivated(value);
        EXPECT_FALSE(anchor->IsVisible()) << value;
    }
}

TEST_F(ScreenAnchor, withoutAnObjectItShowsForAnObjectOfItsGroup)
{
    // Puts the waited object in group 7 and everything else in group 8. For an anchor of group 7
    // the other object gives 8 and is passed over, while the waited one gives 7 and shows it.
    SetScreenAnchorGroupLookup([](std::uint32_t value) { return value == kWaited ? 7u : 8u; });
    ScreenAnchorElement* anchor = MakeAnchor(0, 1, 7);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetGroupId(), 7u);
    uilinknotice::FireLinkActivated(kOther);
    EXPECT_FALSE(anchor->IsVisible());
    uilinknotice::FireLinkActivated(kWaited);
    EXPECT_TRUE(anchor->IsVisible());
    // The anchor has no object of its own, so its target is the one whose activation matched the
    // group.
    EXPECT_EQ(anchor->GetAnchorTarget(), kWaited);
}

TEST_F(ScreenAnchor, withoutASideItShowsButNeverAnnouncesAndWithdrawsSilently)
{
    ScreenAnchorElement* anchor = MakeAnchor(kWaited);
    ASSERT_NE(anchor, nullptr);
    Recorder heard;
    uilinknotice::FireLinkActivated(kWaited);
    EXPECT_TRUE(anchor->IsVisible());
    EXPECT_FALSE(anchor->Announce());
    // Moving a shown anchor normally announces the new point; without a side there is nothing to
    // announce, so this must stay silent too.
    anchor->SetPosition(50, 60);
    uilinknotice::FireLinkActivated(kOther);
    EXPECT_TRUE(heard.placed.empty());
    EXPECT_TRUE(heard.withdrawn.empty());
}

TEST_F(ScreenAnchor, movingAShownAnchorAnnouncesTheNewPointAndAnInactiveOneNothing)
{
    ScreenAnchorElement* anchor = MakeAnchor(kWaited, 2);
    ASSERT_NE(anchor, nullptr);
    Recorder heard;
    anchor->SetPosition(50, 60);
    EXPECT_TRUE(heard.placed.empty()) << "an inactive anchor announces nothing";
    uilinknotice::FireLinkActivated(kWaited);
    // Drops the announcement made by the activation, so whatever is found below comes from the
    // move.
    heard.placed.clear();
    anchor->SetPosition(70, 80);
    ASSERT_FALSE(heard.placed.empty());
    // Compared with the anchor's screen position and not with 70 and 80, because the announcement
    // is in screen coordinates.
    EXPECT_EQ(std::get<1>(heard.placed.back()), anchor->GetScreenX());
    EXPECT_EQ(std::get<2>(heard.placed.back()), anchor->GetScreenY());
}

TEST_F(ScreenAnchor, thePlayersSettingOffHidesTheAnchorAndThePopup)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    ScreenAnchorElement* anchor = MakeAnchor(kWaited, 3);
    // The popup has to exist before the activation: it is not activated itself but shown by the
    // anchor's announcement.
    PointerPopupPanel* popup = MakePopup();
    ASSERT_NE(anchor, nullptr);
    ASSERT_NE(popup, nullptr);
    uilinknotice::FireLinkActivated(kWaited);
    EXPECT_TRUE(anchor->IsVisible());
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetAnchorTarget(), kWaited);
    // Changing the property is enough to hide both elements, with no notice fired by the test.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, ScreenPointerElement::kPointersShown, false));
    EXPECT_FALSE(anchor->IsVisible());
    EXPECT_FALSE(popup->IsVisible());
    // Turning the setting off also clears the popup's target, whereas a withdrawal keeps it.
    EXPECT_EQ(popup->GetAnchorTarget(), 0u);
}

// The popup sits beside the point on the announced side (halves truncated toward zero).
TEST_F(ScreenAnchor, thePopupSitsBesideThePointOnTheAnnouncedSide)
{
    PointerPopupPanel* popup = MakePopup();
    ASSERT_NE(popup, nullptr);
    // Pairs a side with the expected top left corner of the popup.
    struct Case {
        std::uint32_t side;
        std::int32_t x, y;
    };
    // The point is (100, 100) and the popup is 20 by 10. Side 1 centres it below: x is 100 - 10 =
    // 90. Side 2 puts it to the right: y is 100 - 5 = 95. Side 3 is to the left: x is 100 - 20 =
    // 80. Side 4 is above: y is 100 - 10 = 90. Side 9 matches none of these, so the corner lands
    // on the point itself.
    for (const Case& c : {Case{1, 90, 100}, Case{2, 100, 95}, Case{3, 80, 95}, Case{4, 90, 90}, Case{9, 100, 100}}) {
        uilinknotice::FireAnchorPlaced(c.side, 100, 100, kWaited);
        EXPECT_EQ(popup->GetLayoutRect().left, c.x) << c.side;
        EXPECT_EQ(popup->GetLayoutRect().top, c.y) << c.side;
        EXPECT_TRUE(popup->IsVisible());
        EXPECT_EQ(popup->GetState(), ScreenPointerElement::kShownState);
    }
}

TEST_F(ScreenAnchor, thePopupHidesOnItsAnchorsWithdrawalAndOnCloseRequests)
{
    PointerPopupPanel* popup = MakePopup();
    ASSERT_NE(popup, nullptr);
    uilinknotice::FireAnchorPlaced(1, 100, 100, kWaited);
    // The withdrawal names a different target from the one the popup shows, so it is ignored.
    uilinknotice::FireAnchorWithdrawn(kOther);
    EXPECT_TRUE(popup->IsVisible()) << "another anchor's withdrawal";
    uilinknotice::FireAnchorWithdrawn(kWaited);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(popup->GetAnchorTarget(), kWaited) << "the withdrawal keeps the target";
    uilinknotice::FireAnchorPlaced(1, 100, 100, kWaited);
    // This notice names the target that may stay open: a popup for the same target is spared and
    // one for another target hides.
    uilinknotice::FireCloseOthers(kWaited);
    EXPECT_TRUE(popup->IsVisible()) << "a close for the popup's own target";
    uilinknotice::FireCloseOthers(kOther);
    EXPECT_FALSE(popup->IsVisible());
    uilinknotice::FireAnchorPlaced(1, 100, 100, kWaited);
    // Hides the popup although 0 is not its target, and unlike a withdrawal it also resets the
    // target to 0.
    uilinknotice::FireCloseRequest(0);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(popup->GetAnchorTarget(), 0u);
}

// The family is the game's own notice family: a popup hears an anchor-placed notice that any
// sender raises through it (the screen x travelling as a number object), and a listener that is
// gone hears nothing more.
TEST_F(ScreenAnchor, thePopupHearsTheGamesAnchorNoticeAndADestroyedListenerLeavesTheFamily)
{
    PointerPopupPanel* popup = MakePopup();
    ASSERT_NE(popup, nullptr);
    auto* x = new NoticeNumberObject(200);
    EXPECT_TRUE(ECM_Game100::SendNotice_100003B8(2, x, 100, kWaited));
    // Gives up the test's own reference to the number object once the notice has been sent.
    x->Release();
    EXPECT_TRUE(popup->IsVisible());
    // Side 2 again: the left edge is the announced x of 200, and the top is 100 - 5 = 95.
    EXPECT_EQ(popup->GetLayoutRect().left, 200);
    EXPECT_EQ(popup->GetLayoutRect().top, 95);
    EXPECT_EQ(popup->GetAnchorTarget(), kWaited);
    // The result tells whether anyone was listening, so it is true here and false below once the
    // popup is gone.
    EXPECT_TRUE(ECM_Game100::SendNotice_1000046F(kWaited));
    EXPECT_FALSE(popup->IsVisible());
    {
        Recorder heard;
        EXPECT_TRUE(uilinknotice::FireLinkActivated(kOther));
    }
    // Detached from the root before it is deleted, so the world does not keep a pointer to a
    // destroyed child.
    popup->SetParent(nullptr);
    delete popup;
    EXPECT_FALSE(ECM_Game100::SendNotice_1000046F(kWaited)) << "a destroyed popup still hears the family";
    EXPECT_FALSE(uilinknotice::FireLinkActivated(kOther)) << "a destroyed recorder still hears the family";
}

} // namespace screen_anchor_test
