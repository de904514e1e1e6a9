/*
 * Drives the world manager through recording doubles for the renderer, services, camera and data
 * cache, then checks what it asked of them. The fixture installs the doubles, Make creates and
 * initialises the manager, and a test sets input fields, calls Update, Render or PreRender, and
 * reads the counters. The renderer double and the camera are created by factories, so g_render and
 * g_camera link them back to the running test. Time is a plain field that tests move forward by
 * hand, so no wait sleeps. The doubles have to be in place before Init and must outlive Destroy,
 * which still calls into them.
 */
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/WorldRefreshList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

#include "WorldTestSupport.h"
#include "engine/client/render/scene/SceneTestObject.h"
#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "core/util/ProcessMode.h"
#include "engine/client/ccell/LandscapeBlockGrid.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/reziruza/WorldManagerOptions.h"

using namespace worldtest;

namespace worldmanagertest {

// Counters and settings live here and not in the renderer double, because that object deletes
// itself on its last Release while tests still read the numbers after the manager is destroyed.
struct RenderRecord {
    bool initializeResult = true;
    int initialized = 0, shutdowns = 0, renders = 0, preRenders = 0, resets = 0, picksAdded = 0, picksRemoved = 0,
        modeChanges = 0, fullViewports = 0;
    bool lastViewJumped = false;
    bool underwater = false;
    WorldFrameDescription lastFrame;
    LandscapeBlockGrid* landscape = nullptr;
};
// Points at the current fixture's record. The recording methods dereference it without a check, so
// a renderer double must not be called before the fixture sets it or after the fixture clears it.
RenderRecord* g_render = nullptr;

// Reference counted from one, with a private destructor, so a final Release is the way it dies and
// it cannot be put on the stack.
class FakeWorldRender final : public WorldRender {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // An unknown interface returns before AddRef, which keeps the count balanced; the out
        // pointer is left unwritten.
        if (iid != InterfaceId && iid != IID_Base) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<WorldRender*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        // The count is copied first because no member may be read after the object has deleted
        // itself.
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    bool Initialize() override
    {
        ++g_render->initialized;
        // Setting initializeResult to false before Make's steps run lets a test see how Init
        // handles a renderer that refuses to start.
        return g_render->initializeResult;
    }
    void Shutdown() override { ++g_render->shutdowns; }
    void UpdateStreaming(const Position&) override {}
    void UpdateFrame(bool jumped, const Position&, bool, int) override { g_render->lastViewJumped = jumped; }
    void PreRender(const WorldSceneView&, const WorldFrameDescription&) override { ++g_render->preRenders; }
    void Render(const WorldSceneView&, const WorldFrameDescription& frame) override
    {
        ++g_render->renders;
        g_render->lastFrame = frame;
    }
    void OnDisplayModeChanged() override { ++g_render->modeChanges; }
    const void* GetSoundEnvironment() override { return nullptr; }
    void Reset(int) override { ++g_render->resets; }
    float GetFarClipDistance(bool indoors) override { return indoors ? 480.0f : 960.0f; }
    void AddPickRequest(PickResultReceiver*) override { ++g_render->picksAdded; }
    void RemovePickRequest(PickResultReceiver*) override { ++g_render->picksRemoved; }
    void UseFullViewport() override { ++g_render->fullViewports; }
    // Hands out the fixture's own grid, so the radius the manager sets can be read straight from
    // that grid.
    LandscapeBlockGrid* GetLandscape() override { return g_render->landscape; }
    bool IsCameraUnderwater() override { return g_render->underwater; }

private:
    ~FakeWorldRender() override = default;
    std::uint32_t m_references = 1;
};

// Fields without a counter's role are inputs a test sets before an update; the counters and
// recorded values are what the manager did in return. Nothing here acts on its own.
class FakeServices final : public WorldManagerServices {
public:
    bool HasLocalPlayer() override { return hasPlayer; }
    bool IsLocalPlayerPlaced() override { return placed; }
    bool HasPhysicsShape() override { return hasShape; }
    bool GetLocalPlayerPosition(Position& out) override
    {
        // The position is written even when there is no player; the return value is what tells the
        // caller whether to use it.
        out = playerPosition;
        return hasPlayer;
    }
    std::uint8_t GetLocalPlayerTeleportStamp() override { return stamp; }
    void ClearLocalPlayerID() override { ++playerCleared; }
    void StopLocalPlayerMovement() override { ++movementStops; }
    void ListPendingCreations(std::vector<InstanceID>& out) override
    {
        // Appends and leaves existing entries in place, so a caller that reuses its vector has to
        // empty it first.
        out.insert(out.end(), pending.begin(), pending.end());
    }
    void SetWorldLoading(bool) override {}
    void SendPlayerReadyToEnterWorld() override { ++readyNotices; }
    void SendNextFrameDrawn() override { ++frameDrawnNotices; }
    void WritePickResult(InstanceID id) override { picked.push_back(id); }
    void UpdateSoundListener(const Position&, const void*) override { ++soundUpdates; }
    void ClearScreen(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil,
                     bool a, bool b) override
    {
        ++clears;
        clearFlags = flags;
        clearColour = colour;
        clearDepth = depth;
        clearStencil = stencil;
        clearA = a;
        clearB = b;
    }
    // Keeps a balance, not a call count: 1 means held, 0 means released as often as held, and 2
    // would reveal a hold taken twice.
    void HoldFrameRateMeter(bool hold) override { holds += hold ? 1 : -1; }
    double GetFrameTime() override { return now; }
    std::uint32_t GetLandscapeDrawDistance() override { return drawDistance; }
    // Reports no ground and leaves the float unwritten.
    bool ProbeGroundPlane(const Position&, float*) override { return false; }
    // A balance as with the meter hold; -1 would reveal a removal without a registration.
    void SetInputListener(bool registered) override { inputListener += registered ? 1 : -1; }
    void CollectUIRenderTargets(std::vector<WorldUIRenderTarget*>& out) override
    {
        out.insert(out.end(), uiTargets.begin(), uiTargets.end());
    }

