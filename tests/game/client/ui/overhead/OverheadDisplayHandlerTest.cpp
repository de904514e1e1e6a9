/*
 * Drives OverheadDisplayHandler through its public entry points, with fake services, scene and
 * host around it. A test usually sets options and entities, makes the handler, changes a fake
 * field, then announces the change or runs a frame with Update. The results are read from the
 * plates, from the elements still out at the host, and from the calls the services recorded. Time
 * moves only when a test assigns services.now. The second half covers the target marker, through a
 * fixture that makes the handler and selects the rock as target.
 */
#include <gtest/gtest.h>

#include "FakeOverheadDisplay.h"
#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/client/ui/uielement/system/UISurface.h"

using namespace overheadtest;

namespace {

TEST_F(OverheadDisplayHandlerTest, aReadyPlayerWithNameplatesOnGetsAPlatePerNamedObject)
{
    OverheadDisplayHandler& overhead = Make();
    // The player's own plate wants bit 0x20; the two objects are items (bit 0x40).
    EXPECT_EQ(overhead.GetNameplateCount(), 2u);
    const NameplateLabel* rock = overhead.FindNameplate(kOverheadRock);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(TextOf(rock->nameText), u"Rock");
    EXPECT_EQ(TextOf(rock->titleText), u"Grey");
    EXPECT_TRUE(rock->element->IsVisible());
    // The target plate's element came first, hidden; the target marker's last.
    ASSERT_NE(overhead.GetTargetPlate().element, nullptr);
    EXPECT_FALSE(overhead.GetTargetPlate().element->IsVisible());
    // Four elements in all: the target plate, the plates of the rock and the tree, and the marker.
    EXPECT_EQ(host.made, 4);
}

// An empty title shrinks to 1 by 1, so the tree's root is 80 wide and 12 + 1 = 13 high. The rock
// keeps its title: 12 + 10 = 22 high, with the title's left edge at (80 - 60) / 2 = 10.
TEST_F(OverheadDisplayHandlerTest, anEmptyTitleCollapsesAndTheRootShrinksToTheName)
{
    OverheadDisplayHandler& overhead = Make();
    const NameplateLabel* fir = overhead.FindNameplate(kOverheadTree);
    ASSERT_NE(fir, nullptr);
    EXPECT_EQ(fir->titleText->GetWidth(), 1);
    EXPECT_EQ(fir->titleText->GetHeight(), 1);
    EXPECT_EQ(fir->element->GetWidth(), 80);
    EXPECT_EQ(fir->element->GetHeight(), 13);
    const NameplateLabel* rock = overhead.FindNameplate(kOverheadRock);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->element->GetHeight(), 22);
    EXPECT_EQ(rock->titleText->GetLayoutRect().left, 10) << "the title is centred under the name";
}

TEST_F(OverheadDisplayHandlerTest, withTheOnBitClearNoPlateIsMadeAndClearingItRemovesThemAll)
{
    // Set before Make, since the handler reads the options while it is constructed.
    services.options = OverheadDisplayHandler::kItemPlates;
    OverheadDisplayHandler& overhead = Make();
    EXPECT_EQ(overhead.GetNameplateCount(), 0u);
    overhead.ApplyOptions(kOverheadPlatesAndItems);
    EXPECT_EQ(overhead.GetNameplateCount(), 2u);
    // This time the flags change in the services, and the handler learns of it by the property on
    // the player's entity, not by being handed the flags.
    services.options = OverheadDisplayHandler::kItemPlates;
    overhead.OnPropertyChanged(kOverheadPlayer, 0x1000087A);
    EXPECT_EQ(overhead.GetNameplateCount(), 0u);
    EXPECT_EQ(host.live.size(), 2u) << "only the target plate's and the marker's elements are still out";
}

