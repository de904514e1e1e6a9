// Game-service natives: script natives that convert their arguments and hand them to one
// operation of another part of the game — the music player, the game UI, the entity tracker,
// the gameplay panel, the keyed notification table — or send one message to the server.
//
// The services are reached through the narrow interfaces below; each owner installs its own
// when it starts (Set...Service) and removes it when it goes. Without one a native does
// nothing and answers its default (0 or false), so the natives run headless.
//
// Every native here: resolves its object and reference arguments in slot order (status 3 at
// the first that does not resolve, nothing changed); reads the rest by kind; calls the
// operation; writes reference outputs back (the variable takes the output word and the tag of
// its kind whether or not the operation succeeded); ends with the return sequence, storing
// its result, if any, with tag Int. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"

class MusicNoteBatch;
class Position;

// The sound subsystem's music player and its event queue.
struct MusicEvent {
    std::uint32_t kind = 0; // 1 start, 2 stop
    double time = 0.0;
    std::int32_t channel = 0; // the last int of the call
    std::uint64_t id = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    bool flagA = false;
    bool flagB = false;
};

class GameMusicService {
public:
    virtual void TakeText(const RefWString& text, std::int32_t value, bool flag) = 0;
    virtual void SetTimes(double first, double second) = 0;
    // The song files that match the filter text.
    virtual void ListSongFiles(const RefWString& filter) = 0;
    virtual void AddEvent(const MusicEvent& event) = 0;
    virtual void EndAllForId(std::uint64_t id) = 0;
    virtual bool HasEntry(std::uint64_t id) = 0;
    virtual void QueueItems(const MusicNoteBatch& batch) = 0;
    virtual bool RecordQuery(std::int32_t key, void* object) = 0;
    // On success the float computed from the record the query filled.
    virtual bool RecordFloatQuery(std::int32_t key, float& out) = 0;
    // Appends the non-zero keys of the set the player-music component keeps for the id, in the
    // set's order; nothing when it keeps none.
    virtual void AppendKeysFor(std::uint64_t id, Buffer<std::uint32_t>& keys) = 0;

protected:
    ~GameMusicService() = default;
};

// The game UI's operations.
class GameUiService {
public:
    // The status code of the world entity the native's object names (null when it names none).
    virtual std::uint32_t GetObjectStatusCode(void* entity) = 0;
    virtual void FloatFlagsOp(float value, bool a, bool b, bool c, void* object) = 0;
    virtual void IntScaleOp(std::int32_t value, float scale) = 0;
    virtual void MakeHandleOp(std::int32_t value, std::int32_t extra, std::uint32_t& out) = 0;
    // Whether a local player exists and passes the UI's check.
    virtual bool LocalPlayerCheck() = 0;
    virtual void LocalPlayerOp(std::int32_t value, void* object) = 0;
    // Whether the object passes the UI's check: the native hands over the world entity its object
    // names, or null when it names no entity. And the mode word a UI service reports.
    virtual bool ObjectCheck(void* entity) = 0;
    virtual std::uint32_t ReportedModeWord() = 0;
    // The game UI's mode word.
    virtual std::uint32_t ModeWord() = 0;
    virtual void SetModeWord(std::uint32_t word) = 0;
    // The game UI's root object forwarding; false when there is no root.
    virtual bool RootForward(void* object, void* again, bool flag) = 0;
    virtual void RegistryLookup(std::uint32_t kind, std::int32_t value) = 0;

protected:
    ~GameUiService() = default;
};

// The game state: the entity tracker and the keyed notification table. (The gameplay panel's
// selection natives read the pending selection, PromptCallbacks.h.)
class GameStateService {
public:
    virtual bool HasEntityTracker() = 0;
    virtual void TrackerRefresh() = 0;
    virtual void TrackerAdd(void* entity) = 0;
    virtual void TrackerRemove(void* entity) = 0;
    virtual bool KeyedTableHasKey(std::uint64_t key) = 0;
    virtual bool KeyedTableNotify(std::uint64_t key, std::int32_t value, void* object) = 0;

protected:
    ~GameStateService() = default;
};

// The embedded web view library's version text, as its core object reports it.
class WebViewVersionSource {
public:
    virtual RefString GetVersionText() const = 0;

protected:
    ~WebViewVersionSource() = default;
};

// The text the client's connect step records; the empty text until it connects. Read as a copy.
void SetConnectText(const RefWString& text);
RefWString GetConnectText();
// "Mrowser " and the web view library's version text (empty while no source is installed).
void SetWebViewVersionSource(const WebViewVersionSource* source) noexcept;
const WebViewVersionSource* GetWebViewVersionSource() noexcept;
RefWString WebViewVersionText();
// The account's text property 394 URL-escaped; "UNKNOWN" when the account has none.
RefWString EscapedAccountText();

void SetGameMusicService(GameMusicService* service) noexcept;
void SetGameUiService(GameUiService* service) noexcept;
void SetGameStateService(GameStateService* service) noexcept;
GameUiService* GetGameUiService() noexcept;
GameStateService* GetGameStateService() noexcept;
GameMusicService* GetMusicPlayer() noexcept;

// The natives, and their contribution to the game table (the number refused). Belongs in the
// start-up list before the interpreter starts.
std::span<const interp_natives::NativeRow> GameServiceNativeRows();
std::uint32_t RegisterGameServiceNatives();
