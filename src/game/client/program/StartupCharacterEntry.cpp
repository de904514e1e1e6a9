/*
 * Takes a session from the arrival of the account's character list to a world that is displayed
 * and takes gameplay keys. The session notice picks a character, sends the enter-world request and
 * stores the id in m_requested; a nested listener then waits for the physics notices that say the
 * player may enter and that a frame was drawn. The two halves share that id by reference, so the
 * listener sees whatever the request stored last. Start subscribes both halves, and Stop must
 * unsubscribe them before the listener is destroyed.
 */
#include "game/client/program/StartupCharacterEntry.h"

#include <memory>
#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/reziruza/RezirUza.h"
#include "game/client/app/gmClient.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/ui/social/panels/PanelManager.h"
#include "platform/crt/Utf16.h"

namespace {

// The input map of the gameplay screen, whose keys act in the world (the shortcut bar asks it
// for its keys too).
constexpr std::uint32_t kGameplayInputMap = 10;

} // namespace

// Handles the physics notices apart from the outer class, which listens to the session. It also
// owns the fallback game windows, so their lifetime ends with this object and not with Stop.
class StartupCharacterEntry::WorldEntry final : public ECM_Physics {
public:
    explicit WorldEntry(const InstanceID& requested) : m_requested(requested) {}
    ~WorldEntry() override
    {
        LeaveGameplayKeys();
        // The panel manager goes first because it was built on a raw pointer to the host.
        m_panels.reset();
        m_panelHost.reset();
    }

    void RecvNotice_PlayerReadyToEnterWorld() override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: the player enters the world\n");
        // Without a world object the display step is skipped, but the keys and the panels below
        // are still set up.
        if (RezirUza* world = RezirUza::Get()) {
            world->worldDisplayEnabled = true;
            world->nextFrameDrawnRequested = true;
        }
        // The gameplay screen's keys work while it shows, as its focused window's input map.
        if (!m_gameplayKeys) {
            // The result is kept so that LeaveGameplayKeys gives back only a map that was really
            // taken. The guard keeps a repeated notice from activating the map a second time for
            // the same owner.
            m_gameplayKeys = CInputManager::Get().ActivateInputMap(kGameplayInputMap, this, 0);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "StartupCharacterEntry: the gameplay input map %u is active\n", kGameplayInputMap);
        }
        // Until the in-game UI root is shown after world entry, the game windows live here,
        // registered for the character that entered.
        if (PanelManager::Get() == nullptr) {
            // The host must exist before the manager that receives its pointer. A PanelManager
            // that already exists is left in charge, and then both members stay empty.
            m_panelHost = std::make_unique<UIMainFramework>();
            m_panels = std::make_unique<PanelManager>(m_panelHost.get(), m_requested);
        }
    }
    // Reached from both Stop and the destructor; clearing the flag makes the second call do
    // nothing. The owner passed here has to be the same pointer that activated the map.
    void LeaveGameplayKeys()
    {
        if (m_gameplayKeys) CInputManager::Get().DeactivateInputMap(kGameplayInputMap, this);
        m_gameplayKeys = false;
    }
    void RecvNotice_NextFrameDrawn() override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: the first frame of the world was drawn\n");
    }

private:
    bool m_gameplayKeys = false;
    const InstanceID& m_requested;
    std::unique_ptr<UIMainFramework> m_panelHost;
    std::unique_ptr<PanelManager> m_panels;
};

// m_requested is declared after m_worldEntry and has no value yet at this point. Binding a
// reference to it is fine as long as WorldEntry's constructor does not read it.
StartupCharacterEntry::StartupCharacterEntry() : m_worldEntry(std::make_unique<WorldEntry>(m_requested)) {}

StartupCharacterEntry::~StartupCharacterEntry()
{
    // Unsubscribing here, while m_worldEntry still exists, keeps the notice lists from holding a
    // pointer to a destroyed listener.
    Stop();
}

// The session subscription alone decides the result. A call while already listening subscribes
// nothing again and returns true.
bool StartupCharacterEntry::Start()
{
    if (!m_listening) {
        m_listening = ECM_Session::Subscribe(kId_0000002C, this);
        ECM_Physics::Subscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, m_worldEntry.get());
        ECM_Physics::Subscribe(ECM_Physics::kId_NextFrameDrawn, m_worldEntry.get());
    }
    return m_listening;
}

// Can be called repeatedly. It leaves m_used as it is, so a later Start listens again but does not
// send a second request once a list was handled.
void StartupCharacterEntry::Stop()
{
    if (m_listening) {
        ECM_Session::Unsubscribe(kId_0000002C, this);
        ECM_Physics::Unsubscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, m_worldEntry.get());
        ECM_Physics::Unsubscribe(ECM_Physics::kId_NextFrameDrawn, m_worldEntry.get());
    }
    m_worldEntry->LeaveGameplayKeys();
    m_listening = false;
}

// Returns a position in the full list, counting skipped entries: with an empty name and ids
// {invalid, valid, valid} the result is 1. With "Bob", an entry called "bob" or "+BOB" matches,
// and the first match in list order wins.
int StartupCharacterEntry::ChooseCharacter(const NoticeCharacterSet& characters, const RefString& name)
{
    const RefWString wanted = RefWString::FromAnsi(name.CStr());
    const RefWString marked = RefWString::FromAnsi((std::string("+") + name.CStr()).c_str());
    for (std::size_t i = 0; i < characters.characters.size(); ++i) {
        const CharacterDesc& character = characters.characters[i];
        // This test comes before the empty-name shortcut, so that an entry without a valid id is
        // never the default choice.
        if (character.id == kInvalidEntityInstanceID) continue;
        if (name.IsEmpty()) return static_cast<int>(i);
        const char16_t* own = character.name.CStr();
        if (platform::WcsICmp(own, wanted.CStr()) == 0 || platform::WcsICmp(own, marked.CStr()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void StartupCharacterEntry::RecvNotice_0000002C(NoticeCharacterSet* characters)
{
    if (characters == nullptr) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: the account has %u characters\n",
                     static_cast<unsigned>(characters->Count()));
    // A null list returns before this point and does not use up the one attempt. From here on the
    // attempt is spent, even if no name matches or the send fails.
    if (m_used) return;
    // Once per process, as a player who named a character at start-up would expect.
    m_used = true;
    RefString name;
    // If the client is not a gmClient the name stays empty, which makes ChooseCharacter take the
    // first valid entry.
    if (auto* client = dynamic_cast<gmClient*>(Client::Get())) name = client->TakeStartupCharacterName();
    const int chosen = ChooseCharacter(*characters, name);
    if (chosen < 0) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: no character named \"%s\"; nothing enters the world\n", name.CStr());
        return;
    }
    const CharacterDesc& character = characters->characters[static_cast<std::size_t>(chosen)];
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StartupCharacterEntry: entering the world as \"%ls\" (0x%016llX)\n", character.name.CStr(),
                     static_cast<unsigned long long>(character.id));
    // The 64-bit id travels as two halves, low first: 0x5000000112345678 is passed as 0x12345678,
    // then 0x50000001.
    const HRESULT sent =
        SendMsg_006F(static_cast<std::uint32_t>(character.id), static_cast<std::uint32_t>(character.id >> 32));
    if (FAILED(sent)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: the enter-world request could not be sent (0x%08X)\n",
                         static_cast<unsigned>(sent));
        return;
    }
    // Stored only after a successful send, so a failed request leaves the earlier value in place.
    // WorldEntry reads this same variable when it registers the panels.
    m_requested = character.id;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: enter-world request sent\n");
}