TEST_F(OverheadDisplayHandlerTest, togglingTwiceRestoresTheFlagsAndSendsTwoNotices)
{
    OverheadDisplayHandler& overhead = Make();
    // Kind 6 with the toggle command flips the on bit alone. The item bit survives, which is how
    // the second toggle can restore the same plates.
    overhead.OnUpdateRequest(6, OverheadDisplayHandler::kToggleCommand);
    EXPECT_EQ(overhead.GetOptionFlags(), OverheadDisplayHandler::kItemPlates);
    EXPECT_EQ(overhead.GetNameplateCount(), 0u);
    overhead.OnUpdateRequest(6, OverheadDisplayHandler::kToggleCommand);
    EXPECT_EQ(overhead.GetOptionFlags(), kOverheadPlatesAndItems);
    EXPECT_EQ(overhead.GetNameplateCount(), 2u);
    EXPECT_EQ(services.toggleNotices, 2);
    // A refused change leaves everything as it was; another kind or argument does nothing.
    services.acceptChange = false;
    overhead.OnUpdateRequest(6, OverheadDisplayHandler::kToggleCommand);
    overhead.OnUpdateRequest(6, 0x100000BB);
    EXPECT_EQ(overhead.GetOptionFlags(), kOverheadPlatesAndItems);
    EXPECT_EQ(services.toggleNotices, 2);
}

TEST_F(OverheadDisplayHandlerTest, theSelectedTargetNeverShowsBothPlates)
{
    // Added to the default bits, so that the rock qualifies for an ordinary plate and for the
    // target plate at once.
    services.options |= OverheadDisplayHandler::kTargetPlateOn;
    OverheadDisplayHandler& overhead = Make();
    services.target = kOverheadRock;
    // The handler is told just that the target changed; it fetches the id from the services.
    overhead.OnTargetChanged();
    EXPECT_EQ(overhead.GetSelectedTarget(), kOverheadRock);
    // Visibility is looked at after a frame. The rock's own plate stays in the list but is hidden
    // while the target plate stands in for it, and the tree's plate is unaffected.
    overhead.Update();
    EXPECT_FALSE(overhead.FindNameplate(kOverheadRock)->element->IsVisible());
    EXPECT_TRUE(overhead.GetTargetPlate().element->IsVisible());
    EXPECT_TRUE(overhead.FindNameplate(kOverheadTree)->element->IsVisible());

    // The target's plate properties are heard while it is the target.
    ASSERT_EQ(services.watched.count(kOverheadRock), 1u);
    EXPECT_EQ(services.watched[kOverheadRock].size(), 3u);
    services.entities[kOverheadRock].name = u"Boulder";
    // The new name is in the services already; the property change makes the target plate read it
    // again.
    overhead.OnPropertyChanged(kOverheadRock, 0x10000BC4);
    EXPECT_EQ(TextOf(overhead.GetTargetPlate().nameText), u"Boulder");

    services.target = kInvalidEntityInstanceID;
    // Losing the target ends the watch at once, while the ordinary plate returns with the next
    // frame.
    overhead.OnTargetChanged();
    EXPECT_EQ(services.watched.count(kOverheadRock), 0u);
    overhead.Update();
    EXPECT_TRUE(overhead.FindNameplate(kOverheadRock)->element->IsVisible());
    EXPECT_FALSE(overhead.GetTargetPlate().element->IsVisible());
}

// Two plates mean two sight tests per full pass. The failed pass at 10.0 brings the count to 2. At
// 10.4 it stays at 2, so the plates remain hidden although sight is clear again. At 10.5 the half
// second is up, both are tested and the count is 4.
TEST_F(OverheadDisplayHandlerTest, aHiddenPlateIsNotTestedAgainBeforeHalfASecond)
{
    OverheadDisplayHandler& overhead = Make();
    services.scene.sight = OverheadSightResult::kBlocked;
    services.now = 10.0; // long after the first sight, so no grace
    overhead.Update();
    EXPECT_EQ(services.scene.sightTests, 2);
    EXPECT_FALSE(overhead.FindNameplate(kOverheadRock)->element->IsVisible());
    services.scene.sight = OverheadSightResult::kClear;
    services.now = 10.4;
    overhead.Update();
    EXPECT_EQ(services.scene.sightTests, 2);
    EXPECT_FALSE(overhead.FindNameplate(kOverheadRock)->element->IsVisible());
    services.now = 10.5;
    overhead.Update();
    EXPECT_EQ(services.scene.sightTests, 4);
    EXPECT_TRUE(overhead.FindNameplate(kOverheadRock)->element->IsVisible());
}

