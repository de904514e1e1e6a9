// StartupCharacterEntry: the program's front-end data. It keeps the account's character list
// as it last arrived and hands it to the logon screen (at once, or when that screen is shown);
// the screen picks the character named at start-up, and the pending world instance it sets
// goes to the server as the request to enter the world (message 0x6F), once per process.
// No player picks in the program's runs, so when the character screen shows its selection page
// without a request made, the first character plays from that page, as a player picking it in
// the list would (on the character selection screen its first slot enters, as its enter button
// would), and the in-game UI (0x1000000D) is asked for. A run whose setting
// QORIN_HOLD_CHARACTER_SCREEN is "tour" goes through the character screen's controls first (see
// CharacterScreenTour) and enters through the selection screen. A run whose setting
// QORIN_CHARACTER_REQUEST names a play mode ("alternate" or another) asks the server for that
// character through the character request screen instead, which chooses the in-game root. Once the world
// manager says the player may enter the world, the world is shown, the in-game UI is asked for
// when no screen did, the first frame drawn after it is announced, and the gameplay input map
// (10) is active until the entry stops. The logon screen hears the connection object's logon
// progress and the client's data-download notices through it.
// Main thread only; the listeners need the global event handler.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

class CharacterScreenTour;
class ResourcePreloader;

class StartupCharacterEntry final : public ECM_Session, public FrontEndData {
public:
    StartupCharacterEntry();
    ~StartupCharacterEntry() override;
    StartupCharacterEntry(const StartupCharacterEntry&) = delete;
    StartupCharacterEntry& operator=(const StartupCharacterEntry&) = delete;

    bool Start();
    void Stop();

    void RecvNotice_0000002C(NoticeCharacterSet* characters) override;
    // The screen manager showed `screen`.
    void ScreenShown(std::uint32_t screen);

    std::vector<FrontEndCharacter> GetCharacterList() override;
    RefString TakeStartupCharacterName() override;
    void SetPendingWorldInstance(InstanceID id) override;
    PropertyCollection* GetProperties() override;
    // The world's own properties name how many characters of the two choice kinds it lets the
    // player keep (kind 2: 0x784, kind 1: 0x785); without them, and for any other kind, the
    // account's allowance table answers; 0 when neither knows.
    std::int32_t AllowanceOfKind(std::uint32_t kind) override;
    void AddCharacter(const FrontEndCharacter& character) override;
    void UpdateCharacter(const CharacterDesc& character) override;
    ResourcePreloader* CreateResourcePreloader() override;
    double Now() override;
    void RequestQuit() override;
    // The server the client logs on to, as it was started with it (a logon error names them).
    RefWString GetServerText() override;
    std::uint32_t GetPort() override;
    // The shell began the logon at start-up: what the network object reported of it so far
    // reaches the listening logon screen now.
    FrontEndError Connect() override;
    // The current network object's status events reach the listener until it is removed.
    void AddLogonProgressListener(LogonProgressListener* listener) override;
    void RemoveLogonProgressListener(LogonProgressListener* listener) override;
    // The client's data-file cache notices (the data download) reach the listener until it is
    // removed.
    void AddDownloadProgressListener(DownloadProgressListener* listener) override;
    void RemoveDownloadProgressListener(DownloadProgressListener* listener) override;

    // Whether a tour of the character screen runs (it enters the world itself).
    bool IsTouring() const;
    // The character whose entry was asked for (the invalid id before).
    InstanceID GetRequestedCharacter() const { return m_requested; }

    // The index of the character to enter with, or -1: see the class comment.
    static int ChooseCharacter(const NoticeCharacterSet& characters, const RefString& name);

private:
    void DeliverCharacterList();
    // The character screen shows its selection page: the first character plays from it.
    void PlayFromCharacterScreen();
    void EnterWorld(const CharacterDesc& character);
    // Puts the request record for the character (in the alternate play mode or not) into the
    // front end's properties and shows the character request screen, which asks the server.
    bool RequestCharacter(const CharacterDesc& character, bool alternate);

    class WorldEntry;
    class LogonProgress;
    class DownloadProgress;
    std::unique_ptr<WorldEntry> m_worldEntry;
    std::unique_ptr<LogonProgress> m_logonProgress;
    std::unique_ptr<DownloadProgress> m_downloadProgress;
    NoticeCharacterSet m_characters;
    AccountQueries m_accountQueries;
    bool m_undelivered = false;
    bool m_listening = false;
    InstanceID m_requested = kInvalidEntityInstanceID;
    std::unique_ptr<CharacterScreenTour> m_tour;
};