    int inputListener = 0;
    std::vector<WorldUIRenderTarget*> uiTargets;
    // There is no player by default, so a test has to opt in; the physics shape is present from
    // the start and does not block entry.
    bool hasPlayer = false, placed = false, hasShape = true;
    Position playerPosition;
    std::uint8_t stamp = 0;
    std::vector<InstanceID> pending, picked;
    int playerCleared = 0, movementStops = 0, readyNotices = 0, frameDrawnNotices = 0, soundUpdates = 0, clears = 0,
        holds = 0;
    // The stencil starts at 99 so that reading 0 after a frame proves ClearScreen wrote it.
    std::uint32_t clearFlags = 0, clearStencil = 99, drawDistance = 2;
    std::array<float, 4> clearColour{};
    float clearDepth = 0.0f;
    bool clearA = false, clearB = false;
    // Seconds. The starting value is arbitrary; tests depend on differences alone.
    double now = 100.0;
};

// Input and Update do nothing, so the position changes just when a test assigns it or the manager
// calls SetStartView.
class CameraDouble final : public CameraRig {
public:
    void ApplyInput(double) override {}
    void Update(double, const float*) override {}
    bool IsFirstPerson() override { return false; }
    const Position& GetPosition() override { return position; }
    float GetFieldOfView() override { return 65.0f; }
    void ResetController(int) override { ++resets; }
    void SetStartView(const Position& view) override { position = view; }
    // Keeps the whole sequence of values, so a test can check one call per frame and their order.
    void SetWorldFlag(bool value) override { worldFlags.push_back(value); }
    Position position;
    int resets = 0;
    std::vector<bool> worldFlags;
};
// Does not own the camera. It is null until the factory has run, which is how the failing Init
// tests show that no camera was made.
CameraDouble* g_camera = nullptr;

// Sets a registered option through its text form, as the console does.
void SetOption(const char* name, const char* text)
{
    ConsoleEntry* entry = nullptr;
    // ASSERT_TRUE returns from the function it stands in, so a failure here ends this helper and
    // the calling test carries on with the option unset.
    ASSERT_TRUE(Console::FindVariable(RefString(name), entry)) << name;
    ASSERT_TRUE(entry->AsValue()->SetValueText(RefString(text))) << name;
}

std::unique_ptr<CameraRig> MakeCamera()
{
    auto camera = std::make_unique<CameraDouble>();
    // The raw pointer is taken before ownership moves to the caller, since the returned type no
    // longer shows the double's own fields.
    g_camera = camera.get();
    return camera;
}

} // namespace worldmanagertest

using namespace worldmanagertest;

// Owns all doubles as members. Its destructor body runs before those members are destroyed, which
// gives the manager's shutdown live objects to call.
class WorldManager : public ::testing::Test {
protected:
    WorldManager()
    {
        // Done here and again in the destructor, so registrations do not carry over from one test
        // to the next.
        ServiceRegistry::ResetForTesting();
        g_render = &render;
        render.landscape = &grid;
        grid.SetStore(&store);
        SetCameraRigFactory(&MakeCamera);
        SetWorldDataCache(&cache);
        // Several entry tests expect the player in the world after a single Update, which leaves
        // no room for data that arrives later.
        cache.synchronous = true;
    }
    ~WorldManager() override
    {
        // Comes first because Destroy still lowers the meter hold and removes the input listener
        // through the services, and g_render has to stay set until the renderer is finished with.
        // Tests that already destroyed the manager reach this as a second call, which does
        // nothing.
        RezirUza::Destroy();
        SetCameraRigFactory(nullptr);
        SetWorldDataCache(nullptr);
        g_render = nullptr;
        g_camera = nullptr;
        ServiceRegistry::ResetForTesting();
    }
    // A world manager over the doubles, initialised.
    RezirUza& Make()
    {
        // Must precede Init, which fails when no renderer can be created.
        RegisterClassFactoryOnce<FakeWorldRender>(CLSID_WorldRender);
        // EXPECT is used because the ASSERT macros need a function returning void, and this one
        // returns a reference.
        EXPECT_TRUE(RezirUza::Create());
        RezirUza& world = *RezirUza::Get();
        // Set before Init because the input listener is registered through the services by the
        // time Make returns.
        world.SetServices(&services);
        world.GetBlockLoader().SetStore(&store);
        EXPECT_TRUE(world.Init());
        return world;
    }
    // A loaded world around the camera at block (10, 10) and, with a player, the player there.
    void LoadAround(RezirUza& world)
    {
        g_camera->position = At(10, 10);
        services.playerPosition = At(10, 10);
        // Without a player the world loads around the last frame's view.
        if (!services.hasPlayer) world.loadWorldForPlayerPosition = false;
        // Two updates are needed without a player: the first takes over the camera's view, and the
        // second loads around that view as the last frame's.
        world.Update(nullptr, true, true, 0);
        world.Update(nullptr, true, true, 0);
    }

    RenderRecord render;
    LandscapeBlockGrid grid;
    FakeStore store;
    FakeCache cache;
    FakeServices services;
    LogCapture log;
};

