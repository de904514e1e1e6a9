// The registry's rows for the engine's process-wide ports: each reads what its subsystem installed,
// so a port left without its owner shows as at its stand-in, and comes back when the owner is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log/EnumNameLookup.h"
#include "core/ports/PortRegistry.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/EntityWaitLookup.h"
#include "engine/shared/entitywait/EntityWaitWorld.h"
#include "engine/shared/region/LandBlockMesh.h"
#include "engine/shared/script/component/ScriptLayerAccessors.h"
#include "engine/client/ccell/ClientLandBlock.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/client/reziruza/worldrender/WorldCellScene.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "engine/shared/interp/natives/service/ContextMenuHost.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/navigation/NavigationTypes.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"
#include "engine/client/entity/component/animation/CacheAnimationDataLoader.h"
#include "engine/client/entity/component/render/GroundTilt.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/streak/StreakEffect.h"
#include "engine/shared/navigation/PathData.h"
#include "engine/shared/physics/shape/CacheCollisionMeshLoader.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/script/node/action/ScriptDetectNode.h"
#include "engine/shared/script/node/logic/ScriptRaycastNode.h"
#include "game/client/program/ProgramPorts.h"
#include "engine/client/cinputmap/peripherals/LedLighting.h"
#include "platform/kernel/Clock.h"
#include "platform/lcdkit/LcdKit.h"
#include "platform/window/NullWindowSystem.h"
#include "platform/window/WindowSystem.h"
#include "platform/xinput/XInput.h"
#include "shell/client/ClientServices.h"

namespace engineports {

// Each call takes a new listing, so the answer reflects what is installed at that moment and can
// be asked again after every Set call. The first row with exactly this name decides.
PortState EngineRowState(const std::string& name)
{
    for (const PortStatus& port : ListPorts())
        if (port.name == name) return port.state;
    // A name that no row carries records a failure before StandIn is returned. Without it, a
    // misspelt port would pass the checks that expect StandIn. ADD_FAILURE is used because the
    // fatal ASSERT macros can't stand in a function that returns a value.
    ADD_FAILURE() << name << " is not registered";
    return PortState::StandIn;
}

// The name must match a listed "Port.Method" entry exactly. A name the registry doesn't know also
// gives false, so false alone doesn't prove that the method exists; that is why many tests ask for
// the same name in both states, once expecting true and once false.
bool EngineMethodAtStandIn(const std::string& name)
{
    const std::vector<std::string> methods = ListMethodsAtStandIn();
    return std::find(methods.begin(), methods.end(), name) != methods.end();
}

// Serves as an owner for the port merely by being installed. The test calls none of these methods,
// so their answers only need to be harmless: nothing plays, and there is no duration to report.
class NoAnimations final : public ScriptAnimations {
public:
    bool HasAnimations(WorldEntity*) override { return false; }
    std::uint32_t Play(WorldEntity*, const ScriptAnimationRequest&) override { return 0; }
    void SetTime(WorldEntity*, std::uint32_t, float) override {}
    void Stop(WorldEntity*, std::uint32_t, float) override {}
    void SetBoneOpacity(WorldEntity*, std::uint32_t, bool, float) override {}
    float GetDuration(DID) override { return -1.0f; }
};

class NoStoryHooks final : public StoryHookHandler {
public:
    bool HandleStoryHook(WorldEntity*, std::uint32_t, const ScriptRunParams&) override { return false; }
};

// Overrides nothing, and the first test still expects a Real row for it: here an installed object
// is enough to count as the owner. Compare OtherBlockEntities below, which is just as empty but
// has to show as StandIn.
class OwnNeighbours final : public PhysicsWorldNeighbours {};

// Renews the registry's rows around each test, but not the ports those rows read. The installed
// pointers outlive the fixture, so each test has to set its own ports back.
class ProgramEnginePorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing comes first so that rows registered earlier in the process can't sit beside the
        // new ones under the same names.
        ClearPortRegistry();
        RegisterProgramPorts();
    }
    void TearDown() override { ClearPortRegistry(); }
};