// Sight is last clear at 10.0. At 11.9 the plate still has alpha 1, at 12.2 it has faded to 0.5,
// and at 12.6 it is hidden.
TEST_F(OverheadDisplayHandlerTest, afterLosingSightAPlateKeepsFullAlphaThenFadesOverTheFadeTime)
{
    OverheadDisplayHandler& overhead = Make();
    services.now = 10.0;
    overhead.Update(); // seen at 10
    services.scene.sight = OverheadSightResult::kBlocked;
    // Runs one real frame per call, so the times must be passed in rising order. A hidden plate
    // gives -1, which cannot be mistaken for an opacity.
    const auto alphaAt = [&](double now) {
        services.now = now;
        overhead.Update();
        float alpha = -1.0f;
        const NameplateLabel* rock = overhead.FindNameplate(kOverheadRock);
        if (!rock->element->IsVisible()) return -1.0f;
        rock->element->GetFloatProperty(uiprop::kOpacity, alpha);
        return alpha;
    };
    EXPECT_FLOAT_EQ(alphaAt(11.9), 1.0f);
    EXPECT_NEAR(alphaAt(12.2), 0.5f, 1e-4f);
    EXPECT_EQ(alphaAt(12.6), -1.0f) << "past the hold time the failed test hides the plate";
}

TEST_F(OverheadDisplayHandlerTest, anEntityThatGoesAwayLosesItsPlateAndItsElement)
{
    OverheadDisplayHandler& overhead = Make();
    // The root's address is saved beforehand because the plate that holds it is about to go.
    // Afterwards it serves merely as a key into the host's live set.
    UIElement* rockRoot = overhead.FindNameplate(kOverheadRock)->element;
    overhead.OnEntityGone(kOverheadRock);
    EXPECT_EQ(overhead.FindNameplate(kOverheadRock), nullptr);
    EXPECT_EQ(host.live.count(rockRoot), 0u);
    // One that vanishes without a notice goes at the next frame.
    services.entities.erase(kOverheadTree);
    // With no notice sent, Update has to find by itself that the tree is no longer live and drop
    // its plate.
    overhead.Update();
    EXPECT_EQ(overhead.GetNameplateCount(), 0u);
}

TEST_F(OverheadDisplayHandlerTest, destroyingTheHandlerLeavesNoElementOutAtTheHostAndNoListener)
{
    Make();
    // The four are the target plate, two nameplates and the marker. The destructor must hand each
    // of them back to the host and end the watch on the player.
    EXPECT_EQ(host.live.size(), 4u);
    EXPECT_EQ(services.watched.count(kOverheadPlayer), 1u) << "the player's options are heard";
    handler.reset();
    EXPECT_TRUE(host.live.empty());
    EXPECT_TRUE(services.watched.empty());
}

TEST_F(OverheadDisplayHandlerTest, anArrivingEntityIsWatchedAndItsPlateFollowsItsProperties)
{
    // Taken out before the handler is made, so the plate can come solely from the arrival notice.
    services.entities.erase(kOverheadRock);
    OverheadDisplayHandler& overhead = Make();
    services.entities[kOverheadRock] = OverheadFakeEntity{u"Rock", u"", 0, {}};
    // The notice carries the id in two halves, low first: 0x00000010 and 0x03000000 make
    // 0x0300000000000010, the rock.
    overhead.RecvNotice_0000001C(0x10, 0x03000000);
    ASSERT_NE(overhead.FindNameplate(kOverheadRock), nullptr);
    ASSERT_EQ(services.watched.count(kOverheadRock), 1u);
    const std::vector<PropertyID>& heard = services.watched[kOverheadRock];
    EXPECT_NE(std::find(heard.begin(), heard.end(), 0x10000517u), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), 0x10000DBEu), heard.end()) << "an object, not a player";

    services.entities[kOverheadRock].bools[0x10000517] = true;
    // The flag removes the plate while the entity lives on, and clearing it brings the plate back.
    // That works only if the watch outlasts the plate.
    overhead.OnPropertyChanged(kOverheadRock, 0x10000517);
    EXPECT_EQ(overhead.FindNameplate(kOverheadRock), nullptr);
    services.entities[kOverheadRock].bools[0x10000517] = false;
    overhead.OnPropertyChanged(kOverheadRock, 0x10000517);
    EXPECT_NE(overhead.FindNameplate(kOverheadRock), nullptr);
    // Hidden by its visibility it loses the plate but stays heard, so it can come back.
    services.entities[kOverheadRock].bools[0x244] = false;
    overhead.OnPropertyChanged(kOverheadRock, 0x244);
    EXPECT_EQ(overhead.FindNameplate(kOverheadRock), nullptr);
    EXPECT_EQ(services.watched.count(kOverheadRock), 1u);
    // Here the entity itself is gone, so the watch ends too.
    overhead.OnEntityGone(kOverheadRock);
    EXPECT_EQ(services.watched.count(kOverheadRock), 0u);
}

