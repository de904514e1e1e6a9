// What the in-game root asks of the game layer, the world, the network, sound and the front
// end. The program installs its own form; the stand-in has no player, loads every scene and
// only keeps count, so the root runs whole in tests and before its neighbours land.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/NoticeArguments.h"

class Entity;
class RefWString;
struct GamePlayDialogRequest;
struct GamePlayDialogAnswer;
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

class UIElement;
class PropertyObserver;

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
    // The keyboard focus; whether the manager still holds that element under that id.
    virtual UIElement* FocusedElement() { return nullptr; }
    virtual bool HoldsElement(std::uint32_t, const UIElement*) { return false; }
    virtual void SetFocus(UIElement*) {}
    // The element manager hears the state the root asks for before the root applies it.
    virtual void TellManagerState(bool) {}
    virtual void CloseAllUIDialogs() {}
    // The game layer's command-enabled test, which the in-game root asks before a command runs.
    virtual bool IsCommandEnabled(std::uint32_t) { return true; }
    // The item views' shared command availability test, which the second play mode's root asks
    // before a command runs: the panel availability rules for the command's id (no command
    // without a local player).
    virtual bool IsCommandAvailable(std::uint32_t command);

    virtual void RunScript(std::uint32_t, std::int32_t = 0) {}
    virtual void RunScriptWith(std::uint32_t, std::int64_t, std::int64_t) {}
    virtual void RunRegisteredHandler(std::uint32_t) {}
    virtual void RequestFlowPanel(std::uint32_t) {}
    virtual void UnloadAllPlugins() {}
    // The session's closing statistics: the machine's processors and the render device's memory,
    // each with the graphics core's type, and the profile timers' accumulated timings.
    virtual void RecordSessionStatistics() {}

    // The world manager fires the next-frame notice after the next rendered frame.
    virtual void RequestNextFrameDrawn() {}
    virtual void PortalSpaceEntered(std::uint8_t, std::uint32_t) {}
    // Client message 111 with the pending InstanceID pair, which is then reset (the portal-space
    // exit, message 244, goes separately).
    virtual void SendPendingInstance() {}
    // The server connection, when there is one, stops taking the server's messages (its control
    // record 0x1008): an in-game root going away hears nothing more of its session.
    virtual void StopAcceptingServerMessages() {}
    virtual void SendPortalSpaceExited() {}
    virtual void StopFrontEndSound(float) {}
    // The input manager's in-game mode.
    virtual void SetInGameInput(bool) {}
    virtual void SetTheaterSoundFlag(bool) {}

    // The constructor's scene: the mapped DataID of key 0x10000021, or the front end's pending
    // scene, which it resets.
    virtual DID TakeInitialScene() { return InvalidDID; }
    // A mapped data id (InvalidDID when the map has none).
    virtual DID LookupMappedDataID(std::uint32_t, std::uint32_t) { return InvalidDID; }
    // The seconds left of the player's active activity record of that data id, when known.
    virtual bool ActivityTimeLeft(DID, double&) { return false; }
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

    // The local player's properties the commands read and write; false without a player or value.
    virtual bool GetPlayerBool(std::uint32_t, bool&) { return false; }
    // Sets the value and fires its change notice through the game layer.
    virtual void SetPlayerBool(std::uint32_t, bool) {}
    virtual void SetPlayerByte(std::uint32_t, std::uint8_t) {}
    virtual bool GetPlayerEnum(std::uint32_t, std::uint32_t&) { return false; }
    virtual bool GetPlayerDID(std::uint32_t, DID&) { return false; }
    virtual std::uint64_t PlayerInstance() { return 0; }
    // The player's InstanceID property names an object that exists.
    virtual bool PlayerNamesValidObject(std::uint32_t) { return false; }
    // A script function called with the local player first.
    virtual void RunPlayerScript(std::uint32_t, std::int64_t = 0, std::int64_t = 0) {}
    // A game script that answers yes or no (the alternate root's Escape asks two); a script
    // that is not there answers `unanswered`.
    virtual bool AskScript(std::uint32_t, bool unanswered) { return unanswered; }
    virtual bool HasPendingOperation() { return false; }
    // The world view's ground targeting, as Escape asks it.
    virtual bool IsGroundTargeting();
    // The local player's InstanceID has flag 2 or 3; its name.
    virtual bool PlayerHasFlagTwoOrThree() { return false; }
    virtual bool PlayerName(RefWString&) { return false; }
    virtual std::uint64_t PlayerTarget() { return 0; }

    // The dialog queue: the request number of a new dialog (0 when none opened).
    virtual std::uint32_t ShowDialog(const GamePlayDialogRequest&) { return 0; }
    virtual bool IsUIDialogShown() { return false; }
    virtual bool IsShownDialog(std::uint32_t) { return false; }
    virtual void CloseDialog(std::uint32_t) {}
    // Client events 2 and 20: a dialog the notice describes, with the root as its owner; the
    // dialogs whose description holds the notice's value close.
    virtual std::uint32_t ShowDescribedDialog(std::uint32_t) { return 0; }
    virtual void CloseDialogsMatching(std::uint32_t) {}
    // The answer of client event 21: the closed dialog's request number and the properties the
    // event carries (null: the dialog that closed last, when it was that request).
    virtual bool ReadDialogAnswer(std::uint32_t, const PropertyCollection*, GamePlayDialogAnswer&) { return false; }

    // The layout name stored for the character entering the world (its entry's 0x100003E4),
    // rendered; false when the character or the name is not there. The default name's text.
    virtual bool StoredLayoutName(std::u16string&) { return false; }
    virtual std::u16string DefaultLayoutName() { return u"Default"; }
    // The interface's set entry the game's scripts give for the player (0 when none).
    virtual std::uint32_t ScriptSetEntry() { return 0; }

    // The player's data the scripts give, offered to the element manager's list receivers.
    virtual void OfferPlayerData() {}
    // An empty record offered to the element manager's record receivers: whether one took it;
    // then the player's two scripts run with the record taken.
    virtual bool OfferEmptyRecord() { return false; }
    virtual void ApplyOfferedRecord() {}

    // A listener of one of the local player's properties, told at once; false without a player.
    virtual bool ListenToPlayerProperty(std::uint32_t, PropertyObserver*) { return false; }
    virtual void StopListeningToPlayerProperty(std::uint32_t, PropertyObserver*) {}
    // The player's mode as the game scripts give it (script 0x0AF4000A); without a game to ask,
    // the mode a root starts with.
    virtual std::int32_t PlayerModeFromScript() { return 5; }

    // The input manager's last input, on the game clock; world float properties.
    virtual double LastInputTime() { return 0.0; }
    virtual bool GetWorldFloat(std::uint32_t, float&) { return false; }
};

// The player's flag that the windows' layout is the player's own.
inline constexpr std::uint32_t kLayoutFromPlayerProperty = 0x10001395;
// What both in-game roots do when the player's layout notice arrives: the player's own data when
// the player's flag says the layout is the player's, otherwise an empty record, so the
// player's scripts hear the windows' layout whether a window wrote into it or not.
void OfferPlayersLayout(GamePlayUIServices& services);

// Null puts the stand-in back.
void SetGamePlayUIServices(GamePlayUIServices* services);
GamePlayUIServices& GetGamePlayUIServices();
