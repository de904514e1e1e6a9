/*
 * Runs the game client inside the test process against a loopback server, and walks its player
 * round a circle for drawing scene frames. Start writes the data set, brings up server,
 * process-wide registrations, services and client in that order, then pumps frames until the world
 * is drawn with the player in it. Stop undoes this in reverse and also cleans up after a Start
 * that failed half way. The scene walk borrows the running client's scene, renderer and player, so
 * it has to be destroyed before Stop.
 */
#include "integration/support/TestWorldInProcess.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/crash/CrashReporter.h"
#include "core/log/LogFileSink.h"
#include "core/object/ServiceRegistry.h"
#include "core/stat/StatObject.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "game/client/app/GameClientStartup.h"
#include "game/client/program/ProgramClientServices.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldSession.h"
#include "plugin/manager/PluginClientServices.h"
#include "shell/client/Client.h"
#include "shell/client/ClientMain.h"
#include "shell/client/ClientProcess.h"
#include "shell/client/ClientServices.h"

namespace testworld {

// Defined here rather than in the header because the services' type is only forward declared
// there, and the unique_ptr needs it complete.
InProcessTestWorld::InProcessTestWorld() = default;

InProcessTestWorld::~InProcessTestWorld()
{
    Stop();
}

// Returns false so that callers can record the reason and leave in one statement. Nothing is torn
// down here: what was already started stays up until Stop or the destructor.
bool InProcessTestWorld::Fail(std::string reason)
{
    m_failure = std::move(reason);
    return false;
}

bool InProcessTestWorld::Start(std::chrono::milliseconds limit, std::chrono::milliseconds settle)
{
    if (m_processStarted) return Fail("the client's registrations are made once per process");
    const std::string work = m_home.Path("work");
    std::filesystem::create_directories(work);
    if (!clcachetest::BuildClientSet(work, TestWorldLayout())) return Fail("the data set was not written");
    if (!m_server.IsOpen()) return Fail("the server's socket did not open");
    // The client is to find this server's own public key in its registry, so the file must be
    // there before the client starts.
    if (!m_home.WriteFile("home/.config/Qorin/registry.ini",
                          "[Software\\Morvane\\Qorin]\nServerPublicKey=" + m_server.GetPublicKeyText() + "\n"))
        return Fail("the registry file was not written");
    // The environment the test world gives its client: no display, no sound hardware.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("PROJECT_DAT");
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    std::error_code error;
    // Recorded before the change of folder. If it cannot be read the string stays empty, and Stop
    // then leaves the working folder alone.
    m_previousDirectory = std::filesystem::current_path(error).string();
    if (::chdir(work.c_str()) != 0) return Fail("cannot change to the data set's folder");

    // The session is queued before the server starts, so it is in place when the client connects.
    QueueTestWorldSession(m_server);
    m_server.Start();
    const std::string port = std::to_string(m_server.GetPort());
    const std::vector<std::string> arguments = {"qorin",     "-headless", "-account", "tester",    "-host",
                                                "127.0.0.1", "-port",     port,       "-nofpslimit"};
    // These pointers refer to the strings in arguments, which must stay alive and unchanged while
    // argv is in use.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // Counted before the closing null is added, as for a program's main: argc is 9 here while argv
    // holds 10 entries.
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);

    // The writers of the data set and the session install the engine's data-type registry; the
    // client installs its game's own, as in a process of its own.
    ResetDataTypeRegistryForTesting();
    // As the qorin program's main and its entry sequence do it.
    ClientProcessStartup(argc, argv.data(), GameClientStartupHooks());
    // Set as soon as the registrations are made, so that a failure in any later step still gets
    // them shut down by Stop.
    m_processStarted = true;
    // The crash reporter's set-up opens the log.
    SetUpCrashReporter("Qorin", "", EarlyArguments().debugClearMask);
    m_crashReporter = true;
    ApplicationKind = kApplicationKindGameClient;
    RegisterDataFileCacheClassFactory();
    m_services = std::make_unique<PluginClientServices>();
    m_services->SetAutomaticLogon(true);
    InstallDefaultClientServices(m_services.get());
    m_client = CreateClientFromRegistry();
    if (m_client == nullptr) return Fail("the application object was not made");
    m_client->MoveLogToUserFolder();
    if (!m_client->ParseCommandLine(argv.data(), argc, true)) return Fail("the command line was refused");
    if (!m_client->Initialize()) return Fail("the client did not initialise (see " + LogPath() + ")");

    // A loaded machine draws its first frames later: the limit stretches as every scenario's does.
    const auto deadline = testsupport::Deadline(limit);
    // The limit is checked between frames only, so one slow frame can overrun it, and a world
    // drawn by that frame still counts as success.
    while (!WorldDrawnWithPlayer()) {
        if (!RunFrame()) return Fail("the client ended before its world was drawn (see " + LogPath() + ")");
        if (std::chrono::steady_clock::now() > deadline)
            return Fail("the world was not drawn with the player in it in time (see " + LogPath() + ")");
    }
    // Settling is measured in clock time from the first drawn world, not in frames, and is not
    // stretched as the limit is.
    const auto settled = std::chrono::steady_clock::now() + settle;
    while (std::chrono::steady_clock::now() < settled)
        if (!RunFrame()) return Fail("the client ended in its first frames of the world");
    return true;
}

std::string InProcessTestWorld::LogPath() const
{
    return m_home.StateHome() + "/Qorin/" + MakeProgramLogName(true, 1).CStr();
}

bool InProcessTestWorld::RunFrame()
{
    if (m_client == nullptr) return false;
    return m_client->UseTime() != 0;
}