TEST_F(ProgramEnginePorts, aPortWithoutItsOwnerShowsAtItsStandInAndTheOwnerComesBack)
{
    // These two ports may already have owners from elsewhere in the process, so they are
    // remembered here, before the null calls overwrite them, and put back at the end.
    ScriptAnimations* animationsBefore = GetScriptAnimations();
    StoryHookHandler* hooksBefore = GetStoryHookHandler();
    SetScriptAnimations(nullptr);
    SetStoryHookHandler(nullptr);
    SetPhysicsWorldNeighbours(nullptr);
    EXPECT_EQ(EngineRowState("ScriptAnimations"), PortState::StandIn);
    EXPECT_EQ(EngineRowState("StoryHookHandler"), PortState::StandIn);
    EXPECT_EQ(EngineRowState("PhysicsWorldNeighbours"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("ScriptAnimations.Play"));
    EXPECT_TRUE(EngineMethodAtStandIn("ScriptAnimations.GetDuration"));
    EXPECT_TRUE(EngineMethodAtStandIn("StoryHookHandler.HandleStoryHook"));
    EXPECT_TRUE(EngineMethodAtStandIn("PhysicsWorldNeighbours.AddToPhysicsWorld"));
    // This method stays off the list although nothing is installed and the row itself reads
    // StandIn. A StandIn row therefore doesn't mean that every method of the port is listed.
    EXPECT_FALSE(EngineMethodAtStandIn("PhysicsWorldNeighbours.GetCurrentTime"));

    // The three doubles live on this test's stack. The Set calls at the end must run before they
    // go out of scope, or the ports would keep pointers to dead objects. The checks in between are
    // EXPECT and not ASSERT, so a failed one doesn't skip that step.
    NoAnimations animations;
    NoStoryHooks hooks;
    OwnNeighbours neighbours;
    SetScriptAnimations(&animations);
    SetStoryHookHandler(&hooks);
    SetPhysicsWorldNeighbours(&neighbours);
    EXPECT_EQ(EngineRowState("ScriptAnimations"), PortState::Real);
    EXPECT_EQ(EngineRowState("StoryHookHandler"), PortState::Real);
    EXPECT_EQ(EngineRowState("PhysicsWorldNeighbours"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("ScriptAnimations.Play"));
    EXPECT_FALSE(EngineMethodAtStandIn("StoryHookHandler.HandleStoryHook"));
    EXPECT_FALSE(EngineMethodAtStandIn("PhysicsWorldNeighbours.AddToPhysicsWorld"));

    SetScriptAnimations(animationsBefore);
    SetStoryHookHandler(hooksBefore);
    SetPhysicsWorldNeighbours(nullptr);
}


// Inherits every method from the interface. Its only role is to be an object other than the
// built-in default, which is what makes the row turn to StandIn.
class OtherBlockEntities final : public BlockEntityHost {};

class StillTerrain final : public TerrainPhysicsPort {
public:
    bool AcceptsCode(LandBlock&, std::uint32_t) override { return false; }
    bool HasShape(LandBlock&, int) override { return false; }
    bool AllowsSecondBody(LandBlock&) override { return false; }
    void DestroyBody(LandBlock&, int) override {}
    void CreateBody(LandBlock&, int, std::uint32_t) override {}
    void RebuildTerrainObject(LandBlock&) override {}
    void RunFollowUp(LandBlock&) override {}
};

// Like the other doubles for this test, it is installed only to change what the row reports. The
// test never asks it for a line of sight.
class NoSightLines final : public NavigationWorldServices {
public:
    bool LineOfSight(const Position&, const Position&) override { return false; }
    void SnapToGround(Position&, float) override {}
};

class NoBlockContents final : public BlockContentsService {
public:
    bool CollectAt(const CellLocation&, std::vector<WorldEntity*>&) override { return false; }
    void ListNewEntities(const CellLocation&, std::vector<WorldEntity*>&) override {}
};

class RoundingGamma final : public GammaDisplay {};

class NoDebugDraws final : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t, const DebugVertex*, std::uint32_t) override
    {
        return false;
    }
};