// While the world manager runs, a scene object whose owner's render state changed waits once
// on its list and is initialised again at the next world update; a shut-down manager queues
// nothing.
TEST_F(WorldManager, sceneObjectsQueuedForARefreshAreInitialisedAtTheNextUpdate)
{
    struct CountingObject final : SceneTestObject {
        int initializations = 0;
        bool Initialize() override
        {
            ++initializations;
            return true;
        }
    };
    RezirUza& world = Make();
    EXPECT_EQ(GetSceneWorldManagerPort(), &world.GetRefreshList());
    EXPECT_TRUE(GetSceneWorldManagerPort()->IsActive()) << "the world display is on";
    CountingObject object;
    // The second call finds the deferred flag already set by the first, so the list keeps one
    // entry.
    object.QueueRefresh();
    object.QueueRefresh();
    EXPECT_EQ(world.GetRefreshList().Count(), 1u) << "queued once";
    EXPECT_NE(object.flags & SceneObject::FlagDeferredQueued, 0u);
    world.Update(nullptr, true, true, 0);
    EXPECT_EQ(object.initializations, 1);
    EXPECT_EQ(object.flags & SceneObject::FlagDeferredQueued, 0u);
    EXPECT_EQ(world.GetRefreshList().Count(), 0u);
    // Turning the display off makes the port inactive, yet queuing still works: the object in the
    // block below is counted while the display is off.
    world.worldDisplayEnabled = false;
    world.Update(nullptr, true, true, 0);
    EXPECT_EQ(object.initializations, 1) << "nothing queued since";
    EXPECT_FALSE(GetSceneWorldManagerPort()->IsActive());
    {
        // The scope ends the object's life while it is still queued, so its own destruction has to
        // take it off the list; otherwise the list would keep a dangling pointer.
        CountingObject gone;
        gone.QueueRefresh();
        EXPECT_EQ(world.GetRefreshList().Count(), 1u);
    }
    EXPECT_EQ(world.GetRefreshList().Count(), 0u) << "a destroyed object leaves the list";
    // Left queued on purpose, so that Destroy has a marked object whose flag it must clear.
    object.QueueRefresh();
    RezirUza::Destroy();
    EXPECT_EQ(GetSceneWorldManagerPort(), nullptr);
    EXPECT_EQ(object.flags & SceneObject::FlagDeferredQueued, 0u) << "a stopped manager leaves no object marked";
    object.QueueRefresh();
    EXPECT_EQ(object.flags & SceneObject::FlagDeferredQueued, 0u) << "no manager, nothing queued";
}

// A refresh that destroys another queued object does not reach the destroyed one.
TEST(WorldRefreshList, anObjectDestroyedByAnEarlierRefreshIsSkipped)
{
    // The hook lets one object's refresh change the list while the list is being walked.
    struct Object final : SceneTestObject {
        std::function<void()> onInitialize;
        int initializations = 0;
        bool Initialize() override
        {
            ++initializations;
            if (onInitialize) onInitialize();
            return true;
        }
    };
    WorldRefreshList list;
    SetSceneWorldManagerPort(&list);
    Object first;
    // On the heap because the first object's refresh deletes it in the middle of the walk.
    auto* second = new Object();
    first.QueueRefresh();
    second->QueueRefresh();
    // The requeue path puts an object on the list with its flag cleared: it leaves too.
    second->deferredQueued = true;
    second->RequeueDeferredUpdate();
    // One entry for first and two for second: its normal queuing, plus the requeue, which does not
    // see it as already queued.
    EXPECT_EQ(list.Count(), 3u);
    first.onInitialize = [&] {
        delete second;
        second = nullptr;
    };
    // Three entries but one refresh. Deleting second during first's refresh has to remove both of
    // second's entries, or the walk would call into freed memory.
    EXPECT_EQ(list.RefreshQueued(), 1u);
    EXPECT_EQ(first.initializations, 1);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(list.Count(), 0u);
    // The list is a local variable, so the port is cleared before the list goes out of scope.
    SetSceneWorldManagerPort(nullptr);
}

TEST_F(WorldManager, createShouldFailTheSecondTime)
{
    EXPECT_TRUE(RezirUza::Create());
    // The existing manager stays in place; a new one can be created once Destroy has run.
    EXPECT_FALSE(RezirUza::Create());
    RezirUza::Destroy();
    EXPECT_EQ(RezirUza::Get(), nullptr);
    // With no manager left this has no effect, which the fixture's destructor relies on.
    RezirUza::Destroy();
}

TEST_F(WorldManager, initWithoutAWorldRendererShouldFailAndCreateNoCameras)
{
    // Goes around Make so that no renderer class is registered.
    ASSERT_TRUE(RezirUza::Create());
    EXPECT_FALSE(RezirUza::Get()->Init());
    EXPECT_EQ(RezirUza::Get()->GetCameraRig(), nullptr);
    EXPECT_EQ(g_camera, nullptr);
}

TEST_F(WorldManager, initWithAFailingRendererShouldFailAndCreateNoCameras)
{
    render.initializeResult = false;
    RegisterClassFactoryOnce<FakeWorldRender>(CLSID_WorldRender);
    ASSERT_TRUE(RezirUza::Create());
    EXPECT_FALSE(RezirUza::Get()->Init());
    // The count of one shows the renderer was found and asked to start, which separates this
    // failure from the case with no renderer at all.
    EXPECT_EQ(render.initialized, 1);
    EXPECT_EQ(g_camera, nullptr);
}

