// TestWorldInProcess: the test world's client run inside this process. The same data set, the
// same loopback server and session as qorin_test_world, and the client started the way the
// qorin program starts it (its process-wide registrations, its services, its command line,
// headless), then driven one frame at a time until the player stands in the drawn world. What
// the running client holds is then at hand: its world manager, its world renderer and its
// world's scene, for measuring them without a second process in the way.
//
// One per process: the client's registrations are process-wide and made once, so a process
// that has stopped one cannot start another. Main thread only, like the client.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/client/render/scenerender/SceneRenderTypes.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/shared/position/Position.h"
#include "integration/support/TestWorldServer.h"
#include "support/TempHome.h"

class Client;
class PluginClientServices;
class Scene;
class WorldEntity;
class WorldRenderer;

namespace testworld {

class InProcessTestWorld {
public:
    InProcessTestWorld();
    ~InProcessTestWorld();
    InProcessTestWorld(const InProcessTestWorld&) = delete;
    InProcessTestWorld& operator=(const InProcessTestWorld&) = delete;

    // Writes the data set, starts the server and the client, and runs the client's frames
    // until its world was drawn with the player in it, then for `settle` more (the objects
    // placed on entry arrive, the camp fire's script lights its fire). False, with the reason
    // in Failure(), when any of that fails or the limit passes first.
    bool Start(std::chrono::milliseconds limit, std::chrono::milliseconds settle = std::chrono::seconds(2));
    // One frame of the client (its UseTime); false once it has ended.
    bool RunFrame();
    // Shuts the client down (Start's partner; the destructor does it too).
    void Stop();

    bool IsRunning() const { return m_client != nullptr; }
    const std::string& Failure() const { return m_failure; }
    // The client's log: named after the program it runs in.
    std::string LogPath() const;

    // The world renderer's scene, the one its world frames draw; null before the world exists.
    static Scene* WorldScene();
    // The local player's entity; null without one.
    static WorldEntity* Player();

private:
    bool Fail(std::string reason);
    bool WorldDrawnWithPlayer() const;

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    std::unique_ptr<PluginClientServices> m_services;
    Client* m_client = nullptr;
    bool m_processStarted = false;
    bool m_crashReporter = false;
    std::string m_previousDirectory;
    std::string m_failure;
};

// Frames of the running client's world scene drawn as its world renderer's main view draws
// them (its frame description, its camera from the view, SceneRender::Render with culling),
// while the player walks round a circle from where it stood, turning as it goes, and the
// camera follows from behind and above. The walk repeats every kCycle frames; the player goes
// back where it stood when the walk ends.
class TestWorldSceneWalk {
public:
    static constexpr int kCycle = 128;
    static constexpr float kRadius = 3.0f;
    static constexpr float kCameraBehind = 6.0f;
    static constexpr float kCameraAbove = 2.5f;

    TestWorldSceneWalk();
    ~TestWorldSceneWalk();
    TestWorldSceneWalk(const TestWorldSceneWalk&) = delete;
    TestWorldSceneWalk& operator=(const TestWorldSceneWalk&) = delete;

    // A world scene, a world renderer and a player to walk.
    bool Ready() const { return m_scene != nullptr && m_renderer != nullptr && m_player != nullptr; }
    Scene& GetScene() const { return *m_scene; }
    // The player's next step and the frame drawn from behind it.
    void Frame();
    // Where the player stands for a frame of the cycle.
    Position PlayerAt(int frame) const;

private:
    void Place(const Position& at);

    Scene* m_scene;
    WorldRenderer* m_renderer;
    WorldEntity* m_player;
    Position m_home;
    WorldSceneView m_view;
    SceneRenderParams m_description;
    int m_frame = 0;
};

} // namespace testworld