// Each step checks its own pointer or flag and clears it, so a second call, or one after a partly
// failed Start, does only what is left. If no client object was made, for instance, the services
// and registrations are still taken down.
void InProcessTestWorld::Stop()
{
    if (m_client != nullptr) {
        m_client->Shutdown();
        m_client->Release();
        m_client = nullptr;
        StatRegistry::Detach();
        ServiceRegistry::Destroy();
    }
    if (m_services != nullptr) {
        // The installed pointer is cleared first, since reset destroys the object it refers to.
        InstallDefaultClientServices(nullptr);
        m_services.reset();
    }
    if (m_crashReporter) {
        UninstallCrashHandlers();
        m_crashReporter = false;
    }
    if (m_processStarted) {
        ClientProcessShutdown();
        m_processStarted = false;
    }
    m_server.Stop();
    if (!m_previousDirectory.empty()) {
        std::error_code error;
        // The error_code form does not throw, which matters because the destructor comes through
        // here and an exception leaving it would end the process.
        std::filesystem::current_path(m_previousDirectory, error);
        m_previousDirectory.clear();
    }
}

bool InProcessTestWorld::WorldDrawnWithPlayer() const
{
    RezirUza* world = RezirUza::Get();
    WorldRenderer* renderer = WorldRenderer::GetInstance();
    // The order guards the calls: the world and renderer pointers are tested before they are used.
    return world != nullptr && renderer != nullptr && world->HasEnteredWorld() && Player() != nullptr &&
           renderer->GetFramesDrawn() > 0;
}

Scene* InProcessTestWorld::WorldScene()
{
    return WorldRenderer::GetInstance() != nullptr ? GetWorldRenderHost().GetScene() : nullptr;
}

WorldEntity* InProcessTestWorld::Player()
{
    return GetLocalPlayerEntity();
}

TestWorldSceneWalk::TestWorldSceneWalk()
    : m_scene(InProcessTestWorld::WorldScene()), m_renderer(WorldRenderer::GetInstance()),
      m_player(InProcessTestWorld::Player())
{
    // Kept so that the destructor can put the player back; it is also the point on the circle
    // where the walk begins.
    if (m_player != nullptr) m_home = GetEntityPosition(m_player);
    if (RezirUza* world = RezirUza::Get()) m_view = world->GetSceneView();
}

TestWorldSceneWalk::~TestWorldSceneWalk()
{
    if (m_player != nullptr) Place(m_home);
}

// With radius 3, frame 0 is the starting place facing +y, frame 32 is offset by (-3, 3) facing -x,
// frame 64 by (-6, 0) facing -y, and frame 128 is frame 0 again. The start thus lies on the rim,
// with the centre 3 units to its -x side.
Position TestWorldSceneWalk::PlayerAt(int frame) const
{
    // Round the circle anticlockwise, facing the way it walks.
    const float angle = 6.2831853f * static_cast<float>(frame % kCycle) / kCycle;
    Position at = m_home;
    at.frame.origin = m_home.frame.origin + Vec3{kRadius * (std::cos(angle) - 1.0f), kRadius * std::sin(angle), 0.0f};
    // This is the direction in which the position above changes as the angle grows, so the player
    // faces along its path; the zero z keeps it level.
    at.frame.LookAlong(Vec3{-std::sin(angle), std::cos(angle), 0.0f});
    return at;
}

// Call only when Ready() is true, as the scene, renderer and player are used unchecked.
void TestWorldSceneWalk::Frame()
{
    const Position at = PlayerAt(m_frame);
    Place(at);
    // The camera behind and above the player, looking at its head.
    const Vec3 facing = at.frame.GetAxisY();
    // A copy of the view taken at construction: only the camera's frame changes, and the other
    // settings stay the same for the whole walk.
    WorldSceneView view = m_view;
    view.camera.frame.origin = at.frame.origin - facing * kCameraBehind + Vec3{0.0f, 0.0f, kCameraAbove};
    // The camera is 6 behind and 2.5 up and aims 1.5 above the player's origin, so it looks 6
    // forward and 1 down.
    view.camera.frame.LookAlong(at.frame.origin + Vec3{0.0f, 0.0f, 1.5f} - view.camera.frame.origin);
    // As the world renderer's main view draws it.
    const Matrix4 transform = view.camera.frame.ToMatrix();
    const SceneCamera camera = ViewSceneCamera(view, &transform);
    ApplySceneCamera(camera, 0.0f);
    m_renderer->FillDescription(WorldFrameDescription(), m_description);
    // The key light is updated for this frame's camera before the scene is rendered with it.
    if (m_description.keyLight != nullptr) m_description.keyLight->Update(camera, GetWorldRenderHost().GetFrameTime());
    SceneRender::Render(*m_scene, 0, 0, camera, camera, m_description, nullptr);
    // The description is a member that lives on between frames, so the observer pointer is dropped
    // once the frame is drawn.
    m_description.observer = nullptr;
    ++m_frame;
}

void TestWorldSceneWalk::Place(const Position& at)
{
    // Where it is told to stand, as a preview's entity is placed: no cell to find, no check.
    ResolvedPosition place;
    place.position = at;
    // Flags the placement already carries are kept, apart from the two that would let the position
    // be moved from the exact spot asked for.
    place.flags = (place.flags | kPlaceRecordOnly | kPlaceSkipCheck) & ~(kPlaceAllowAdjust | kPlaceSearchFreeSpot);
    SetEntityPosition(m_player, place, 0);
}

} // namespace testworld