TEST_F(OverheadDisplayHandlerTest, eligibilityFollowsTheOptionBitsByKind)
{
    // Type flags 0x1F make this one a player other than the local one, so all three kinds are
    // present: own, other player and item.
    services.entities[kOverheadOther] = OverheadFakeEntity{u"Friend", u"", 0x1F, {}};
    services.options = OverheadDisplayHandler::kNameplatesOn;
    OverheadDisplayHandler& overhead = Make();
    // The on bit by itself selects no kind, so nobody wants a plate.
    EXPECT_FALSE(overhead.WantsNameplate(kOverheadPlayer));
    EXPECT_FALSE(overhead.WantsNameplate(kOverheadOther));
    EXPECT_FALSE(overhead.WantsNameplate(kOverheadRock));
    overhead.ApplyOptions(OverheadDisplayHandler::kNameplatesOn | OverheadDisplayHandler::kOwnPlate);
    EXPECT_TRUE(overhead.WantsNameplate(kOverheadPlayer));
    EXPECT_FALSE(overhead.WantsNameplate(kOverheadOther));
    // ApplyOptions takes the whole set of flags and does not add to the old one. The own-plate bit
    // is missing here, so the local player loses the plate just granted.
    overhead.ApplyOptions(OverheadDisplayHandler::kNameplatesOn | OverheadDisplayHandler::kPlayerPlates);
    EXPECT_TRUE(overhead.WantsNameplate(kOverheadOther));
    EXPECT_FALSE(overhead.WantsNameplate(kOverheadPlayer));
    // The entity's own hide flag wins unless the account shows everything.
    services.entities[kOverheadOther].bools[0x10000517] = true;
    EXPECT_FALSE(overhead.WantsNameplate(kOverheadOther));
    EXPECT_FALSE(overhead.WantsNameplate(kInvalidEntityInstanceID));
}

TEST_F(OverheadDisplayHandlerTest, aHostWithoutThePlateLayoutGivesNoPlateAndNoFault)
{
    // The host now answers null for each element, the target plate's included. Update is run as
    // well, since a frame must also cope with the missing elements.
    host.serving = false;
    OverheadDisplayHandler& overhead = Make();
    EXPECT_EQ(overhead.GetNameplateCount(), 0u);
    EXPECT_EQ(overhead.GetTargetPlate().element, nullptr);
    overhead.Update();
}

TEST_F(OverheadDisplayHandlerTest, aClickOnANameActsOnItsEntityAndHoverAsksTheHoverScripts)
{
    OverheadDisplayHandler& overhead = Make();
    UIElement* name = overhead.FindNameplate(kOverheadRock)->nameText;
    UIElement* title = overhead.FindNameplate(kOverheadRock)->titleText;
    // Type 30 on the title and type 24 on the name lead to the same entity. The message is reused,
    // so param1 is still 7 the second time, and it is passed on as the action.
    UIMessage click;
    click.type = 30;
    click.target = title;
    click.param1 = 7;
    overhead.HandleMessage(click);
    click.type = 24;
    click.target = name;
    overhead.HandleMessage(click);
    using Call = OverheadFakeServices::Call;
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[0], (Call{"click", kOverheadRock, 7}));
    EXPECT_EQ(services.calls[1], (Call{"click", kOverheadRock, 7}));

    // Hovering the name with the player's reach at 10 and the rock 5 away: in range.
    services.calls.clear();
    // The default distance of 5 lies within the reach of 10, so the hover begins with far as 0.
    services.range = 10.0f;
    services.hovered = name;
    UIMessage hover;
    hover.type = 10;
    hover.target = name;
    // A param1 of 1 starts the hover, and 0 further down ends it.
    hover.param1 = 1;
    overhead.HandleMessage(hover);
    EXPECT_TRUE(overhead.IsHoveringPlate());
    // Moving out of reach is told at the tenth tick.
    services.distance = 12.0f;
    // Kind 7 is the hover tick. Nine ticks leave the one "begin" call alone; the tenth compares 12
    // with the reach of 10 and adds "range" with far as 1.
    for (int i = 0; i < 9; ++i) overhead.OnUpdateRequest(7, 0);
    EXPECT_EQ(services.calls.size(), 1u);
    overhead.OnUpdateRequest(7, 0);
    hover.param1 = 0;
    overhead.HandleMessage(hover);
    EXPECT_FALSE(overhead.IsHoveringPlate());
    EXPECT_EQ(services.calls, (std::vector<Call>{{"begin", kOverheadRock, 0}, {"range", 1, 1}, {"end", kOverheadRock, 0}}));
}

