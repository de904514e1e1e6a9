// What the front-end screens share and reach outside themselves: the account's character list
// as it last arrived, the one-shot start-up values, the pending world instance, the front-end
// property collection, the preloaders the load screen drives (kept here, not by the screen),
// the timer clock, the quit flag, the logon start with its progress listeners, the download's
// listener and the screen requests. The program installs
// its own form; the defaults answer "nothing there" and pass screen requests to the screen
// manager. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"

class CharacterDesc;
class ResourcePreloader;
class VisualDesc;
class StringInfo;

// One character of the account's list as the front end reads it.
struct FrontEndCharacter {
    InstanceID id = kInvalidEntityInstanceID;
    std::u16string name;
    bool deleted = false;
    // The id carries the flags of a character whose creation is still pending.
    bool pendingCreation = false;
    // What finishing a pending creation needs: the entry's properties 0x100006A3 (the source
    // character) and 0x10001376 (its data), when the entry has them.
    std::optional<InstanceID> completionSource;
    std::optional<std::uint32_t> completionData;
    // The two selector values (race and variant), the class, the level, the entry kind (8: a
    // restricted entry) and whether the entry carries a valid position.
    std::uint32_t selectors[2] = {0, 0};
    std::uint32_t classValue = 0;
    std::uint32_t level = 0;
    std::uint32_t kind = 0;
    bool hasPosition = false;
    // The entity description the character's model is made from.
    std::uint32_t description = 0;
    // The record's word that a rename request of the character carries back to the server.
    std::uint32_t renameWord = 0;
    // The character's choice kind (property 0x62F): kind 2 is chosen in the character choice.
    std::uint32_t choiceKind = 0;
    // The properties the server stored with the character, which its model on the stage starts
    // with, and its visual description, merged over the model's own (null: none came).
    PropertyCollection properties;
    std::shared_ptr<const VisualDesc> visual;
};

// A logon outcome: a string token and its table; {0, 0} is success.
struct FrontEndError {
    std::uint32_t token = 0;
    std::uint32_t table = 0;
    bool operator==(const FrontEndError&) const = default;
};

// What the client's connection object tells its logon-progress listeners: the logon's progress
// events (kind, two values) and whether a transfer is active, with its rate in bytes a second.
class LogonProgressListener {
public:
    virtual void OnLogonProgress(std::uint32_t kind, std::uint32_t first, std::uint32_t second) = 0;
    virtual void OnTransferRate(bool active, double rate) = 0;

protected:
    ~LogonProgressListener() = default;
};

// What the client tells its download-progress listeners of the data download: the event kind
// and its value.
class DownloadProgressListener {
public:
    virtual void OnDownloadProgress(std::uint32_t kind, std::int32_t value) = 0;

protected:
    ~DownloadProgressListener() = default;
};

class FrontEndData {
public:
    virtual ~FrontEndData() = default;

    virtual std::vector<FrontEndCharacter> GetCharacterList() { return {}; }
    // The index of the first character whose creation is pending, or -1.
    std::int32_t FindPendingCharacterEntry();
    // The character named at start-up ("user", else "create"); clears every one-shot start-up
    // value that names or describes a character, so the second call answers empty.
    virtual RefString TakeStartupCharacterName() { return RefString(); }
    virtual void SetPendingWorldInstance(InstanceID id) { m_pending = id; }
    virtual InstanceID GetPendingWorldInstance() { return m_pending; }
    // The character last selected on the character screen, and the screen's busy flag (a request
    // to the server is out).
    void SetLastSelectedCharacter(InstanceID id) { m_lastSelected = id; }
    InstanceID GetLastSelectedCharacter() const { return m_lastSelected; }
    void SetBusy(bool busy) { m_busy = busy; }
    // How many characters of a choice kind the world lets the player keep (0: unknown).
    virtual std::int32_t AllowanceOfKind(std::uint32_t) { return 0; }
    bool IsBusy() const { return m_busy; }
    // The front-end property collection (null when there is none).
    virtual PropertyCollection* GetProperties() { return nullptr; }
    // A character the server delivered outside the list.
    virtual void AddCharacter(const FrontEndCharacter&) {}
    // A listed character's record as the server sent it anew (a rename); a character not in the
    // list is not added.
    virtual void UpdateCharacter(const CharacterDesc&) {}
    // A new preloader, kept by the screen manager until it goes itself; null when none can be made.
    virtual ResourcePreloader* CreateResourcePreloader() { return nullptr; }
    // The timer time in seconds.
    virtual double Now() { return 0.0; }
    virtual void RequestQuit() {}
    virtual FrontEndError Connect() { return {}; }
    // The connection object's listener list; without a connection nothing is heard.
    virtual void AddLogonProgressListener(LogonProgressListener*) {}
    virtual void RemoveLogonProgressListener(LogonProgressListener*) {}
    // The client's download-progress listener; without a client nothing is heard.
    virtual void AddDownloadProgressListener(DownloadProgressListener*) {}
    virtual void RemoveDownloadProgressListener(DownloadProgressListener*) {}
    virtual RefWString GetServerText() { return RefWString(); }
    virtual std::uint32_t GetPort() { return 0; }
    // `text` null: a request without a message.
    virtual void RequestScreen(std::uint32_t screen, const StringInfo* text);
    // The handle of the front-end music track the screens share (0: none).
    std::uint32_t GetMusicHandle() const { return m_music; }
    void SetMusicHandle(std::uint32_t handle) { m_music = handle; }

private:
    InstanceID m_pending = kInvalidEntityInstanceID;
    InstanceID m_lastSelected = kInvalidEntityInstanceID;
    bool m_busy = false;
    std::uint32_t m_music = 0;
};

// Null puts the defaults back.
void SetFrontEndData(FrontEndData* data);
FrontEndData& GetFrontEndData();
