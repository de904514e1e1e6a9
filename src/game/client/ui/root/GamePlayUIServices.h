// What the in-game root asks of the game layer, the world, the network, sound and the front
// end. The program installs its own form; the stand-in has no player, loads every scene and
// only keeps count, so the root runs whole in tests and before its neighbours land.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/NoticeArguments.h"

class Entity;
class UIMessageHandlerBase;
class UIMessageHandler;
struct GamePlayPanelRow;

// The theater scene object as the root sees it: busy while it waits for its stage or plays.
class GamePlayTheater {
public:
    virtual ~GamePlayTheater() = default;
    virtual bool IsBusy() const = 0;
    virtual void Restart(DID scene) = 0;
};

class GamePlayUIServices {
public:
    virtual ~GamePlayUIServices() = default;

    // The local player entity and what portal space reads of it.
    virtual Entity* LocalPlayer() { return nullptr; }
    virtual bool HasLocalPlayer() { return LocalPlayer() != nullptr; }
    virtual bool PlayerHasPhysicsShape() { return true; }
    virtual std::uint8_t PlayerTeleportStamp() { return 0; }
    // The kind-2 flag test of the player's InstanceID (a character that may choose another).
    virtual bool PlayerPassesKindTwo() { return true; }

    virtual bool HasElementManager() { return true; }
    // The element manager hears the state the root asks for before the root applies it.
    virtual void TellManagerState(bool) {}
    virtual void CloseAllUIDialogs() {}
    virtual bool IsCommandEnabled(std::uint32_t) { return true; }

    virtual void RunScript(std::uint32_t, std::int32_t = 0) {}
    virtual void RunRegisteredHandler(std::uint32_t) {}
    virtual void RequestFlowPanel(std::uint32_t) {}
    virtual void UnloadAllPlugins() {}

    // The world manager fires the next-frame notice after the next rendered frame.
    virtual void RequestNextFrameDrawn() {}
    virtual void PortalSpaceEntered(std::uint8_t, std::uint32_t) {}
    // Client message 111 with the pending InstanceID pair, then client message 244.
    virtual void SendPendingInstance() {}
    virtual void SendPortalSpaceExited() {}
    virtual void StopFrontEndSound(float) {}
    // The input manager's in-game mode.
    virtual void SetInGameInput(bool) {}
    virtual void SetTheaterSoundFlag(bool) {}

    // The constructor's scene: the mapped DataID of key 0x10000021, or the front end's pending
    // scene, which it resets.
    virtual DID TakeInitialScene() { return InvalidDID; }
    virtual bool LoadScene(DID) { return true; }
    // The theater scene handler for the scene's description; null when it has none.
    virtual std::unique_ptr<GamePlayTheater> CreateTheater(UIMessageHandlerBase* host, DID scene);
    // A controller of the panel table; the stand-in makes a hidden controller of no layout.
    virtual std::unique_ptr<UIMessageHandler> CreatePanel(const GamePlayPanelRow& row, UIMessageHandlerBase* host);

    // The front end's session properties.
    virtual void CopySessionProperties(NoticeObject*) {}
    virtual void SetSessionFlag(std::uint32_t, bool) {}
    // The game clock, in seconds.
    virtual double Now() { return 0.0; }
};

// Null puts the stand-in back.
void SetGamePlayUIServices(GamePlayUIServices* services);
GamePlayUIServices& GetGamePlayUIServices();