TEST_F(WorldManager, theOptionsShouldBeOneTableInRegistrationOrder)
{
    // ASSERT stops the test here if the table has another size, since the loop below indexes it
    // from 0 to 4.
    ASSERT_EQ(std::size(kWorldManagerOptions), 5u);
    const char* names[] = {"RezirUza.DrawLoadingPerformanceHUD", "RezirUza.EnableFarRadiusOverride",
                           "RezirUza.OverrideFarRadius", "RezirUza.LoadWorldForPlayerPosition",
                           "BlockLoadingManager.DebugAsyncLoadNearBlockRadius"};
    const WorldOptionType types[] = {WorldOptionType::Bool, WorldOptionType::Bool, WorldOptionType::UInt32,
                                     WorldOptionType::Bool, WorldOptionType::UInt32};
    // Bool defaults are written as 0 or 1 in the same integer column, so the fourth entry, 1,
    // means the option is on.
    const std::uint32_t defaults[] = {0, 0, 6, 1, 0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(kWorldManagerOptions[i].name, names[i]);
        EXPECT_EQ(kWorldManagerOptions[i].type, types[i]);
        EXPECT_EQ(kWorldManagerOptions[i].defaultValue, defaults[i]);
    }
}

TEST_F(WorldManager, theOptionsShouldBeRegisteredWithTheirDefaultsWhileTheObjectLives)
{
    ASSERT_TRUE(RezirUza::Create());
    for (const WorldOptionSpec& option : kWorldManagerOptions) {
        ConsoleEntry* entry = nullptr;
        ASSERT_TRUE(Console::FindVariable(RefString(option.name), entry)) << option.name;
        ConsoleBoundVariable* variable = entry->AsBoundVariable();
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->GetValueType(),
                  static_cast<std::uint32_t>(option.type == WorldOptionType::Bool ? ConsoleValueType::Bool
                                                                                  : ConsoleValueType::UInt32));
        RefString text;
        variable->GetValueText(text);
        // The text is turned back into the table's integer form: a Bool reads as 1 for "True" or
        // "1" and 0 otherwise, while a number such as "6" is parsed to 6.
        const std::uint32_t value =
            option.type == WorldOptionType::Bool
                ? (std::string(text.CStr()) == "True" || std::string(text.CStr()) == "1" ? 1u : 0u)
                : static_cast<std::uint32_t>(std::stoul(text.CStr()));
        EXPECT_EQ(value, option.defaultValue) << option.name << " = " << text.CStr();
        EXPECT_STREQ(variable->GetDescription().CStr(), option.help);
    }
    RezirUza::Destroy();
    for (const WorldOptionSpec& option : kWorldManagerOptions) {
        ConsoleEntry* entry = nullptr;
        // The result is not used; entry staying null is the evidence that the option was removed
        // with the manager.
        Console::FindVariable(RefString(option.name), entry);
        EXPECT_EQ(entry, nullptr) << option.name;
    }
}

TEST_F(WorldManager, theDrawDistanceShouldChooseTheFarRadiusAndTheOverrideOnlyWhileEnabled)
{
    RezirUza& world = Make();
    // Indexed by draw distance: 0 gives radius 2, 1 gives 4, and so on up to 4, which gives 12.
    const std::uint32_t expected[] = {2, 4, 6, 9, 12};
    for (std::uint32_t d = 0; d < 5; ++d) {
        services.drawDistance = d;
        world.OnFarRadiusChanged();
        EXPECT_EQ(grid.GetFarRadius(), expected[d]) << d;
    }
    services.drawDistance = 7;
    // A draw distance of 7 lies beyond the five known steps and falls back to 6, the radius of
    // step 2.
    EXPECT_EQ(world.ApplyFarRadius(), 6u);
    SetOption("RezirUza.OverrideFarRadius", "40");
    // The value 40 is stored but has no effect while the enabling option is off.
    EXPECT_EQ(grid.GetFarRadius(), 6u);
    SetOption("RezirUza.EnableFarRadiusOverride", "1");
    // No call to OnFarRadiusChanged stands between, so changing the option applies the radius by
    // itself.
    EXPECT_EQ(grid.GetFarRadius(), 40u);
    // The distant radius does not follow the far radius up to 40.
    EXPECT_EQ(grid.GetDistantRadius(), 14);
    SetOption("RezirUza.EnableFarRadiusOverride", "0");
    // Back to the radius for draw distance 7, not to the stored 40.
    EXPECT_EQ(grid.GetFarRadius(), 6u);
}

TEST(ViewJump, shouldFollowDistanceKindAndRegion)
{
    // The limit is 15 units and exclusive: moving from 80 to 95 is no jump, while 95.1 on the next
    // line is.
    EXPECT_FALSE(IsViewJump(At(10, 10, 80, 80), At(10, 10, 95, 80)));
    EXPECT_TRUE(IsViewJump(At(10, 10, 80, 80), At(10, 10, 95.1f, 80)));
    // The local x drops by 150 but the block number rises by one. No jump is expected, so the
    // distance has to be taken across the block border and not from the local offsets.
    EXPECT_FALSE(IsViewJump(At(10, 10, 155, 80), At(11, 10, 5, 80)));
    // Half a unit is far below the limit; the changed last argument is enough to make it a jump.
    EXPECT_TRUE(IsViewJump(At(10, 10, 80, 80), At(10, 10, 80.5f, 80, 0x0103)));
    // Going from an unset position to a real one is a jump, while two unset positions are not.
    EXPECT_TRUE(IsViewJump(Position(), At(10, 10)));
    EXPECT_FALSE(IsViewJump(Position(), Position()));
    Position otherRegion = At(10, 10);
    // Block and offsets stay equal, so the region alone decides.
    otherRegion.region = 2;
    EXPECT_TRUE(IsViewJump(At(10, 10), otherRegion));
}