// The fake script answers "Shown" for any entity, so the name that stays Rock proves that the
// option bit decides. The rock is an item, yet the player-plate bit is what lets the new name
// through.
TEST_F(OverheadDisplayHandlerTest, theDisplayNameReplacesTheNameOnlyWithAPlayerPlateOption)
{
    OverheadDisplayHandler& overhead = Make();
    overhead.RefreshDisplayName(kOverheadRock);
    EXPECT_EQ(TextOf(overhead.FindNameplate(kOverheadRock)->nameText), u"Rock");
    overhead.ApplyOptions(kOverheadPlatesAndItems | OverheadDisplayHandler::kPlayerPlates);
    overhead.RefreshDisplayName(kOverheadRock);
    EXPECT_EQ(TextOf(overhead.FindNameplate(kOverheadRock)->nameText), u"Shown");
}


// --- The target marker ------------------------------------------------------------------------

constexpr std::uint32_t kMarkerOn = TargetMarker::kMarkerOn, kMarkerInCombatOnly = TargetMarker::kInCombatOnly;

// A plate's own surface stands at its entity's projected depth, so that what is in front of
// the entity covers it, unless the entity shows its plate by type or the labels are on top.
TEST_F(OverheadDisplayHandlerTest, aPlatesSurfaceTakesTheProjectedDepthUnlessShownByTypeOrOnTop)
{
    services.showsByType = false;
    OverheadDisplayHandler& overhead = Make();
    const NameplateLabel* rock = overhead.FindNameplate(kOverheadRock);
    ASSERT_NE(rock, nullptr);
    services.enums[{kOverheadRock, 0x100005D6}] = 4; // a kind that shows its vitals
    auto* quad = new UISurfaceObject();
    // The element gets the surface and the test then releases its own reference. The raw quad
    // pointer can be read for as long as the element keeps the surface.
    auto* surface = new UISurface(quad);
    rock->element->SetUISurface(surface);
    surface->Release();
    struct Case {
        bool byType, onTop, depth;
    };
    // Either flag alone is enough to turn the depth off. In the first case both are false, and the
    // quad takes the fake projection's depth of 5.
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        services.showsByType = c.byType;
        services.onTop = c.onTop;
        overhead.Update();
        ASSERT_TRUE(rock->element->IsVisible());
        EXPECT_EQ(quad->IsDepthEnabled(), c.depth) << "by type " << c.byType << " on top " << c.onTop;
        if (c.depth) {
            EXPECT_FLOAT_EQ(quad->GetDepth(), 5.0f);
        }
    }
    // Detaches the surface before the test ends; quad must not be used after this.
    rock->element->SetUISurface(nullptr);
}

// The inherited fixture plus a target. Frame and Element dereference the handler, so MarkerOn has
// to be called before either of them.
class TargetMarkerTest : public OverheadDisplayHandlerTest {
protected:
    // The order counts: options and time are set before the handler is made, the target is set
    // afterwards and announced. The reference returned belongs to the handler and dies with it.
    // Passing 0 leaves the marker's bits off.
    TargetMarker& MarkerOn(std::uint32_t markerBits = kMarkerOn)
    {
        services.options = kOverheadPlatesAndItems | markerBits;
        services.now = 100.0;
        OverheadDisplayHandler& overhead = Make();
        services.target = kOverheadRock;
        overhead.OnTargetChanged();
        return overhead.GetTargetMarker();
    }
    void Frame() { handler->Update(); }
    UIElement& Element() { return *handler->GetTargetMarker().GetElement(); }
};


