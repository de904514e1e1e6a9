/*
 * Checks how elements show, hide and fade, how their images are chosen and replaced, and what the
 * log says when a window appears. Time comes from a fake clock: Frame sets it and runs one manager
 * update, and each update moves a running fade forward. A log attached as an observer keeps the
 * message types an element sends, so tests can count when a fade starts, when it ends and when
 * visibility changes. The image tests use the same fixture and follow an image from its layout
 * draw mode, through skin hooks, the action list or layers, to the element's main image. The last
 * test builds its own world and captures the log text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestWorld.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/core/texture/SurfaceTestSupport.h"
#include "engine/client/render/ui/image/UIImage.h"

using namespace uitest;

namespace uielementvisibility_test {

// Keeps the types of the messages an element sends.
class MessageLog : public UIElementObserver {
public:
    int HandleMessage(UIMessage& message) override
    {
        types.push_back(message.type);
        // Says not handled, so that listening does not consume the message.
        return kUINotHandled;
    }
    int Count(std::uint32_t type) const
    {
        int n = 0;
        for (std::uint32_t t : types)
            n += t == type ? 1 : 0;
        return n;
    }
    std::vector<std::uint32_t> types;
};

// Counts the kind-3 notices (visibility or placement changed).
class PlacementListener : public UIElementObserver {
public:
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t) override { notices += kind == 3 ? 1 : 0; }
    int notices = 0;
};

class Visibility : public ::testing::Test {
protected:
    // A surface element that fades over the duration.
    UIElement* Fading(UIElementID id, float duration)
    {
        UIElement* e = world.Build(MakeDesc(id, 14, 0, 0, 40, 40));
        // A fade needs both this surface mode and a duration; with the duration alone
        // SetVisible(false) hides at once. The observer is added last, so the messages of this
        // setup are not counted.
        e->SetEnumProperty(uiprop::kObjectMode, 3);
        e->SetFloatProperty(uiprop::kFadeDuration, duration);
        e->SetFloatProperty(uiprop::kOpacity, 1.0f);
        e->AddObserver(&log);
        return e;
    }
    float Opacity(UIElement* e)
    {
        // Lies outside 0 to 1, so a getter that writes nothing cannot pass for a real opacity.
        float opacity = -1.0f;
        e->GetFloatProperty(uiprop::kOpacity, opacity);
        return opacity;
    }
    void Frame(double now)
    {
        // The clock must be set before the update, which reads it to move the fades.
        FakeActionEnvironment::now = now;
        world.Manager().Update();
    }

    UIWorld world;
    FakeActionEnvironment clock;
    MessageLog log;
};

TEST_F(Visibility, aHideFadeKeepsTheElementVisibleUntilItEndsAndTheOpacityStaysAtZero)
{
    FakeActionEnvironment::now = 10.0;
    UIElement* e = Fading(0xB1, 2.0f);
    e->SetVisible(false);
    EXPECT_TRUE(e->IsVisible());
    EXPECT_TRUE(e->IsFadingOut());
    EXPECT_EQ(log.Count(uimsg::kFadeStarted), 1);
    Frame(10.0); // the first tick takes the start time
    EXPECT_FLOAT_EQ(Opacity(e), 1.0f);
    Frame(11.0);
    EXPECT_FLOAT_EQ(Opacity(e), 0.5f);
    EXPECT_TRUE(e->IsVisible());
    // Half a second past the end. The straight line would give 1 - 2.5 / 2 = -0.25, so this also
    // shows that the opacity stops at 0.
    Frame(12.5);
    EXPECT_FLOAT_EQ(Opacity(e), 0.0f);
    EXPECT_FALSE(e->IsVisible());
    EXPECT_FALSE(e->IsFadingOut());
    EXPECT_EQ(log.Count(uimsg::kFadeEnded), 1);
    EXPECT_EQ(log.Count(uimsg::kVisibility), 1);

    // A later show fade starts from 0.
    e->SetVisible(true);
    // A show fade makes the element visible at once, before its first tick, while a hide fade
    // keeps it visible until the end.
    EXPECT_TRUE(e->IsVisible());
    // The new fade takes its start time from this tick, however long ago SetVisible was called, so
    // 21.0 is halfway and 22.0 is the end.
    Frame(20.0);
    Frame(21.0);
    EXPECT_FLOAT_EQ(Opacity(e), 0.5f);
    Frame(22.0);
    EXPECT_FLOAT_EQ(Opacity(e), 1.0f);
    EXPECT_EQ(e->GetFadeDirection(), UIElement::kFadeNone);
}

TEST_F(Visibility, aSecondHideDuringTheFadeHidesAtOnceAndAZeroDurationEndsOnTheFirstTick)
{
    UIElement* e = Fading(0xB2, 5.0f);
    e->SetVisible(false);
    // No update runs between the two calls, so it is the second call itself that ends the fade and
    // hides the element.
    e->SetVisible(false);
    EXPECT_FALSE(e->IsVisible());

    UIElement* quick = Fading(0xB3, 0.0f);
    quick->SetVisible(false);
    // Even a duration of 0 goes through a fade, so the element stays visible until the next
    // update.
    EXPECT_TRUE(quick->IsVisible());
    Frame(1.0);
    EXPECT_FALSE(quick->IsVisible());
    EXPECT_FLOAT_EQ(Opacity(quick), 0.0f);
}

TEST_F(Visibility, showingDuringAHideFadeTurnsItAroundFromTheCurrentOpacity)
{
    UIElement* e = Fading(0xB4, 2.0f);
    e->SetVisible(false);
    Frame(0.0);
    Frame(1.5);
    EXPECT_FLOAT_EQ(Opacity(e), 0.25f);
    // The hide fade counts as ended here, although it never reached 0 and the element stays
    // visible.
    e->SetVisible(true);
    EXPECT_EQ(e->GetFadeDirection(), UIElement::kFadeShow);
    EXPECT_EQ(log.Count(uimsg::kFadeEnded), 1);
    Frame(3.0);
    Frame(4.0);
    // The show fade began at 0.25 and takes the full two seconds for the rest, so after one second
    // it stands at 0.25 + 0.75 * 0.5 = 0.625.
    EXPECT_FLOAT_EQ(Opacity(e), 0.625f);
}

TEST_F(Visibility, withoutAFadeDurationOrSurfaceTheElementHidesAtOnce)
{
    UIElement* plain = world.Build(MakeDesc(0xB5, 14, 0, 0, 10, 10));
    plain->SetFloatProperty(uiprop::kFadeDuration, 1.0f); // no surface mode
    plain->SetVisible(false);
    EXPECT_FALSE(plain->IsVisible());
}

TEST_F(Visibility, hidingAChildOfAHiddenParentChangesItsBitButNotItsScreenState)
{
    UIElement* parent = world.Build(MakeDesc(0xB6, 14, 0, 0, 50, 50));
    UIElement* child = world.Build(MakeDesc(0xB7, 14, 0, 0, 10, 10), parent);
    child->SetBoolProperty(uiprop::kSaveVisibility, true);
    child->AddObserver(&log);
    PlacementListener listener;
    world.Manager().AddUpdateRequest(&listener, 3);
    parent->SetVisible(false);
    // Hiding the parent may send notices and messages of its own, so the notice count is
    // remembered and the log emptied before the child is touched.
    const int noticesAfterParent = listener.notices;
    log.types.clear();
    // The child's own bit changes and the message goes out, but it was already off screen through
    // its parent, so no placement notice follows.
    child->SetVisible(false);
    EXPECT_EQ(log.Count(uimsg::kVisibility), 1);
    EXPECT_EQ(listener.notices, noticesAfterParent);
    EXPECT_FALSE(child->IsVisibleOnScreen());
    // The listener is local to this test while the manager lives on in the fixture, so it has to
    // be taken out before it goes.
    world.Manager().RemoveUpdateRequest(&listener, 3);
}

TEST(DrawModes, theLayoutValuesConvertByTheFixedTable)
{
    // Indexed by the layout value: 4 converts to 2 and 1 to 3, while 0, 2 and 9 all give 0. Tests
    // below that set a layout mode and read GetImageDrawMode expect the converted number.
    const std::uint32_t expected[] = {0, 3, 0, 4, 2, 1, 6, 5, 7, 0};
    for (std::uint32_t value = 0; value < 10; ++value)
        EXPECT_EQ(ConvertLayoutDrawMode(value), expected[value]) << value;
}

// Maps one art id to another, or to a file.
class FakeSkins : public UISkinHooks {
public:
    bool ResolveArt(std::uint32_t art, std::uint32_t& id, RefString& path) override
    {
        // Counted before the test below, so a request that is turned down counts too.
        ++asked;
        if (!active || art != 0x06000010) return false;
        id = toId;
        path = toPath;
        return true;
    }
    bool active = true;
    int asked = 0;
    std::uint32_t toId = 0x06000020;
    RefString toPath;
};

class Images : public Visibility {};

TEST_F(Images, layoutModesSetTheImageAndModeEightLeavesNone)
{
    UIElement* e = world.Build(MakeDesc(0xC1, 14, 0, 0, 10, 10));
    e->SetImageWithMode(0x06000001, 4);
    ASSERT_NE(e->GetMainImage(), nullptr);
    EXPECT_EQ(e->GetImageDrawMode(), 2u);
    std::uint32_t w = 0, h = 0;
    EXPECT_TRUE(e->GetImageSize(w, h));
    // Layout mode 8 means no image at all here and for the overlay, although the table gives it a
    // number of its own. As the mode of a layer in SetLayeredImage it copies instead.
    e->SetImageWithMode(0x06000001, 8);
    EXPECT_EQ(e->GetMainImage(), nullptr);
    EXPECT_FALSE(e->GetImageSize(w, h));
    e->SetOverlayImage(0x06000002, 0xFFFFFFFF, 1);
    EXPECT_NE(e->GetOverlayImage(), nullptr);
    e->SetOverlayImage(0x06000002, 0xFFFFFFFF, 8);
    EXPECT_EQ(e->GetOverlayImage(), nullptr);
}

TEST_F(Images, theImageSourceReplacesTheRunnersListAndShowsAtOnce)
{
    UIElement* e = world.Build(MakeDesc(0xC2, 14, 0, 0, 10, 10));
    e->SetImageSource(0x06000003, 2);
    // Replaces the first source and is not queued behind it, so the runner still holds one action.
    // The image is there without a Frame call.
    e->SetImageSource(0x06000004, 2);
    EXPECT_EQ(e->GetActionRunner().Count(), 1u);
    ASSERT_NE(e->GetMainImage(), nullptr);
    EXPECT_EQ(e->GetMainImage()->GetImageId(), 0x06000004u);
    EXPECT_EQ(e->GetImageDrawMode(), 0u);

    // An invalid movie id adds no action but still empties the list.
    e->SetMovieSource(InvalidDID, false, false, RefString());
    EXPECT_EQ(e->GetActionRunner().Count(), 0u);
}

TEST_F(Images, theEndOfTheListSendsMessage27EachTimeWhenAsked)
{
    UIElement* e = world.Build(MakeDesc(0xC3, 14, 0, 0, 10, 10));
    // Must be set before the source: a list of one image reaches its end inside SetImageSource,
    // and the message is sent then.
    e->SetBoolProperty(uiprop::kActionsDoneMessage, true);
    e->AddObserver(&log);
    e->SetImageSource(0x06000003, 2);
    EXPECT_EQ(log.Count(uimsg::kActionsDone), 1);
    e->SetImageSource(0x06000005, 2);
    EXPECT_EQ(log.Count(uimsg::kActionsDone), 2);
}

TEST_F(Images, aSkinnedImageKeepsTheRequestedIdAndRefreshResolvesItAgain)
{
    FakeSkins skins;
    UISkinHooks* before = world.Manager().GetSkinHooks();
    world.Manager().SetSkinHooks(&skins);
    UIElement* e = world.Build(MakeDesc(0xC4, 14, 0, 0, 10, 10));
    e->SetImageWithMode(0x06000010, 2);
    ASSERT_NE(e->GetMainImage(), nullptr);
    // The image reports the id that was asked for, not the 0x06000020 the hook put in its place.
    // That is what lets Refresh put the same question to the hooks again.
    EXPECT_EQ(e->GetMainImage()->GetImageId(), 0x06000010u);
    EXPECT_EQ(skins.asked, 1);
    skins.active = false;
    e->Refresh(8);
    EXPECT_EQ(skins.asked, 2);
    ASSERT_NE(e->GetMainImage(), nullptr);
    EXPECT_EQ(e->GetMainImage()->GetImageId(), 0x06000010u);
    // The hooks object is local and the manager outlives it, so the earlier hooks go back before
    // the test ends.
    world.Manager().SetSkinHooks(before);
}

TEST_F(Images, aLayeredImageReplacesTheMainImageAndTheStateActions)
{
    constexpr DID kBase = 0x41000030, kLayer = 0x41000031;
    InstallEngineTypesOnce();
    rendertest::ObjectTableCache cache;
    Surface* base = new Surface();
    ASSERT_TRUE(base->Init(6, 5, 21, 0));
    cache.Put(kBase, base);
    Surface* layer = new Surface();
    ASSERT_TRUE(layer->Init(2, 2, 21, 0));
    // A single marked pixel, looked for later in the finished image to prove that the second layer
    // was drawn into the first.
    SetPixel32(*layer, 1, 1, 0xFF00FF00u);
    cache.Put(kLayer, layer);

    UIElement* e = world.Build(MakeDesc(0xC5, 14, 0, 0, 10, 10));
    e->SetImageSource(0x06000003, 2);
    ASSERT_EQ(e->GetActionRunner().Count(), 1u);
    UIImage* before = e->GetMainImage();
    ASSERT_NE(before, nullptr);

    // No surface was put in the cache under the first id. The call gives up before it touches the
    // image or the runner, even though the second layer exists.
    e->SetLayeredImage({{0x41000039, 2}, {kLayer, 8}}, 1);
    EXPECT_EQ(e->GetMainImage(), before) << "a missing first layer changes nothing";
    EXPECT_EQ(e->GetActionRunner().Count(), 1u);

    e->SetLayeredImage({{kBase, 2}, {kLayer, 8}});
    ASSERT_NE(e->GetMainImage(), nullptr);
    EXPECT_EQ(e->GetActionRunner().Count(), 0u);
    EXPECT_EQ(e->GetImageDrawMode(), 2u) << "the one-argument form draws with layout mode 4";
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(e->GetImageSize(w, h));
    // The finished image has the size of the first layer, 6 by 5, and not that of the 2 by 2 layer
    // above it.
    EXPECT_EQ(w, 6u);
    EXPECT_EQ(h, 5u);
    EXPECT_EQ(Pixel32(*e->GetMainImage()->GetSurface(), 1, 1), 0xFF00FF00u) << "layer mode 8 copies";
    UIImage* layered = e->GetMainImage();
    e->Refresh(8);
    EXPECT_EQ(e->GetMainImage(), layered) << "a layered image asked for no DataID to resolve again";

    e->SetLayeredImage({{kBase, 2}}, 1);
    EXPECT_EQ(e->GetImageDrawMode(), 3u);
    // Drops the image while the local cache still exists; the element itself lives on in the
    // fixture's world.
    e->ClearImage();
}

// Each window that comes on screen, and each panel of one, says where it stands: the log is how a
// run matches what it sees to the element that drew it. What lies deeper comes with its panel and
// is not told, and neither is what the window's hiding takes off the screen.
TEST(ShownWindowLog, aWindowAndItsPanelsShouldSayWhereTheyShowAndWhatLiesDeeperShouldNot)
{
    // Starts from an empty log system, so what this test reads comes through its own sink.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    LogAddSink(kLogChannelDefault, sink.get());
    // Declared outside the block so that the lines outlive the world and the log system and can be
    // compared after both are gone.
    std::vector<std::string> texts;
    {
        UIWorld world;
        ElementDesc window = MakeDesc(0x7A01, 14, 40, 30, 200, 100);
        ElementDesc panel = MakeDesc(0x7A02, 14, 10, 20, 50, 40);
        panel.AddChild(MakeDesc(0x7A03, 14, 5, 5, 10, 10));
        window.AddChild(panel);
        UIElement* shown = world.Build(window);
        ASSERT_NE(shown, nullptr);
        // Hidden before it is marked as a window, so that the later SetVisible(true) is a real
        // change and gets logged.
        shown->SetVisible(false);
        shown->SetFlags1(UIElement::kF1TopLevel, true);
        UIElement* inner = shown->FindDescendant(0x7A02);
        UIElement* deeper = shown->FindDescendant(0x7A03);
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(deeper, nullptr);
        // Building the tree may log as well, so only lines after this count are kept.
        const std::size_t before = sink->Texts().size();
        // Gives two lines, the window at (40, 30) and its panel at (40 + 10, 30 + 20) = (50, 50).
        // Showing the panel again below gives the third, and the element inside the panel adds
        // none.
        shown->SetVisible(true);
        inner->SetVisible(false);
        inner->SetVisible(true);
        deeper->SetVisible(false);
        deeper->SetVisible(true);
        shown->SetVisible(false);
        const std::vector<std::string> all = sink->Texts();
        texts.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
    LogSystem::Destroy();
    EXPECT_EQ(texts, (std::vector<std::string>{"UI window 0x00007A01 shown at (40, 30), 200 x 100\n",
                                               "UI panel 0x00007A02 shown at (50, 50), 50 x 40\n",
                                               "UI panel 0x00007A02 shown at (50, 50), 50 x 40\n"}));
}

} // namespace uielementvisibility_test