TEST_F(WorldManager, aFrameWhoseWorldIsNotReadyShouldClearAndHoldTheMeterUntilTheFirstDrawnFrame)
{
    RezirUza& world = Make();
    world.Render(WorldClearRecord());
    world.Render(WorldClearRecord());
    EXPECT_EQ(services.clears, 2);
    EXPECT_EQ(services.clearFlags, 13u);
    EXPECT_EQ(services.clearColour, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(services.clearDepth, 1.0f);
    EXPECT_EQ(services.clearStencil, 0u);
    EXPECT_TRUE(services.clearA && services.clearB);
    // Two cleared frames take one hold; taking one per frame would leave the meter held after the
    // single release.
    EXPECT_EQ(services.holds, 1);
    EXPECT_EQ(render.renders, 0);
    LoadAround(world);
    world.Render(WorldClearRecord());
    EXPECT_EQ(render.renders, 1);
    EXPECT_EQ(services.holds, 0);
    // The first drawn frame still reports that the one before was not ready; the next drawn frame
    // reports 0.
    EXPECT_EQ(render.lastFrame.notReadyLastFrame, 1);
    world.Render(WorldClearRecord());
    EXPECT_EQ(render.lastFrame.notReadyLastFrame, 0);
    EXPECT_EQ(render.lastFrame.viewJumped, 0);
}

TEST_F(WorldManager, nextFrameDrawnShouldGoOutAfterTheFirstDrawnFrameFollowingTheRequest)
{
    RezirUza& world = Make();
    world.nextFrameDrawnRequested = true;
    world.Render(WorldClearRecord());
    // The frame was cleared and not drawn, so the request has to stay pending.
    EXPECT_EQ(services.frameDrawnNotices, 0);
    LoadAround(world);
    world.Render(WorldClearRecord());
    world.Render(WorldClearRecord());
    // Two frames were drawn after loading but one notice went out, so the request is used up by
    // the first of them.
    EXPECT_EQ(services.frameDrawnNotices, 1);
    EXPECT_NE(log.Text().find("RezirUza::Render: calling ECM_Physics::SendNotice_NextFrameDrawn.\n"),
              std::string::npos);
}

TEST_F(WorldManager, theWorldDisplayFlagShouldKeepTheScreenCleared)
{
    RezirUza& world = Make();
    LoadAround(world);
    world.worldDisplayEnabled = false;
    // Everything is still loaded here. Readiness follows the flag at once, in both directions,
    // without another Update.
    EXPECT_FALSE(world.IsWorldReady());
    world.worldDisplayEnabled = true;
    EXPECT_TRUE(world.IsWorldReady());
}

TEST_F(WorldManager, aPickResultShouldWriteTheFirstIdOrTheInvalidOne)
{
    RezirUza& world = Make();
    world.OnInputEvent(51, true, false);
    world.OnInputEvent(86, true, true);
    world.OnInputEvent(52, true, false);
    world.OnInputEvent(86, false, false);
    // Four input events lead to one pick request, so the order and the flags of the events matter
    // and not just their codes.
    EXPECT_EQ(render.picksAdded, 1);
    world.OnPickResult({0x1234, 0x5678});
    world.OnPickResult({});
    // Of two hits the first is written; an empty result still writes an entry, so whoever waits
    // for a pick gets an answer.
    EXPECT_EQ(services.picked, (std::vector<InstanceID>{0x1234, kInvalidEntityInstanceID}));
    // Each result takes the request off the renderer, the empty one included.
    EXPECT_EQ(render.picksRemoved, 2);
}

// ---------------------------------------------------------------- world entry

TEST(TeleportStampOrder, shouldBeSerialWithHalfRange127)
{
    // Equal stamps satisfy AtOrAfter but not After, which is strict.
    EXPECT_TRUE(TeleportStamp::AtOrAfter(5, 5));
    EXPECT_FALSE(TeleportStamp::After(5, 5));
    EXPECT_TRUE(TeleportStamp::After(6, 5));
    // Stamps wrap at 256: from 250 to 2 is 8 steps forward, so 2 counts as later even though it is
    // the smaller number.
    EXPECT_TRUE(TeleportStamp::After(2, 250));
    // 137 is 127 steps after 10, the longest distance that still counts as forward.
    EXPECT_TRUE(TeleportStamp::After(137, 10));
    // At exactly 128 steps both directions are equally far, and the smaller number counts as the
    // later one: 10 comes after 138, and 138 does not come after 10.
    EXPECT_TRUE(TeleportStamp::After(10, 138));
    EXPECT_FALSE(TeleportStamp::After(138, 10));
}

// Adds a placed player standing where the camera is. No Update has run when MakeWithPlayer
// returns, so a test can still change the inputs before the first one.
class WorldEntry : public WorldManager {
protected:
    RezirUza& MakeWithPlayer()
    {
        RezirUza& world = Make();
        services.hasPlayer = true;
        services.placed = true;
        services.playerPosition = At(10, 10);
        g_camera->position = At(10, 10);
        return world;
    }
};

TEST_F(WorldEntry, aStampEqualToThePlayersShouldStartNoWaitAndOneStepAfterShould)
{
    RezirUza& world = MakeWithPlayer();
    services.stamp = 7;
    world.PlayerTeleportation_EnterPortalSpaceReceived(7, 0);
    EXPECT_FALSE(world.IsWaitingForTeleport());
    // Movement is stopped even though the equal stamp started no wait.
    EXPECT_EQ(services.movementStops, 1);
    world.PlayerTeleportation_EnterPortalSpaceReceived(8, 0);
    EXPECT_TRUE(world.IsWaitingForTeleport());
    EXPECT_TRUE(world.IsLoadingWaitActive());
    EXPECT_NE(log.Text().find("RezirUza::PlayerTeleportation_EnterPortalSpaceReceived: stamp: 8\n"), std::string::npos);
}

TEST_F(WorldEntry, thePlayerShouldEnterOnceWhenPlacedAndLoadedAndTheStampIsReached)
{
    RezirUza& world = MakeWithPlayer();
    // The stamp wraps on its way: 2 is eight steps after 250, so the manager must wait and must
    // not take 2 for an old event.
    services.stamp = 250;
    world.PlayerTeleportation_EnterPortalSpaceReceived(2, 0);
    ASSERT_TRUE(world.IsWaitingForTeleport());
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.IsWaitingForTeleport());
    EXPECT_EQ(services.readyNotices, 1); // entering does not wait for the stamp, readiness does
    // The player has been announced, but the world is not shown until the player's stamp reaches
    // 2.
    EXPECT_FALSE(world.IsWorldReady());
    services.stamp = 2;
    world.Update(nullptr, true, true, 0);
    EXPECT_FALSE(world.IsWaitingForTeleport());
    EXPECT_TRUE(world.IsWorldReady());
    world.Update(nullptr, true, true, 0);
    // The third update must not announce the player again.
    EXPECT_EQ(services.readyNotices, 1);
    EXPECT_EQ(GetWorldLoadingFlag(), 0u);
    const std::string text = log.Text();
    EXPECT_NE(text.find("RezirUza::UpdatePlayer: static scenery and landscape is loaded.\n"), std::string::npos);
    // These lines are compared byte for byte, spelling included.
    EXPECT_NE(text.find("RezirUza::UpdatePlayer: we are not waiting on any dyanamics.\n"), std::string::npos);
    EXPECT_NE(text.find("RezirUza::UpdatePlayer: calling ECM_Physics::SendNotice_PlayerReadyToEnterWorld.\n"),
              std::string::npos);
    EXPECT_NE(text.find("RezirUza::UpdatePlayer: setting m_bWaitingForPlayerTeleportation to false.\n"),
              std::string::npos);
}

