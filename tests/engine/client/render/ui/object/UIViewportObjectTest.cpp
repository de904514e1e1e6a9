/*
 * Checks the registry of UI render objects and the viewport object, which draws a scene into its
 * rectangle, over the whole screen or into a scene target. The registry holds its own reference to
 * each object and an order in which they draw, and visible docked objects cut down the rectangle
 * left for the world view. Registry tests use objects that log an id when drawn; viewport tests
 * add doubles for the scene targets and the scene world, and a cached scene with one camera.
 * Registry, scenes and ports are global, so the fixtures empty and detach them in their
 * destructors.
 */
#include "engine/client/render/ui/object/UIViewportObject.h"

#include <gtest/gtest.h>

#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/ui/object/UIObjectTestSupport.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneWorldDouble.h"

namespace {

using namespace uiobjecttest;

// A render object that counts its draws.
class CountingObject final : public UIRenderObject {
public:
    explicit CountingObject(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    void Render() override { m_log.push_back(m_id); }

private:
    // Held by reference, so the vector must outlive the object; the fixture owns it.
    std::vector<int>& m_log;
    int m_id;
};

class UIRegistryTest : public rendertest::RenderFixture {
protected:
    // Also empties the registry when a failed ASSERT ends a test early, so the next one does not
    // start with old objects.
    ~UIRegistryTest() override { ReleaseAllUIRenderObjects(); }

    template <class T, class... Args> T* Make(Args&&... args)
    {
        T* object = new T(std::forward<Args>(args)...);
        // The list keeps the creation reference. Registering adds a second one, so ReleaseMade
        // gives back just the test's share.
        made.push_back(object);
        return object;
    }
    void ReleaseMade()
    {
        for (UIRenderObject* object : made)
            object->Release();
        made.clear();
    }