TEST_F(TargetMarkerTest, showsOverATargetOnlyWithItsOptionAndInCombatWhenAskedTo)
{
    struct Case {
        std::uint32_t bits;
        bool inCombat;
        bool shown;
    };
    // The in-combat bit narrows the marker bit and does not replace it: alone it shows nothing,
    // even in combat. With both bits set, the combat state decides.
    for (const Case c : {Case{0, true, false}, Case{kMarkerOn, false, true}, Case{kMarkerOn | kMarkerInCombatOnly, false, false},
                         Case{kMarkerOn | kMarkerInCombatOnly, true, true}, Case{kMarkerInCombatOnly, true, false}}) {
        services.entities[kOverheadPlayer].bools[TargetMarker::kInCombatProperty] = c.inCombat;
        TargetMarker& marker = MarkerOn(c.bits);
        Frame();
        EXPECT_EQ(marker.IsEnabled(), c.shown) << std::hex << c.bits << " in combat " << c.inCombat;
        EXPECT_EQ(Element().IsVisible(), c.shown) << std::hex << c.bits << " in combat " << c.inCombat;
        // Destroys this pass's handler before MarkerOn makes the next, so two handlers never share
        // the fakes.
        handler.reset();
    }
}

TEST_F(TargetMarkerTest, leavingCombatHidesTheInCombatOnlyMarkerAndNoTargetHidesIt)
{
    services.entities[kOverheadPlayer].bools[TargetMarker::kInCombatProperty] = true;
    TargetMarker& marker = MarkerOn(kMarkerOn | kMarkerInCombatOnly);
    Frame();
    EXPECT_TRUE(Element().IsVisible());
    EXPECT_EQ(marker.GetTargetId(), kOverheadRock);
    services.entities[kOverheadPlayer].bools[TargetMarker::kInCombatProperty] = false;
    // The marker is told directly here; the frame after it is what hides the element.
    marker.OnPropertyChanged(kOverheadPlayer, TargetMarker::kInCombatProperty);
    Frame();
    EXPECT_FALSE(Element().IsVisible());
    // Combat is switched on again first, so that the missing target is the one reason left for the
    // marker to be hidden.
    services.entities[kOverheadPlayer].bools[TargetMarker::kInCombatProperty] = true;
    marker.OnPropertyChanged(kOverheadPlayer, TargetMarker::kInCombatProperty);
    services.target = kInvalidEntityInstanceID;
    handler->OnTargetChanged();
    Frame();
    EXPECT_FALSE(Element().IsVisible()) << "no target, no marker";
}

TEST_F(TargetMarkerTest, anOnScreenTargetGetsTheMarkerAboveItUnturnedUnlessItShowsAChatBubble)
{
    TargetMarker& marker = MarkerOn();
    Frame();
    ASSERT_TRUE(Element().IsVisible());
    EXPECT_FALSE(marker.IsAtEdge());
    EXPECT_EQ(marker.GetRotation(), 0.0f);
    // Centred on the target's screen point and lifted above it.
    const IntRect& at = Element().GetLayoutRect();
    // The fake projects to (0, 0), which is the middle of the screen: x 512 of 1024 and y 384 of
    // 768. The marker's centre may be off by 2 pixels, and its top must lie above 384.
    EXPECT_NEAR(at.left + Element().GetWidth() / 2.0, 512.0, 2.0);
    EXPECT_LT(at.top, 384);
    // The property is set on the target, not on the player, and takes effect at the next frame
    // without a notice.
    services.entities[kOverheadRock].bools[0x10004FA4] = true;
    Frame();
    EXPECT_FALSE(Element().IsVisible()) << "the chat bubble says enough";
}