class NoPathData final : public PathDataSource {
public:
    PathDataDescriptor* LoadDescriptor(DID) override { return nullptr; }
    PathDataBlob* LoadBlob(DID) override { return nullptr; }
};

class NoStreakTextures final : public StreakTextureLoader {
public:
    std::uintptr_t Request(std::uint32_t, StreakEffect&) override { return 0; }
    void Cancel(std::uintptr_t) override {}
    DBObject* Find(std::uint32_t) override { return nullptr; }
    DBObject* LoadDefault() override { return nullptr; }
};

class NoGround final : public GroundCaster {
public:
    bool CastDown(WorldEntity*, const Position&, float, GroundHit&) override { return false; }
};

class NoDetections final : public ScriptDetectQueries {
public:
    void Detect(const DetectRequest&, DetectHandler*, QueryCompletion*) override {}
    bool IsRayBlocked(const Position&, const Position&, ObjectFilter*) override { return false; }
};

class NoRays final : public ScriptRaycaster {
public:
    bool Cast(const ScriptRayRequest&, std::vector<ScriptRayHit>&) override { return false; }
};

// The ports whose built-in default is their owner count as joined with it in place, every method
// with them; anything put in the owner's place shows.
TEST_F(ProgramEnginePorts, aBuiltInOwnerIsJoinedAndADoubleInItsPlaceShows)
{
    OtherBlockEntities entities;
    StillTerrain terrain;
    NoSightLines sightLines;
    NoBlockContents contents;
    RoundingGamma gamma;
    NoDebugDraws draws;
    NoPathData pathData;
    NoStreakTextures streakTextures;
    NoGround ground;
    NoDetections detections;
    NoRays rays;
    // One row per port, so that a single loop can drive setters of different types. The double's
    // address is stored as void* and cast back to the interface inside put, which relies on the
    // interface lying at the very start of the object. A double used here should therefore have
    // that interface as its first and only base.
    struct Case {
        const char* port;
        const char* method;
        void (*put)(void*);
        // Null means that the port has no double here, and only its built-in default is checked.
        // MovementEntityServices is the one such row.
        void* stand;
    };
    // The type in each lambda's cast must be the interface that the double on the same row derives
    // from. The void* hides a mismatch from the compiler, so a row copied for a new port needs
    // both changed together.
    const Case cases[] = {
        {"BlockEntityHost", "BlockEntityHost.CreateEntity",
         [](void* p) { SetBlockEntityHost(static_cast<BlockEntityHost*>(p)); }, &entities},
        {"TerrainPhysicsPort", "TerrainPhysicsPort.CreateBody",
         [](void* p) { SetTerrainPhysicsPort(static_cast<TerrainPhysicsPort*>(p)); }, &terrain},
        {"NavigationWorldServices", "NavigationWorldServices.LineOfSight",
         [](void* p) { SetNavigationWorldServices(static_cast<NavigationWorldServices*>(p)); }, &sightLines},
        {"MovementEntityServices", "MovementEntityServices.GetFloat",
         [](void* p) { SetMovementEntityServices(static_cast<MovementEntityServices*>(p)); }, nullptr},
        {"BlockContentsService", "BlockContentsService.CollectAt",
         [](void* p) { SetBlockContentsService(static_cast<BlockContentsService*>(p)); }, &contents},
        {"GammaDisplay", "GammaDisplay.Write", [](void* p) { SetGammaDisplay(static_cast<GammaDisplay*>(p)); },
         &gamma},
        {"DebugDrawSink", "DebugDrawSink.Draw", [](void* p) { SetDebugDrawSink(static_cast<DebugDrawSink*>(p)); },
         &draws},
        {"PathDataSource", "PathDataSource.LoadBlob",
         [](void* p) { SetPathDataSource(static_cast<PathDataSource*>(p)); }, &pathData},
        {"StreakTextureLoader", "StreakTextureLoader.Request",
         [](void* p) { SetStreakTextureLoader(static_cast<StreakTextureLoader*>(p)); }, &streakTextures},
        {"GroundCaster", "GroundCaster.CastDown", [](void* p) { SetGroundCaster(static_cast<GroundCaster*>(p)); },
         &ground},
        {"ScriptDetectQueries", "ScriptDetectQueries.Detect",
         [](void* p) { SetScriptDetectQueries(static_cast<ScriptDetectQueries*>(p)); }, &detections},
        {"ScriptRaycaster", "ScriptRaycaster.Cast",
         [](void* p) { SetScriptRaycaster(static_cast<ScriptRaycaster*>(p)); }, &rays},
    };
    // Each pass begins and ends with null, which brings the built-in default back. The first null
    // makes the pass independent of what was installed before, and the last one takes the port off
    // the local double before that is destroyed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        c.put(nullptr);
        // For these ports null gives Real, the reverse of the first test, because the default that
        // steps in is itself the owner.
        EXPECT_EQ(EngineRowState(c.port), PortState::Real);
        EXPECT_FALSE(EngineMethodAtStandIn(c.method));
        if (c.stand == nullptr) continue;
        c.put(c.stand);
        // Something is installed now, yet the row must read StandIn. For these ports the state
        // depends on whether the built-in owner is in place, not on whether the port was set.
        EXPECT_EQ(EngineRowState(c.port), PortState::StandIn);
        c.put(nullptr);
    }
}