TEST_F(WorldEntry, aPositionEventShouldTakeThePlayerOutUntilTheNextEntry)
{
    RezirUza& world = MakeWithPlayer();
    world.Update(nullptr, true, true, 0);
    ASSERT_TRUE(world.HasEnteredWorld());
    world.PlayerTeleportation_PositionEventReceived(3);
    EXPECT_FALSE(world.HasEnteredWorld());
    // The flag goes up during the event itself, before the next Update.
    EXPECT_EQ(GetWorldLoadingFlag(), 1u);
    EXPECT_EQ(g_camera->resets, 2); // the entry's reset and the event's
    world.Update(nullptr, true, true, 0);
    // Nothing blocks the new entry, so one update is enough and a second notice is sent.
    EXPECT_EQ(services.readyNotices, 2);
}

TEST_F(WorldEntry, teleportFlagBitZeroShouldSkipTheDynamicsWait)
{
    RezirUza& world = MakeWithPlayer();
    // This id stays pending throughout, so entry below can come just from the teleport flag passed
    // as 1.
    services.pending = {0x0100000000000001ull};
    services.stamp = 1;
    world.PlayerTeleportation_EnterPortalSpaceReceived(2, 1);
    services.stamp = 2;
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.HasEnteredWorld());
    EXPECT_FALSE(world.IsWaitingForDynamics());
    EXPECT_NE(log.Text().find("RezirUza::UpdatePlayer: not bothering to wait for dynamics.\n"), std::string::npos);
    // The flags are used up by the entry, so the next teleport does not inherit the skipped wait.
    EXPECT_EQ(world.GetTeleportFlags(), 0u);
}

TEST_F(WorldEntry, idsWithTopByteTwoShouldNeverBeAwaited)
{
    RezirUza& world = MakeWithPlayer();
    // Both ids remain pending, yet the player enters in the first update; elsewhere in these tests
    // a top byte of 1 makes the manager wait.
    services.pending = {0x0200000000000001ull, 0x0200000000000002ull};
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.HasEnteredWorld());
    EXPECT_NE(log.Text().find("we are not waiting on any dyanamics."), std::string::npos);
}

TEST_F(WorldEntry, dynamicsShouldBeAwaitedUntilCreatedOrTenSeconds)
{
    RezirUza& world = MakeWithPlayer();
    services.pending = {0x0100000000000001ull, 0x0100000000000002ull};
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.IsWaitingForDynamics());
    EXPECT_FALSE(world.HasEnteredWorld());
    EXPECT_NE(
        log.Text().find("RezirUza::UpdatePlayer: waiting no more than 10.00 seconds for dynamic objects to load.\n"),
        std::string::npos);
    // One of the two awaited objects has been created; the wait goes on until none is left.
    services.pending = {0x0100000000000002ull};
    services.now += 1.5;
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.IsWaitingForDynamics());
    services.pending.clear();
    // The clock stands 1.5 seconds after the wait began, which is the 1.50 in the log line.
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.HasEnteredWorld());
    EXPECT_NE(log.Text().find("RezirUza::UpdatePlayer: dynamics finished loading in 1.50 seconds.\n"),
              std::string::npos);

    // Takes the player out again so that a second wait, with its own starting time, can run into
    // the limit.
    world.PlayerTeleportation_PositionEventReceived(1);
    services.pending = {0x0100000000000003ull};
    world.Update(nullptr, true, true, 0);
    // Exactly 10 seconds is still within the limit. The wait begins at 101.5, goes on at 111.5 and
    // is given up at 112.0.
    services.now += 10.0;
    world.Update(nullptr, true, true, 0);
    EXPECT_FALSE(world.HasEnteredWorld());
    services.now += 0.5;
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.HasEnteredWorld());
    EXPECT_NE(log.Text().find("RezirUza::UpdatePlayer: waited too long for dynamic entities to load -- preparing to "
                              "enter world without those entities ready.\n"),
              std::string::npos);
}

