// The scene's shared off-screen surfaces: what is made, in which order and size; nothing on a
// device without render targets; dropped at device loss and made again at the reset.
#include <gtest/gtest.h>

#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneRenderTarget.h"

namespace {

using namespace offscreentest;

// Turns each log entry into one string, so a wrong order, size or count shows as readable text
// when a comparison fails. Usage is added for textures only: a 256 by 256 texture with usage 1
// gives "texture 256x256 usage 1", a depth surface just "depth 16x16".
std::vector<std::string> Describe(const std::vector<Made>& made)
{
    std::vector<std::string> out;
    for (const Made& m : made)
        out.push_back(m.what + " " + std::to_string(m.width) + "x" + std::to_string(m.height) +
                      (m.what == "texture" ? " usage " + std::to_string(m.usage) : ""));
    return out;
}

TEST(SceneRenderTarget, makesTwoColourTargetsAndEightDepthSurfacesInOrder)
{
    OffscreenTestDevice device(800, 600);
    SceneRenderTarget* target = nullptr;
    ASSERT_EQ(SceneRenderTarget::Create(target), S_OK);
    EXPECT_TRUE(target->IsAvailable());
    // One depth surface matches the 256x256 colour targets; the other seven double from 16 to
    // 1024, so 256 appears twice among the eight.
    EXPECT_EQ(Describe(MadeLog()),
              (std::vector<std::string>{"texture 256x256 usage 1", "texture 256x256 usage 1", "depth 256x256",
                                        "depth 16x16", "depth 32x32", "depth 64x64", "depth 128x128", "depth 256x256",
                                        "depth 512x512", "depth 1024x1024"}));
    ASSERT_NE(target->GetDepthSurface(1024), nullptr);
    EXPECT_EQ(target->GetDepthSurface(1024)->GetWidth(), 1024u);
    // The lookup wants an exact size: 100 lies between 64 and 128 and gets null, not the next
    // larger surface.
    EXPECT_EQ(target->GetDepthSurface(100), nullptr);
    delete target;
    EXPECT_EQ(LiveObjects(), 0);
}

TEST(SceneRenderTarget, withoutRenderTargetsNothingIsMadeAndCreationSucceeds)
{
    OffscreenTestDevice device(800, 600);
    // Must be cleared before Create, which is where the surfaces would be made.
    device.Capabilities().renderTargetTextures = false;
    SceneRenderTarget* target = nullptr;
    ASSERT_EQ(SceneRenderTarget::Create(target), S_OK);
    EXPECT_FALSE(target->IsAvailable());
    EXPECT_TRUE(MadeLog().empty());
    delete target;
}

TEST(SceneRenderTarget, aFailedSurfaceFailsCreationWithoutLeaking)
{
    OffscreenTestDevice device(800, 600);
    device.failDepth = true;
    // A non-null start value, never dereferenced, so the null check below proves that Create
    // writes the pointer on failure too.
    SceneRenderTarget* target = reinterpret_cast<SceneRenderTarget*>(1);
    EXPECT_EQ(SceneRenderTarget::Create(target), E_FAIL);
    EXPECT_EQ(target, nullptr);
    // The two colour textures come before the first depth surface, so zero live objects means they
    // were given back when the depth surface failed.
    EXPECT_EQ(LiveObjects(), 0);
}

TEST(SceneRenderTarget, deviceLossDropsTheSurfacesAndTheResetMakesThemAgain)
{
    OffscreenTestDevice device(800, 600);
    SceneRenderTarget* target = nullptr;
    ASSERT_EQ(SceneRenderTarget::Create(target), S_OK);
    ReleaseAllResources(true, false);
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_EQ(target->GetColourTarget(0), nullptr);
    // Empties the log of the first creation, so the count of 10 (two textures, eight depth
    // surfaces) covers the reset alone.
    MadeLog().clear();
    RestoreAllResources();
    EXPECT_EQ(MadeLog().size(), 10u);
    EXPECT_NE(target->GetColourTarget(1), nullptr);
    EXPECT_FALSE(target->contentsLost);
    delete target;
}

TEST(SceneRenderTarget, finishedUsersAreDroppedAndTheOthersKeptInOrder)
{
    struct User : SceneRenderTargetUser {
        explicit User(bool f) : finished(f) {}
        void CheckFinished(bool& out) override { out = finished; }
        bool finished;
    };
    OffscreenTestDevice device(800, 600);
    // Built directly, without Create, as only the list of waiting users is tested here.
    SceneRenderTarget target;
    User a(true), b(false), c(true), d(false);
    for (User* u : {&a, &b, &c, &d}) target.AddPendingUser(u);
    target.DropFinished();
    EXPECT_EQ(target.PendingUsers(), (std::vector<SceneRenderTargetUser*>{&b, &d}));
    // The second pass finishes the two that were kept, which shows that a user is asked again at
    // each DropFinished.
    b.finished = d.finished = true;
    target.DropFinished();
    EXPECT_TRUE(target.PendingUsers().empty());
}

} // namespace