// The positions' region service is joined with the regions' objects in place of the built-in
// default, which knows no map projection.
TEST_F(ProgramEnginePorts, theRegionServiceShowsUntilTheRegionObjectsServiceIsIn)
{
    // With nothing set, the default still answers the landcell size, so that method isn't listed,
    // while the map projection is. The row reads StandIn all the same, where MeshRenderState with
    // a similar mix reads Partly; the state is each port's own verdict and can't be worked out
    // from the method list.
    SetRegionService(nullptr);
    EXPECT_EQ(EngineRowState("RegionService"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("RegionService.GetMapProjection"));
    EXPECT_FALSE(EngineMethodAtStandIn("RegionService.GetLandcellSize"));
    SetRegionService(&GetRegionObjectService());
    EXPECT_EQ(EngineRowState("RegionService"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("RegionService.GetMapProjection"));
    SetRegionService(nullptr);
}

// Overrides nothing. What counts is that it isn't the built-in state, so even SetBonePalette,
// which the built-in one covers, has to be listed while this is installed.
class RecordingMeshState final : public MeshRenderState {};

// The built-in mesh render state uploads the bone palette but keeps no skinning switch; a state
// manager in its place shows whole.
TEST_F(ProgramEnginePorts, theMeshRenderStatesSkinningSwitchShowsAndADoubleShowsWhole)
{
    SetMeshRenderState(nullptr);
    // Partly is the state between the other two: the two skinning methods are listed while the
    // bone palette is not.
    EXPECT_EQ(EngineRowState("MeshRenderState"), PortState::Partly);
    EXPECT_TRUE(EngineMethodAtStandIn("MeshRenderState.SetSkinningEnabled"));
    EXPECT_TRUE(EngineMethodAtStandIn("MeshRenderState.ResetSkinning"));
    EXPECT_FALSE(EngineMethodAtStandIn("MeshRenderState.SetBonePalette"));
    RecordingMeshState recording;
    SetMeshRenderState(&recording);
    EXPECT_EQ(EngineRowState("MeshRenderState"), PortState::StandIn);
    // The same method was off the list a few lines earlier. It returns because the double has
    // displaced the built-in state that provided it.
    EXPECT_TRUE(EngineMethodAtStandIn("MeshRenderState.SetBonePalette"));
    SetMeshRenderState(nullptr);
}

// A landblock's contents go to the world's scene once its host is installed: the lights join, the
// static objects keep the port's defaults.
TEST_F(ProgramEnginePorts, theLandblockSceneHostsLightsJoinAndItsStaticObjectsStayAtTheDefault)
{
    // The earlier host is put back at the end and not replaced by null, since another part of the
    // process may have installed one. That must happen while the local scene still exists.
    LandBlockSceneHost* before = GetLandBlockSceneHost();
    SetLandBlockSceneHost(nullptr);
    EXPECT_EQ(EngineRowState("LandBlockSceneHost"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("LandBlockSceneHost.AddLightToScene"));

    WorldLandBlockScene scene;
    SetLandBlockSceneHost(&scene);
    // The row reads Real although two object methods remain listed below. Code that needs to know
    // whether one particular method is joined must ask the method list, not the row.
    EXPECT_EQ(EngineRowState("LandBlockSceneHost"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("LandBlockSceneHost.AddLightToScene"));
    EXPECT_FALSE(EngineMethodAtStandIn("LandBlockSceneHost.RemoveLightFromScene"));
    EXPECT_TRUE(EngineMethodAtStandIn("LandBlockSceneHost.AddObjectToScene"));
    EXPECT_TRUE(EngineMethodAtStandIn("LandBlockSceneHost.RefreshObjectInScene"));
    SetLandBlockSceneHost(before);
}


// The script natives' chat and context-menu ports and the debug drawing's materials: until their
// owners are installed (a null chat client counts as none) the row and every method show.
TEST_F(ProgramEnginePorts, theNativesChatAndMenuPortsAndTheDebugMaterialsShowUntilTheirOwnersComeIn)
{
    // All four owners are read before the first one is displaced. InstallNullChatClient already
    // replaces the chat client, so reading it any later would save the wrong object.
    ChatClientPort* clientBefore = GetChatClient();
    ChatCommandPort* commandsBefore = GetChatCommandPort();
    ContextMenuHost* menusBefore = GetContextMenuHost();
    DebugMaterialPort* materialsBefore = GetDebugMaterialPort();
    InstallNullChatClient();
    SetChatCommandPort(nullptr);
    SetContextMenuHost(nullptr);
    SetDebugMaterialPort(nullptr);
    // No setter is needed in this table, unlike in the one for built-in owners, because the four
    // ports are emptied above and stay empty for the whole loop.
    const struct {
        const char* port;
        const char* method;
    } cases[] = {
        {"ChatClientPort", "ChatClientPort.ChatSendTextToName"},
        {"ChatCommandPort", "ChatCommandPort.ProcessInput"},
        {"ContextMenuHost", "ContextMenuHost.ShowContextMenu"},
        {"DebugMaterialPort", "DebugMaterialPort.BeginPass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(EngineRowState(c.port), PortState::StandIn);
        EXPECT_TRUE(EngineMethodAtStandIn(c.method));
    }
    // Nothing in this test is fatal, so these lines run even when a check in the loop has failed,
    // and later tests find the chat, menu and material ports as they were.
    SetChatClient(clientBefore);
    SetChatCommandPort(commandsBefore);
    SetContextMenuHost(menusBefore);
    SetDebugMaterialPort(materialsBefore);
}

// The platform's own owners and the LED lighting's player host are joined as they are built in;
// a double in their place shows, and so does the LCD kit while it is the null kit.
TEST_F(ProgramEnginePorts, thePlatformsOwnDefaultsAreJoinedAndADoubleInTheirPlaceShows)
{
    // While this is installed, time stands at zero and a sleep returns at once. It affects every
    // user of the process-wide clock, so the loop removes it again within the same pass.
    struct StillClock final : platform::ClockSource {
        std::uint64_t NowNanoseconds() override { return 0; }
        void SleepNanoseconds(std::uint64_t) override {}
    };
    struct NoPads final : platform::XInputSource {
        DWORD GetState(DWORD, platform::XINPUT_STATE&) override { return 1167; }
        DWORD SetState(DWORD, const platform::XINPUT_VIBRATION&) override { return 1167; }
    };
    // Gives no local player and reports no option as read, so there is nothing for the LED
    // lighting to follow while the double is in place.
    struct NoPlayer final : LedLighting::PlayerHost {
        WorldEntity* LocalPlayer() override { return nullptr; }
        bool ReadOption(WorldEntity*, bool&) override { return false; }
        void AddAlertListener(WorldEntity*, PropertyObserver*) override {}
        void RemoveListeners(WorldEntity*, PropertyObserver*) override {}
        void WatchPlayerGone(WorldEntity*, ECM_Physics*) override {}
    };
    StillClock clock;
    NoPads pads;
    NoPlayer player;
    struct Case {
        const char* port;
        const char* method;
        void (*put)(void*);
        void* stand;
    };
    const Case cases[] = {
        {"ClockSource", "ClockSource.NowNanoseconds",
         [](void* p) { platform::SetClockSource(static_cast<platform::ClockSource*>(p)); }, &clock},
        {"XInputSource", "XInputSource.GetState",
         [](void* p) { platform::SetXInputSource(static_cast<platform::XInputSource*>(p)); }, &pads},
        {"LedLighting::PlayerHost", "LedLighting::PlayerHost.LocalPlayer",
         [](void* p) { LedLighting::SetPlayerHost(static_cast<LedLighting::PlayerHost*>(p)); }, &player},
    };
    // Unlike the loop for the engine's built-in owners, this one doesn't set null first. It
    // requires that the built-in clock, pad source and player host are in place when the test
    // starts, so other tests have to leave these three ports at their defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(EngineRowState(c.port), PortState::Real);
        EXPECT_FALSE(EngineMethodAtStandIn(c.method));
        c.put(c.stand);
        EXPECT_EQ(EngineRowState(c.port), PortState::StandIn);
        EXPECT_TRUE(EngineMethodAtStandIn(c.method));
        c.put(nullptr);
        // Checked after the removal as well, to show that null restores the built-in owner and
        // doesn't merely empty the port.
        EXPECT_EQ(EngineRowState(c.port), PortState::Real);
        EXPECT_FALSE(EngineMethodAtStandIn(c.method));
    }

    // The kit, the window back end and the text events answer from a stand-in until one is in.
    EXPECT_EQ(EngineRowState("LcdKit"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("LcdKit.UpdateBitmap"));
    // The capturing kit counts as a real one, so the row turns Real as soon as it is set. It is a
    // local object and is taken out again before the window checks, which include a fatal one.
    platform::lcdkit::CaptureLcdKit kit;
    platform::lcdkit::SetLcdKit(&kit);
    EXPECT_EQ(EngineRowState("LcdKit"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("LcdKit.UpdateBitmap"));
    platform::lcdkit::SetLcdKit(nullptr);
    EXPECT_EQ(EngineRowState("LcdKit"), PortState::StandIn);

    // A client started earlier in this process without windows has the null back end as its own.
    const bool withoutWindows = ClientRunsWithoutWindows();
    // The state expected with nothing installed depends on what ran earlier in the process. After
    // a client was started without windows it is Real, otherwise StandIn; the window row and the
    // text row both follow this value.
    const PortState bare = withoutWindows ? PortState::Real : PortState::StandIn;
    // The value above only holds while no window system is installed. The check can be fatal
    // because nothing is left to undo here: the clock, pads, player host and LCD kit are already
    // back at their defaults.
    ASSERT_FALSE(platform::HasInstalledWindowSystem());
    EXPECT_EQ(EngineRowState("WindowSystem"), bare);
    // Installed explicitly, the null window system makes the row Real in either case. Only an
    // empty port makes the answer depend on how the client was started.
    platform::NullWindowSystem windows;
    platform::SetWindowSystem(&windows);
    EXPECT_EQ(EngineRowState("WindowSystem"), PortState::Real);
    platform::SetWindowSystem(nullptr);

    struct KeptText final : platform::TextEventSink {
        void OnTextEditing(platform::WindowId, std::string_view, int, int) override {}
        void OnTextInput(platform::WindowId, std::string_view) override {}
        void OnFocusLost(platform::WindowId) override {}
        bool TakeMessage(platform::WindowMessage&) override { return false; }
    };
    KeptText text;
    EXPECT_EQ(EngineRowState("TextEventSink"), bare);
    // The method list has to agree with the row. After a start without windows the row is Real and
    // the method is not listed, so both sides are false; otherwise the row is StandIn and both
    // sides are true.
    EXPECT_EQ(EngineMethodAtStandIn("TextEventSink.TakeMessage"), !withoutWindows);
    platform::SetTextEventSink(&text);
    EXPECT_EQ(EngineRowState("TextEventSink"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("TextEventSink.TakeMessage"));
    platform::SetTextEventSink(nullptr);
}

} // namespace engineports

namespace engineserviceports {

using engineports::EngineMethodAtStandIn;
using engineports::EngineRowState;

// Does the same work as the fixture above under a suite name of its own. It too renews only the
// registry's rows, so its tests put back whatever they install.
class ProgramEngineServicePorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearPortRegistry();
        RegisterProgramPorts();
    }
    void TearDown() override { ClearPortRegistry(); }
};

// The entity waits and the names-to-values lookup are joined to their owners: without them the
// rows and their methods show, with them nothing does.
TEST_F(ProgramEngineServicePorts, theEntityWaitsAndTheEnumerationLookupShowUntilTheirOwnersAreIn)
{
    EntityWaitWorld* waitsBefore = GetEntityWaitWorld();
    const EnumNameLookup* lookupBefore = GetEnumNameLookup();
    SetEntityWaitWorld(nullptr);
    SetEnumNameLookup(nullptr);
    EXPECT_EQ(EngineRowState("EntityWaitWorld"), PortState::StandIn);
    EXPECT_EQ(EngineRowState("EnumNameLookup"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("EntityWaitWorld.GetEntityByInstanceID"));
    EXPECT_TRUE(EngineMethodAtStandIn("EntityWaitWorld.GetInvalidInstanceID"));
    EXPECT_TRUE(EngineMethodAtStandIn("EnumNameLookup.ValueFromName"));

    // The lookup is held by address, so this local has to outlive its time in the port. The
    // restoring call at the end of the test comes before its destruction.
    const EnumMapperNames names;
    SetEntityWaitWorld(&GetEntityLookupWaitWorld());
    SetEnumNameLookup(&names);
    EXPECT_EQ(EngineRowState("EntityWaitWorld"), PortState::Real);
    EXPECT_EQ(EngineRowState("EnumNameLookup"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("EntityWaitWorld.GetEntityByInstanceID"));
    EXPECT_FALSE(EngineMethodAtStandIn("EntityWaitWorld.GetInvalidInstanceID"));
    EXPECT_FALSE(EngineMethodAtStandIn("EnumNameLookup.ValueFromName"));
    // The lookup world answers from the entity core: no entity has the invalid id.
    EXPECT_EQ(GetInvalidInstanceID(), kInvalidEntityInstanceID);
    // No entity is created under this id here, so the search has to come back empty. Both lookups
    // must run before the earlier world is put back, since they are meant to be answered by the
    // one installed above.
    EXPECT_EQ(FindWaitEntity(0x7000000000000001ull), nullptr);

    SetEntityWaitWorld(waitsBefore);
    SetEnumNameLookup(lookupBefore);
}

// The animation layers' loader and the mesh shapes' loader read their owners' classes: without
// them every method shows, with them none does.
TEST_F(ProgramEngineServicePorts, theDataLoadersShowUntilTheDatabaseCachesLoadersAreIn)
{
    // Either loader may already be set, so both are remembered, and the final state is whatever
    // was found and not null.
    AnimationDataLoader* animationsBefore = GetAnimationDataLoader();
    CollisionMeshLoader* meshesBefore = GetCollisionMeshLoader();
    SetAnimationDataLoader(nullptr);
    SetCollisionMeshLoader(nullptr);
    EXPECT_EQ(EngineRowState("AnimationDataLoader"), PortState::StandIn);
    EXPECT_EQ(EngineRowState("CollisionMeshLoader"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("AnimationDataLoader.Request"));
    EXPECT_TRUE(EngineMethodAtStandIn("AnimationDataLoader.Cancel"));
    EXPECT_TRUE(EngineMethodAtStandIn("CollisionMeshLoader.LoadCollisionMesh"));

    SetAnimationDataLoader(&GetCacheAnimationDataLoader());
    SetCollisionMeshLoader(&GetCacheCollisionMeshLoader());
    EXPECT_EQ(EngineRowState("AnimationDataLoader"), PortState::Real);
    EXPECT_EQ(EngineRowState("CollisionMeshLoader"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("AnimationDataLoader.Request"));
    EXPECT_FALSE(EngineMethodAtStandIn("AnimationDataLoader.Cancel"));
    EXPECT_FALSE(EngineMethodAtStandIn("CollisionMeshLoader.LoadCollisionMesh"));

    SetAnimationDataLoader(animationsBefore);
    SetCollisionMeshLoader(meshesBefore);
}

// Overrides nothing. It takes the built-in device's place, and from then on even the methods that
// device covers must be listed.
class RecordingSceneDevice final : public SceneRenderDevice {};

// The scene's built-in device is its owner, every method handed to the render device; a device
// put in its place shows whole.
TEST_F(ProgramEngineServicePorts, theScenesBuiltInDeviceIsJoinedAndADeviceInItsPlaceShows)
{
    SetSceneRenderDevice(nullptr);
    EXPECT_EQ(EngineRowState("SceneRenderDevice"), PortState::Real);
    // Since an unknown name also reads as not listed, these strings have to follow the registry's
    // spelling. When a method is renamed, rename it here as well; only the fog and wash constants
    // are also checked in the opposite state below.
    for (const char* method :
         {"SceneRenderDevice.SetWashConstants", "SceneRenderDevice.ClearShadowWords", "SceneRenderDevice.SetShaderTime",
          "SceneRenderDevice.SetFogConstants", "SceneRenderDevice.SetStatePreset", "SceneRenderDevice.ClearCurrentLights",
          "SceneRenderDevice.ResetTextureCache", "SceneRenderDevice.SetLandscapePair",
          "SceneRenderDevice.SetOverlayFlag", "SceneRenderDevice.SetDeshadeFactor"}) {
        SCOPED_TRACE(method);
        EXPECT_FALSE(EngineMethodAtStandIn(method));
    }

    RecordingSceneDevice recording;
    SetSceneRenderDevice(&recording);
    EXPECT_EQ(EngineRowState("SceneRenderDevice"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("SceneRenderDevice.SetFogConstants"));
    EXPECT_TRUE(EngineMethodAtStandIn("SceneRenderDevice.SetWashConstants"));
    SetSceneRenderDevice(nullptr);
}

// Does nothing with an event. The test needs it only as an object to set, and any implementation
// would turn the row to Real.
class AnyEventRouter final : public ScriptEventRouter {
public:
    void OnLocalPlayerEvent(std::uint32_t, IUnknown*, double) override {}
    void OnEntityEvent(InstanceID, std::uint32_t, IUnknown*) override {}
};

class AnyTreeBuilder final : public TerrainTreeBuilder {
public:
    std::shared_ptr<const std::vector<std::uint8_t>> Build(const SurfaceMesh&, float, const float (&)[4]) override
    {
        return nullptr;
    }
};

// Services with no owner in the program: at their stand-in while nothing is set, joined with
// whatever is.
TEST_F(ProgramEngineServicePorts, aServiceWithoutItsOwnerShowsUntilOneIsSet)
{
    AnyEventRouter router;
    AnyTreeBuilder builder;
    struct Case {
        const char* port;
        const char* method;
        void (*put)(void*);
        void* owner;
    };
    const Case cases[] = {
        {"ScriptEventRouter", "ScriptEventRouter.OnEntityEvent",
         [](void* p) { SetScriptEventRouter(static_cast<ScriptEventRouter*>(p)); }, &router},
        {"TerrainTreeBuilder", "TerrainTreeBuilder.Build",
         [](void* p) { SetTerrainTreeBuilder(static_cast<TerrainTreeBuilder*>(p)); }, &builder},
    };
    // The expectations run opposite to those for ports with a built-in owner: null gives StandIn
    // and a set object gives Real. The closing null also takes the port off the local router or
    // builder before it is destroyed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        c.put(nullptr);
        EXPECT_EQ(EngineRowState(c.port), PortState::StandIn);
        EXPECT_TRUE(EngineMethodAtStandIn(c.method));
        c.put(c.owner);
        EXPECT_EQ(EngineRowState(c.port), PortState::Real);
        EXPECT_FALSE(EngineMethodAtStandIn(c.method));
        c.put(nullptr);
    }
}

} // namespace engineserviceports