TEST_F(WorldEntry, afterFifteenSecondsOfLoadingTheDynamicsLimitShouldBeTwoSeconds)
{
    RezirUza& world = MakeWithPlayer();
    services.placed = false;
    world.Update(nullptr, true, true, 0); // the loading wait begins
    // Loading began at 100, so at 116 it has lasted 16 seconds, past the 15 that shorten the
    // dynamics limit.
    services.now += 16.0;
    services.placed = true;
    services.pending = {0x0100000000000001ull};
    world.Update(nullptr, true, true, 0);
    ASSERT_TRUE(world.IsWaitingForDynamics());
    // The dynamics wait began at 116 and is now 2.5 seconds old: over the short limit of 2, but
    // far from the usual 10, so entry proves the short one was used.
    services.now += 2.5;
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.HasEnteredWorld());
}

TEST_F(WorldEntry, anUnplacedPlayerShouldKeepTheWorldLoading)
{
    RezirUza& world = MakeWithPlayer();
    // No dynamics are pending, so the unplaced player is the one thing that holds up the entry.
    services.placed = false;
    world.Update(nullptr, true, true, 0);
    EXPECT_FALSE(world.HasEnteredWorld());
    EXPECT_TRUE(world.IsLoadingWaitActive());
    EXPECT_EQ(GetWorldLoadingFlag(), 1u);
    EXPECT_EQ(services.readyNotices, 0);
}

TEST_F(WorldEntry, resetShouldForgetTheEntryAndThePlayer)
{
    RezirUza& world = MakeWithPlayer();
    world.Update(nullptr, true, true, 0);
    world.Reset(1);
    EXPECT_FALSE(world.HasEnteredWorld());
    // Reset also makes the services drop the player's id, so the old player cannot be taken for
    // the next one.
    EXPECT_EQ(services.playerCleared, 1);
    EXPECT_EQ(render.resets, 1);
    EXPECT_EQ(GetWorldLoadingFlag(), 1u);
}

TEST_F(WorldManager, destroyingWhileTheScreenIsClearedShouldLowerTheMetersHold)
{
    RezirUza& world = Make();
    world.Render(WorldClearRecord());
    ASSERT_EQ(services.holds, 1);
    // The hold belongs to the frame rate meter, which outlives the manager; without this release
    // it would stay held.
    RezirUza::Destroy();
    EXPECT_EQ(services.holds, 0);
}

// What the render engine does after a device reset: every listener in list order.
void TellDeviceListeners()
{
    // The size is read again on each pass and null entries are skipped, so the list may hold empty
    // slots.
    for (std::size_t i = 0; i < DeviceListeners().size(); ++i)
        if (DeviceListeners()[i] != nullptr) DeviceListeners()[i]();
}

TEST_F(WorldManager, deviceResetsReachTheRendererOnlyWhileTheWorldManagerIsInitialised)
{
    // Run once with no manager, which must count nothing: the total after Make is 1.
    TellDeviceListeners();
    RezirUza& world = Make();
    // Make's listener is expected at the end of the list and must appear once, or one reset would
    // reach the renderer twice.
    EXPECT_EQ(std::count(DeviceListeners().begin(), DeviceListeners().end(), DeviceListeners().back()), 1);
    TellDeviceListeners();
    EXPECT_EQ(render.modeChanges, 1);
    (void)world;
    RezirUza::Destroy();
    TellDeviceListeners();
    // The count stays at 1, so Destroy has taken the listener away and no call goes to the
    // destroyed manager.
    EXPECT_EQ(render.modeChanges, 1);
}

TEST_F(WorldManager, theInputListenerIsLeftOutInTheShellsNormalMode)
{
    // The mode word is shared by the whole process, so it is saved here and put back at the end.
    // The EXPECT checks in between do not leave the test on failure, so the restore is still
    // reached.
    const std::uint32_t mode = GetProcessModeWord();
    SetProcessModeWord(0);
    Make();
    EXPECT_EQ(services.inputListener, 1);
    RezirUza::Destroy();
    EXPECT_EQ(services.inputListener, 0);
    SetProcessModeWord(0x40000001u);
    Make();
    RezirUza::Destroy();
    EXPECT_EQ(services.inputListener, 0) << "never registered";
    SetProcessModeWord(mode);
}

namespace {
// Targets share one vector by reference, so the order of updates across several targets can be
// checked.
struct CountingTarget final : WorldUIRenderTarget {
    void Update() override { order.push_back(id); }
    int id = 0;
    std::vector<int>& order;
    CountingTarget(int i, std::vector<int>& o) : id(i), order(o) {}
};

class CaptureToolDouble final : public SceneCaptureTool {
public:
    std::uint32_t GetWidthScale() override { return width; }
    std::uint32_t GetHeightScale() override { return height; }
    bool BeginCapture() override { return begins; }
    // Follows the two scales, so width 3 and height 2 give 6 tiles.
    std::uint32_t GetTileCount() override { return width * height; }
    void RestartTiles() override { calls += "restart "; }
    void SetShift(bool down, bool right) override
    {
        // Writes a compact trace: down and right together give "shiftDR ", and no shift gives
        // "shift ".
        calls += std::string("shift") + (down ? "D" : "") + (right ? "R" : "") + " ";
    }
    void StoreTile() override { ++tiles; }
    void* GetCaptureTarget() override { return &target; }
    void AfterEffectsFrameStart() override { ++frameStarts; }
    void AfterEffectsFrameEnd(int) override { ++frameEnds; }
    std::uint32_t width = 1, height = 1;
    bool begins = true;
    // The value of target does not matter; its address serves as a handle the test can recognise
    // in RenderCapture's result.
    int tiles = 0, frameStarts = 0, frameEnds = 0, target = 0;
    std::string calls;
};
} // namespace

