// StartupCharacterEntry: the program's way into the world until the game's screens land.
// When the account's character list arrives it takes the character named at start-up
// ("-user", else "-create"; the first character when neither names one), compares the name
// with each character's, and with "+" and the name, without regard to case, and asks the
// server to enter the world with the one that matches (message 0x6F). The start-up name acts
// once per process: a second list (a second logon) enters nothing. A name that matches no
// character enters nothing: creating characters belongs to the character screens.
// Once the world manager says the player may enter the world, the world is shown and the
// first frame drawn after it is announced, and the gameplay input map (10) is active until
// the entry stops, as the gameplay screen does.
// Main thread only; the listeners need the global event handler.
#pragma once

#include <cstdint>
#include <memory>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class NoticeCharacterSet;

class StartupCharacterEntry final : public ECM_Session {
public:
    StartupCharacterEntry();
    ~StartupCharacterEntry() override;
    StartupCharacterEntry(const StartupCharacterEntry&) = delete;
    StartupCharacterEntry& operator=(const StartupCharacterEntry&) = delete;

    bool Start();
    void Stop();

    void RecvNotice_0000002C(NoticeCharacterSet* characters) override;

    // The character whose entry was asked for (the invalid id before).
    InstanceID GetRequestedCharacter() const { return m_requested; }

    // The index of the character to enter with, or -1: see the class comment.
    static int ChooseCharacter(const NoticeCharacterSet& characters, const RefString& name);

private:
    class WorldEntry;
    std::unique_ptr<WorldEntry> m_worldEntry;
    bool m_used = false;
    bool m_listening = false;
    InstanceID m_requested = kInvalidEntityInstanceID;
};