    ScreenDevice device{1024, 768};
    std::vector<UIRenderObject*> made;
    std::vector<int> log;
};

TEST_F(UIRegistryTest, anEmptyRegistryHasNoFullScreenViewport)
{
    EXPECT_FALSE(RenderFrontViewportFullScreen());
    RenderUIRenderObjects(false);
}

TEST_F(UIRegistryTest, dockedPanelsLeaveTheWorldViewRectangle)
{
    auto* left = Make<CountingObject>(log, 1);
    left->SetRect(0, 0, 200, 768);
    left->SetDockSide(kDockLeft);
    auto* bottom = Make<CountingObject>(log, 2);
    bottom->SetRect(0, 700, 1024, 68);
    bottom->SetDockSide(kDockBottom);
    auto* hidden = Make<CountingObject>(log, 3);
    hidden->SetRect(900, 0, 124, 768);
    hidden->SetDockSide(kDockRight);
    hidden->SetVisible(false);
    RegisterUIRenderObject(left, nullptr);
    // The second argument names the object to be placed behind; null is used for the first one.
    RegisterUIRenderObject(bottom, left);
    RegisterUIRenderObject(hidden, bottom);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    GetWorldViewRect(x, y, w, h);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 0);
    // The left panel takes 200 of 1024, which leaves 824, and the bottom panel starts at 700. The
    // hidden right panel would have taken another 124.
    EXPECT_EQ(w, 824);
    EXPECT_EQ(h, 700);
    ReleaseMade();
}

TEST_F(UIRegistryTest, panelsCoveringTheScreenStillLeaveAPixel)
{
    auto* top = Make<CountingObject>(log, 1);
    top->SetRect(0, 0, 1024, 2000);
    top->SetDockSide(kDockTop);
    RegisterUIRenderObject(top, nullptr);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    ComputeWorldViewRect(1024, 768, x, y, w, h);
    // A panel 2000 high would leave less than nothing of 768, so the top edge stops at 766 and two
    // rows remain.
    EXPECT_EQ(y, 766);
    EXPECT_EQ(h, 2);
    ReleaseMade();
}

TEST_F(UIRegistryTest, objectsDrawInRegistryOrderAndHiddenOnesAreSkipped)
{
    auto* a = Make<CountingObject>(log, 1);
    auto* b = Make<CountingObject>(log, 2);
    auto* c = Make<CountingObject>(log, 3);
    RegisterUIRenderObject(a, nullptr);
    RegisterUIRenderObject(c, a);
    // Placed behind a after c was, b ends up between them, which gives the order 1, 2, 3.
    RegisterUIRenderObject(b, a);
    EXPECT_EQ(a->GetRefCount(), 2);
    RenderUIRenderObjects(false);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    log.clear();
    b->SetVisible(false);
    // With true the front object is left out, as it has already been drawn full screen; b is
    // hidden, so c alone remains.
    RenderUIRenderObjects(true);
    EXPECT_EQ(log, (std::vector<int>{3}));
    ReleaseMade();
}

TEST_F(UIRegistryTest, unregisteringReleasesOnlyRegisteredObjects)
{
    auto* a = Make<CountingObject>(log, 1);
    // A release for an object that was never registered would take away the test's only reference.
    UnregisterUIRenderObject(a);
    EXPECT_EQ(a->GetRefCount(), 1);
    RegisterUIRenderObject(a, nullptr);
    UnregisterUIRenderObject(a);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_TRUE(GetRegisteredUIRenderObjects().empty());
    ReleaseMade();
}

// Scene render targets of a fixed size.
class TargetPorts final : public UIViewportScenePorts {
public:
    bool SceneTargetsReady() override { return true; }
    TexturePort* GetSceneTarget(std::int32_t, std::uint32_t& w, std::uint32_t& h) override
    {
        // The target is 256 square for any index, which sets the limit for the texture sizes tried
        // below.
        w = h = 256;
        return texture;
    }
    bool HasSharedDepthTarget() override { return true; }
    bool BindSceneTarget(std::int32_t) override { return true; }
    void DrawScreenQuad(TexturePort* t, float u, float v, bool, bool point) override
    {
        quads.push_back({t, u, v, point});
    }
    struct Quad {
        TexturePort* texture;
        float u, v;
        bool point;
    };
    TexturePort* texture = rendertest::FakeTexture::Create();
    std::vector<Quad> quads;
    ~TargetPorts() override { texture->Release(); }
};

class UIViewportTest : public UIRegistryTest {
protected:
    static constexpr DID kScene = 0x21000005;
    UIViewportTest()
    {
        SetUIViewportScenePorts(&ports);
        SetUISceneWorld(&world);
        auto* desc = new UISceneDesc();
        EntityDesc camera(27, InvalidDID);
        camera.label = RefString("Camera");
        desc->entries.push_back(camera);
        cache.Put(kScene, desc);
    }
    ~UIViewportTest() override
    {
        // Objects and scenes go first, while ports and world still exist. The base destructor
        // empties the registry too, but runs after these members are destroyed.
        ReleaseAllUIRenderObjects();
        ReleaseAllUIScenes();
        SetUIViewportScenePorts(nullptr);
        SetUISceneWorld(nullptr);
    }
    rendertest::ObjectTableCache cache;
    TargetPorts ports;
    uiscenetest::WorldDouble world;
};

TEST_F(UIViewportTest, aFrontViewportIsDrawnFullScreenOnceAndThenSkipped)
{
    ASSERT_NE(GetOrCreateUIScene(kScene), nullptr);
    auto* viewport = Make<UIViewportObject>();
    viewport->SetSceneId(kScene);
    viewport->Args().cameraRole = 5;
    // A small rectangle, so that a full screen draw cannot be confused with one into the object's
    // own area.
    viewport->SetRect(10, 10, 100, 100);
    RegisterUIRenderObject(viewport, nullptr);
    ASSERT_TRUE(RenderFrontViewportFullScreen());
    ASSERT_EQ(world.renders.size(), 1u);
    EXPECT_TRUE(world.renders[0].full);
    EXPECT_FALSE(world.renders[0].clearColour);
    EXPECT_EQ(device.GetViewport().width, 1024u) << "the viewport is restored";
    // True skips the front viewport, so the count stays at 1; false draws it again, this time in
    // its rectangle.
    RenderUIRenderObjects(true);
    EXPECT_EQ(world.renders.size(), 1u);
    RenderUIRenderObjects(false);
    ASSERT_EQ(world.renders.size(), 2u);
    EXPECT_FALSE(world.renders[1].full);
    ReleaseMade();
}

TEST_F(UIViewportTest, aTextureModeViewportNeedsATargetAsLargeAsItsTexture)
{
    ASSERT_NE(GetOrCreateUIScene(kScene), nullptr);
    auto* viewport = Make<UIViewportObject>();
    viewport->SetSceneId(kScene);
    viewport->Args().cameraRole = 5;
    viewport->SetTargetIndex(0);
    // 300 is wider than the 256 of the target, so nothing is rendered, although the height of 200
    // would fit.
    viewport->SetTextureSize(300, 200);
    EXPECT_FALSE(viewport->RenderToTexture());
    EXPECT_TRUE(world.renders.empty());
    viewport->SetTextureSize(256, 128);
    ASSERT_TRUE(viewport->RenderToTexture());
    ASSERT_EQ(world.renders.size(), 1u);
    EXPECT_TRUE(world.renders[0].clearColour);
    EXPECT_EQ(viewport->GetLastTexture(), ports.texture);
    viewport->SetRect(0, 0, 256, 128);
    viewport->Render(false);
    ASSERT_EQ(ports.quads.size(), 1u);
    // 128 used rows of 256 give v = 0.5. The rectangle has the size of the texture, so one texel
    // meets one pixel and point filtering is used.
    EXPECT_FLOAT_EQ(ports.quads[0].v, 0.5f);
    EXPECT_TRUE(ports.quads[0].point);
    std::vector<UIViewportObject*> found;
    // The viewport is registered just now because collecting goes through the registry.
    RegisterUIRenderObject(viewport, nullptr);
    CollectTextureViewports(found);
    EXPECT_EQ(found, (std::vector<UIViewportObject*>{viewport}));
    ReleaseMade();
}

TEST_F(UIViewportTest, aMissingBackdropMaterialIsReportedAndNoneKept)
{
    auto* viewport = Make<UIViewportObject>();
    // The cache has no entry for this id, so the viewport stays without a material; the post
    // texture below behaves alike.
    viewport->SetBackdropMaterial(0x31000001);
    EXPECT_EQ(viewport->GetBackdropMaterial(), nullptr);
    viewport->SetPostTexture(0x40000001);
    EXPECT_EQ(viewport->GetPostTexture(), nullptr);
    ReleaseMade();
}

} // namespace