TEST_F(WorldManager, preRenderUpdatesTheUIRenderTargetsInOrderWhetherOrNotTheWorldIsReady)
{
    RezirUza& world = Make();
    std::vector<int> order;
    CountingTarget a(1, order), b(2, order);
    // The null entry in the middle has to be skipped without ending the walk, or the second target
    // would not be updated.
    services.uiTargets = {&a, nullptr, &b};
    world.PreRender(WorldClearRecord());
    EXPECT_EQ(render.preRenders, 0);
    LoadAround(world);
    world.PreRender(WorldClearRecord());
    EXPECT_EQ(render.preRenders, 1);
    // One pass of 1, 2 for each PreRender, the first of them before the world was ready.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

// The pre-render asks every visible texture-mode viewport of the UI to render its scene into
// its target, before the world and whether or not the world is ready; viewports drawn straight
// into their rectangle, and hidden ones, wait for the UI's draw.
TEST_F(WorldManager, preRenderRendersTheUIsVisibleTextureModeViewportsWhetherOrNotTheWorldIsReady)
{
    RezirUza& world = Make();
    auto* texture = new UIViewportObject();
    texture->SetTargetIndex(1);
    auto* direct = new UIViewportObject();
    auto* hidden = new UIViewportObject();
    // Given a target index like the visible one, so that visibility alone keeps it out.
    hidden->SetTargetIndex(0);
    hidden->SetVisible(false);
    for (UIViewportObject* viewport : {texture, direct, hidden}) {
        RegisterUIRenderObject(viewport, nullptr);
        // Drops the test's own reference. The viewports are still asked below, so registration
        // keeps them alive until they are all released.
        viewport->Release();
    }
    world.PreRender(WorldClearRecord());
    EXPECT_EQ(world.TextureViewportsAsked(), 1u);
    EXPECT_EQ(world.TextureViewportsRendered(), 0u) << "without scene targets nothing renders";
    LoadAround(world);
    world.PreRender(WorldClearRecord());
    // The count covers the latest PreRender and does not add up over frames; after the release it
    // falls to 0.
    EXPECT_EQ(world.TextureViewportsAsked(), 1u);
    ReleaseAllUIRenderObjects();
    world.PreRender(WorldClearRecord());
    EXPECT_EQ(world.TextureViewportsAsked(), 0u);
}

TEST_F(WorldManager, aCaptureAtScaleOneStoresOneTileAndLargerScalesDrawFourSeries)
{
    RezirUza& world = Make();
    CaptureToolDouble tool;
    EXPECT_EQ(world.RenderCapture(WorldClearRecord(), nullptr), nullptr);
    // At scale 1 by 1 the capture works although the world is not loaded, because nothing has to
    // be drawn again.
    EXPECT_EQ(world.RenderCapture(WorldClearRecord(), &tool), &tool.target);
    EXPECT_EQ(tool.tiles, 1);
    EXPECT_EQ(render.renders, 0) << "the frame already drawn is stored";

    // A fresh tool sets the counters and the call trace back to their starting values for the
    // larger capture.
    tool = CaptureToolDouble();
    tool.width = 3;
    tool.height = 2;
    EXPECT_EQ(world.RenderCapture(WorldClearRecord(), &tool), nullptr) << "the world is not ready";
    LoadAround(world);
    tool.begins = false;
    EXPECT_EQ(world.RenderCapture(WorldClearRecord(), &tool), nullptr) << "the capture did not begin";
    tool.begins = true;
    ASSERT_EQ(world.RenderCapture(WorldClearRecord(), &tool), &tool.target);
    // n = 6 tiles: 6 unshifted, 6 - 3 down, 6 - 2 right, 6 + 1 - 3 - 2 both ways.
    EXPECT_EQ(tool.tiles, 6 + 3 + 4 + 2);
    // One drawn frame for each of the 15 stored tiles; the attempts that returned null drew
    // nothing.
    EXPECT_EQ(render.renders, 15);
    EXPECT_EQ(render.fullViewports, 15);
    EXPECT_EQ(tool.frameStarts, 15);
    // One more end than the 15 starts is expected, so the two counts are not meant to match.
    EXPECT_EQ(tool.frameEnds, 16);
    // Each series restarts the tiles before it sets its shift. The last entry, without a restart,
    // takes the shift away again once the series are done.
    EXPECT_EQ(tool.calls, "restart shift restart shiftD restart shiftR restart shiftDR shift ");
}

// A client without a player looks at the world from where it is told: the camera stands
// there, and the world loads around it.
TEST_F(WorldManager, aViewFromWithoutAPlayerShouldLoadTheWorldAroundTheCamera)
{
    RezirUza& world = Make();
    world.Update(nullptr, true, true, 0);
    EXPECT_FALSE(world.GetBlockLoader().IsPositionLoaded(At(10, 10))) << "nowhere to load without a view";
    world.ViewFrom(At(10, 10));
    // ViewFrom switches off loading around the player by itself; otherwise a client without a
    // player would have nothing to load around.
    EXPECT_FALSE(world.loadWorldForPlayerPosition);
    // Two updates, for the same reason as in LoadAround: the view taken in one is loaded around in
    // the next.
    world.Update(nullptr, true, true, 0);
    world.Update(nullptr, true, true, 0);
    EXPECT_TRUE(world.GetSceneView().camera.IsLocationValid());
    EXPECT_TRUE(world.GetBlockLoader().IsPositionLoaded(At(10, 10)));
}

TEST_F(WorldManager, theRenderersUnderwaterFlagReachesTheCameraAfterEveryFrameUpdate)
{
    RezirUza& world = Make();
    world.Update(nullptr, true, true, 0);
    render.underwater = true;
    world.Update(nullptr, true, true, 0);
    render.underwater = false;
    world.Update(nullptr, true, true, 0);
    // One value for each of the three updates, passed on even when it is unchanged, so the camera
    // needs no memory of the last frame.
    EXPECT_EQ(g_camera->worldFlags, (std::vector<bool>{false, true, false}));
}