TEST_F(TargetMarkerTest, aTargetBehindTheCameraOrOffScreenIsPointedAtFromTheEdge)
{
    struct Case {
        float x, y;
        float rotation;
    };
    // Left, right, below; the centre is where the marker would sit mid-screen (the marker stands
    // above the target's point, so the side angles lean a little).
    for (const Case c : {Case{-3.0f, 0.0f, -90.0f}, Case{3.0f, 0.0f, 90.0f}, Case{0.0f, -3.0f, 0.0f}}) {
        // The screen point is counted from the centre, with y rising upwards, so -3 in y is below
        // the screen. Rotation 0 points down, -90 left and 90 right.
        TargetMarker& marker = MarkerOn();
        auto* quad = new UISurfaceObject();
        auto* surface = new UISurface(quad);
        Element().SetUISurface(surface);
        surface->Release();
        services.scene.onScreen = false;
        services.scene.screenX = c.x;
        services.scene.screenY = c.y;
        Frame();
        EXPECT_TRUE(marker.IsAtEdge()) << c.x << "," << c.y;
        // The tolerance of 5 degrees covers the lean of the side angles.
        EXPECT_NEAR(marker.GetRotation(), c.rotation, 5.0f) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(quad->GetRotationZ(), marker.GetRotation()) << "the marker's surface is turned with it";
        EXPECT_EQ(Element().GetDrawOrder(), TargetMarker::kEdgeDrawOrder);
        const IntRect& at = Element().GetLayoutRect();
        EXPECT_GE(at.left, 0);
        // The marker must lie fully inside on the left, right and bottom, with one pixel of leeway
        // at the far edges.
        EXPECT_LE(at.left + Element().GetWidth(), 1024 + 1);
        EXPECT_LE(at.top + Element().GetHeight(), 768 + 1);
        // Has to come before the reset, because Element reaches the marker through the handler.
        Element().SetUISurface(nullptr);
        handler.reset();
        // A fresh scene clears the off-screen settings, so the next pass builds its handler over
        // the defaults.
        services.scene = overheadtest::FakeOverheadScene{};
    }
}

TEST_F(TargetMarkerTest, theMarkerMayStickOutOfTheTopByThreeQuartersOfItsHeight)
{
    TargetMarker& marker = MarkerOn();
    // onScreen stays true, yet a y of 3 lies beyond the top, so the position alone sends the
    // marker to the edge.
    services.scene.screenY = 3.0f;
    Frame();
    EXPECT_TRUE(marker.IsAtEdge());
    const int height = Element().GetHeight();
    const int top = Element().GetLayoutRect().top;
    EXPECT_LT(top, 0);
    // For a height of 40 the top may go down to -31: three quarters are 30, plus one pixel for
    // rounding.
    EXPECT_GE(top, -(3 * height) / 4 - 1) << "height " << height;
    // The absolute value is taken because 180 and -180 degrees are the same direction.
    EXPECT_NEAR(std::fabs(marker.GetRotation()), 180.0f, 1.0f) << "pointing up";
}

TEST_F(TargetMarkerTest, theVisualStateSaysWhetherTheTargetIsInSight)
{
    struct Case {
        OverheadSightResult sight;
        bool sightProperty;
        std::uint32_t state;
    };
    // Two independent choices give four states: the sight result picks seen or unseen, and the
    // player's property picks the plain or the alternative pair.
    for (const Case c : {Case{OverheadSightResult::kClear, false, TargetMarker::kSeenState},
                         Case{OverheadSightResult::kBlocked, false, TargetMarker::kUnseenState},
                         Case{OverheadSightResult::kClear, true, TargetMarker::kSeenAltState},
                         Case{OverheadSightResult::kBlocked, true, TargetMarker::kUnseenAltState}}) {
        // Written before MarkerOn, so the handler is built with the property already in place. The
        // sight result is set later, as it is asked for during the frame.
        services.entities[kOverheadPlayer].bools[TargetMarker::kSightFromCameraProperty] = c.sightProperty;
        TargetMarker& marker = MarkerOn();
        services.scene.sight = c.sight;
        Frame();
        EXPECT_EQ(marker.GetVisualState(), c.state) << static_cast<int>(c.sight) << " " << c.sightProperty;
        handler.reset();
        services.scene = overheadtest::FakeOverheadScene{};
    }
}
} // namespace
