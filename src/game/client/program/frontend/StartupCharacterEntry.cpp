#include "game/client/program/frontend/StartupCharacterEntry.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/datfile/ResourcePreloader.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "game/client/ui/blocks/progress/LoadProgressBar.h"
#include "game/client/program/frontend/CharacterScreenTour.h"
#include "game/client/ui/character/selection/CharacterSelectPanel.h"
#include "game/client/ui/character/selection/screen/CharacterCreationRecord.h"
#include "game/client/ui/character/selection/screen/CharacterNamingSection.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/ui/character/selection/screen/RaceClassSection.h"
#include "game/client/ui/character/selection/screen/TemplateCharacterScreen.h"
#include "game/client/ui/frontend/CharacterRequestScreen.h"
#include "game/client/ui/frontend/FrontEndScreen.h"
#include "game/client/net/NetworkClientServices.h"
#include "shell/device/Device_WIN32.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/client/reziruza/RezirUza.h"
#include "game/client/app/gmClient.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "shell/client/CacheListener.h"
#include "shell/client/Client.h"
#include "game/client/ui/chat/windows/GameChatWindowManager.h"
#include "game/client/ui/social/panels/PanelManager.h"
#include "platform/crt/Utf16.h"

namespace {

// The input map of the gameplay screen, whose keys act in the world (the shortcut bar asks it
// for its keys too).
constexpr std::uint32_t kGameplayInputMap = 10;
// A character entry's stored properties: its kind (8: restricted), its choice kind and where it
// stands.
constexpr PropertyID kEntryKindProperty = 0x100047B9, kChoiceKindProperty = 0x62F, kEntryPositionProperty = 1443;
// A pending creation's source character and its data.
constexpr PropertyID kCompletionSourceProperty = 0x100006A3, kCompletionDataProperty = 0x10001376;
constexpr std::uint32_t kLogonScreen = 0x10000008, kSelectionScreen = 0x10000010, kGameScreen = 0x1000000D,
                        kCharacterScreen = 0x10000005;
// Whether the alternate play mode's root is the in-game interface, or is on its way.
bool IsAlternatePlay()
{
    const UIScreenManager* screens = GetUIScreenManager();
    return screens != nullptr && (screens->GetCurrentKey() == CharacterRequestScreen::kAlternateScreen ||
                                  screens->GetPendingKey() == CharacterRequestScreen::kAlternateScreen);
}

// Either in-game root: the ordinary one or the alternate play mode's, which the character
// request screen chooses when the request record asks for it.
bool IsInGameScreen(std::uint32_t screen)
{
    return screen == kGameScreen || screen == CharacterRequestScreen::kAlternateScreen;
}
// The name a held creation types (the page gives it its capital).
constexpr char16_t kHeldCreationName[] = u"newcomer";

} // namespace

class StartupCharacterEntry::WorldEntry final : public ECM_Physics {
public:
    explicit WorldEntry(const InstanceID& requested) : m_requested(requested) {}
    ~WorldEntry() override
    {
        HideLoadProgress();
        LeaveGameplayKeys();
        m_panels.reset();
        m_panelHost.reset();
    }

    void RecvNotice_PlayerReadyToEnterWorld() override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: the player enters the world\n");
        HideLoadProgress();
        if (RezirUza* world = RezirUza::Get()) {
            world->worldDisplayEnabled = true;
            world->nextFrameDrawnRequested = true;
        }
        // The in-game UI comes with the world, whichever screen chose the character; but the
        // template screen's session puts the player in the world while its pages are up, and
        // its own choice leads on.
        if (UIScreenManager* screens = GetUIScreenManager())
            if (!IsInGameScreen(screens->GetCurrentKey()) && !IsInGameScreen(screens->GetPendingKey()) &&
                screens->GetCurrentKey() != TemplateCharacterScreen::kScreen)
                screens->RequestScreen(kGameScreen);
        // The gameplay screen's keys work while it shows, as its focused window's input map.
        if (!m_gameplayKeys) {
            m_gameplayKeys = CInputManager::Get().ActivateInputMap(kGameplayInputMap, this, 0);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "StartupCharacterEntry: the gameplay input map %u is active\n", kGameplayInputMap);
        }
        // Until the in-game UI root is shown after world entry, the game windows live here,
        // registered for the character that entered. The alternate play mode's root has panels
        // of its own for the same commands and no such windows: nothing is made for it.
        if (PanelManager::Get() == nullptr && !IsAlternatePlay()) {
            m_panelHost = std::make_unique<UIMainFramework>();
            m_panels = std::make_unique<PanelManager>(m_panelHost.get(), m_requested);
        }
        // A manager made after the login finished attaches to the player now (once); so do the
        // alternate play mode's chat windows, which have no manager to tell them.
        if (PanelManager* manager = PanelManager::Get()) manager->OnLoginFinished();
        else if (GameChatWindowManager* chat = GameChatWindowManager::Get()) chat->OnSessionStart();
    }
    // While the world loads for the entry, a load progress bar follows the world manager's load
    // (a small top-level element of its own; the game's load screen layout would hold it).
    void ShowLoadProgress()
    {
        UIElementManager* manager = GetUIElementManager();
        if (m_loadBar != nullptr || manager == nullptr || manager->GetRootElement() == nullptr) return;
        ElementDesc desc;
        desc.type = LoadProgressBar::kClassId;
        desc.width = 1;
        desc.height = 1;
        m_loadBar = manager->InstantiateElement(manager->GetRootElement(), nullptr, desc);
        if (m_loadBar == nullptr) return;
        LoadProgressBar::Register(m_loadBar);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: the load progress bar follows the %s\n",
                         GetWorldLoadProgressSinks() != nullptr ? "world load" : "nothing (no world manager)");
    }
    void HideLoadProgress()
    {
        if (m_loadBar == nullptr) return;
        LoadProgressBar::Unregister(m_loadBar);
        m_loadBar->DestroyLater();
        m_loadBar = nullptr;
    }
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
    UIElement* m_loadBar = nullptr;
    const InstanceID& m_requested;
    std::unique_ptr<UIMainFramework> m_panelHost;
    std::unique_ptr<PanelManager> m_panels;
};

// The network object's status events, passed to the logon screen while it listens. The shell
// begins the logon before the front end shows that screen, so what comes before it is kept (the
// latest few) and heard when the screen asks for the logon to start. The list it joins is the
// network object's: it leaves it only while that object is still the current one.
class StartupCharacterEntry::LogonProgress final : public NetStatusListener {
public:
    ~LogonProgress() { Detach(); }

    void Attach()
    {
        if (m_network != nullptr) return;
        m_network = ClientNetService::GetCurrent();
        if (m_network != nullptr) m_network->AddStatusListener(this);
    }
    void Listen(LogonProgressListener* listener)
    {
        Attach();
        m_listener = listener;
    }
    void Replay()
    {
        if (m_listener == nullptr) return;
        const std::vector<Event> missed = std::move(m_missed);
        m_missed.clear();
        for (const Event& event : missed)
            OnNetStatus(event.kind, event.first, event.second);
    }
    void Forget(LogonProgressListener* listener)
    {
        if (m_listener == listener) m_listener = nullptr;
    }
    void Detach()
    {
        if (m_network != nullptr && ClientNetService::GetCurrent() == m_network) m_network->RemoveStatusListener(this);
        m_network = nullptr;
        m_listener = nullptr;
        m_missed.clear();
    }
    void OnNetStatus(std::uint32_t kind, std::uint32_t first, std::uint32_t second) override
    {
        if (m_listener != nullptr) {
            m_listener->OnLogonProgress(kind, first, second);
            return;
        }
        if (m_missed.size() == kKept) m_missed.erase(m_missed.begin());
        m_missed.push_back({kind, first, second});
    }
    void OnNetStatistics(const StatsBlock&) override {}

private:
    struct Event {
        std::uint32_t kind, first, second;
    };
    static constexpr std::size_t kKept = 8;
    ClientNetService* m_network = nullptr;
    LogonProgressListener* m_listener = nullptr;
    std::vector<Event> m_missed;
};

// The data-file cache's notices of the data download, as the client hands them to its listeners,
// passed to the logon screen while it listens.
class StartupCharacterEntry::DownloadProgress final : public CacheListenerRegistration {
public:
    void Listen(DownloadProgressListener* listener)
    {
        m_listener = listener;
        if (GetOwner() == nullptr)
            if (Client* client = Client::Get()) client->AddCacheListener(*this);
    }
    void Forget(DownloadProgressListener* listener)
    {
        if (m_listener != listener) return;
        m_listener = nullptr;
        if (GetOwner() != nullptr)
            if (Client* client = Client::Get()) client->RemoveCacheListener(*this);
    }
    void Notify(std::uint32_t code, std::uint32_t argument) override
    {
        if (m_listener != nullptr) m_listener->OnDownloadProgress(code, static_cast<std::int32_t>(argument));
    }

private:
    DownloadProgressListener* m_listener = nullptr;
};

StartupCharacterEntry::StartupCharacterEntry()
    : m_worldEntry(std::make_unique<WorldEntry>(m_requested)), m_logonProgress(std::make_unique<LogonProgress>()),
      m_downloadProgress(std::make_unique<DownloadProgress>())
{
}

bool StartupCharacterEntry::IsTouring() const
{
    return m_tour != nullptr && m_tour->GetNextStep() < CharacterScreenTour::kDone;
}

StartupCharacterEntry::~StartupCharacterEntry()
{
    Stop();
    m_tour.reset();
}

bool StartupCharacterEntry::Start()
{
    if (!m_listening) {
        m_listening = ECM_Session::Subscribe(kId_0000002C, this);
        ECM_Physics::Subscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, m_worldEntry.get());
        ECM_Physics::Subscribe(ECM_Physics::kId_NextFrameDrawn, m_worldEntry.get());
    }
    m_logonProgress->Attach();
    return m_listening;
}

void StartupCharacterEntry::Stop()
{
    if (m_listening) {
        ECM_Session::Unsubscribe(kId_0000002C, this);
        ECM_Physics::Unsubscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, m_worldEntry.get());
        ECM_Physics::Unsubscribe(ECM_Physics::kId_NextFrameDrawn, m_worldEntry.get());
    }
    m_worldEntry->LeaveGameplayKeys();
    m_logonProgress->Detach();
    m_listening = false;
}

void StartupCharacterEntry::AddLogonProgressListener(LogonProgressListener* listener)
{
    m_logonProgress->Listen(listener);
}

FrontEndError StartupCharacterEntry::Connect()
{
    // The screen hears what the logon did before it opened, then begins the logon when nothing
    // has: a logon that could not begin comes back as the error pair the screen shows.
    m_logonProgress->Replay();
    auto* network = dynamic_cast<NetworkClientServices*>(&GetDefaultClientServices());
    if (network == nullptr) return {};
    const NetworkOutcome outcome = network->BeginLogonOnce();
    return outcome.code == 0 ? FrontEndError{} : FrontEndError{outcome.code, outcome.category};
}

void StartupCharacterEntry::RemoveLogonProgressListener(LogonProgressListener* listener)
{
    m_logonProgress->Forget(listener);
}

void StartupCharacterEntry::AddDownloadProgressListener(DownloadProgressListener* listener)
{
    m_downloadProgress->Listen(listener);
}

void StartupCharacterEntry::RemoveDownloadProgressListener(DownloadProgressListener* listener)
{
    m_downloadProgress->Forget(listener);
}

int StartupCharacterEntry::ChooseCharacter(const NoticeCharacterSet& characters, const RefString& name)
{
    const RefWString wanted = RefWString::FromAnsi(name.CStr());
    const RefWString marked = RefWString::FromAnsi((std::string("+") + name.CStr()).c_str());
    for (std::size_t i = 0; i < characters.characters.size(); ++i) {
        const CharacterDesc& character = characters.characters[i];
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
    m_characters = *characters;
    m_undelivered = true;
    DeliverCharacterList();
}

void StartupCharacterEntry::DeliverCharacterList()
{
    UIScreenManager* screens = GetUIScreenManager();
    auto* screen = screens != nullptr ? dynamic_cast<FrontEndScreen*>(screens->GetCurrentScreen()) : nullptr;
    // Only the logon screen acts on the list; one that arrives before it is shown waits for it.
    if (screen == nullptr || screen->GetScreenId() != kLogonScreen) return;
    m_undelivered = false;
    screen->OnCharacterListReceived();
}

void StartupCharacterEntry::ScreenShown(std::uint32_t screen)
{
    if (screen == kLogonScreen && m_undelivered) DeliverCharacterList();
    if (screen == kCharacterScreen && m_requested == kInvalidEntityInstanceID) PlayFromCharacterScreen();
    if (screen == TemplateCharacterScreen::kScreen) {
        UIScreenManager* screens = GetUIScreenManager();
        auto* shown = screens != nullptr ? dynamic_cast<TemplateCharacterScreen*>(screens->GetCurrentScreen()) : nullptr;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: the template screen is shown %s\n",
                         shown != nullptr && shown->GetRootElement() != nullptr ? "with its layout" : "without its layout");
    }
    if (screen != kSelectionScreen || m_requested != kInvalidEntityInstanceID || IsTouring()) return;
    const int first = ChooseCharacter(m_characters, RefString());
    if (first < 0) return;
    // No player picks here: the panel's first slot enters as the player's enter button would; a
    // panel that cannot enter with it (no such slot, a wait) leaves the first character to enter.
    UIScreenManager* screens = GetUIScreenManager();
    auto* panel = screens != nullptr ? dynamic_cast<CharacterSelectPanel*>(screens->GetCurrentScreen()) : nullptr;
    if (panel != nullptr && panel->Select(0) && panel->EnterWorld() && m_requested != kInvalidEntityInstanceID) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: the selection panel's enter button plays its first slot\n");
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StartupCharacterEntry: the selection panel does not enter; the first character enters\n");
    // The character is left pending, as the panel leaves it, for the in-game root's request.
    SetPendingWorldInstance(m_characters.characters[static_cast<std::size_t>(first)].id);
    // As the selection panel does when a character enters: the in-game interface comes at once
    // and hides itself in portal space while the world loads.
    if (m_requested == kInvalidEntityInstanceID) return;
    if (UIScreenManager* screens = GetUIScreenManager()) screens->RequestScreen(kGameScreen);
}

void StartupCharacterEntry::PlayFromCharacterScreen()
{
    UIScreenManager* screens = GetUIScreenManager();
    auto* characterScreen = screens != nullptr ? dynamic_cast<CharacterScreen*>(screens->GetCurrentScreen()) : nullptr;
    auto* selection =
        characterScreen != nullptr ? dynamic_cast<CharacterSelectSection*>(characterScreen->GetActiveSection()) : nullptr;
    const int first = ChooseCharacter(m_characters, RefString());
    if (selection == nullptr || first < 0) return;
    // A run that asks the server for its character (the setting names the play mode) goes through
    // the character request screen, as a player's quick-play choice would.
    if (const char* request = std::getenv("QORIN_CHARACTER_REQUEST"); request != nullptr && *request != '\0') {
        RequestCharacter(m_characters.characters[static_cast<std::size_t>(first)], std::strcmp(request, "alternate") == 0);
        return;
    }
    // A run that wants to see the screen (a test world's picture of it) keeps it up: the player
    // would then pick, and nothing plays for them.
    if (const char* hold = std::getenv("QORIN_HOLD_CHARACTER_SCREEN"); hold != nullptr && *hold != '\0') {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: the character screen is held; no character is played\n");
        // "tour" goes through the screen's controls and enters through the selection screen.
        if (std::strcmp(hold, "tour") == 0) {
            if (m_tour == nullptr) m_tour = std::make_unique<CharacterScreenTour>();
            return;
        }
        // "template" goes on as a player would who presses the selection page's template button:
        // the template screen replaces the character screen and asks the server to open it.
        if (std::strcmp(hold, "template") == 0) {
            UIMessage press;
            press.type = CharacterScreenSection::kActivated;
            press.targetId = CharacterSelectSection::kOtherScreenButton;
            const bool pressed = selection->HandleMessage(press) == CharacterScreenSection::kHandled;
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "StartupCharacterEntry: the selection page's template button %s\n",
                             pressed ? "asks for the template screen" : "is not taken");
            return;
        }
        // "creation" holds it on the creation's first page, as the player's create button would;
        // "create" goes on as a player would who takes the first race and class offered, the
        // first preset and the name kHeldCreationName, and creates the character.
        const bool create = std::strcmp(hold, "create") == 0;
        if (!create && std::strcmp(hold, "creation") != 0) return;
        characterScreen->SelectSection(CharacterScreen::kRaceAndClass);
        auto* races = dynamic_cast<RaceClassSection*>(characterScreen->GetActiveSection());
        if (races == nullptr) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: the character screen is held on its race and class page, %u races, "
                         "%u classes\n",
                         static_cast<unsigned>(races->GetRaces().size()),
                         static_cast<unsigned>(races->GetClasses().size()));
        if (!create) return;
        characterScreen->SelectSection(CharacterScreen::kNaming);
        auto* naming = dynamic_cast<CharacterNamingSection*>(characterScreen->GetActiveSection());
        if (naming == nullptr) return;
        naming->TypeName(kHeldCreationName);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: the character screen creates a character on its naming page, %u "
                         "presets\n",
                         static_cast<unsigned>(naming->GetPresets().size()));
        UIElement_ListBox* options = naming->GetOptionList();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: the naming page shows %d option rows\n",
                         options != nullptr ? options->GetItemCount() : 0);
        naming->Create();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "StartupCharacterEntry: the naming page's name is \"%s\"\n",
                         RefString::FromWideAnsi(characterScreen->GetCreationRecord().name.c_str()).CStr());
        return;
    }
    const InstanceID id = m_characters.characters[static_cast<std::size_t>(first)].id;
    // A page made without its layout was never activated; its list is built as it would show it.
    if (selection->GetRows().empty()) selection->RefreshList();
    const std::vector<CharacterRow>& rows = selection->GetRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].id != id) continue;
        // No player picks here: the first character of the account is played as a player picking
        // it in the list would.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: the character screen plays its row %u (0x%016llX)\n",
                         static_cast<unsigned>(row), static_cast<unsigned long long>(id));
        selection->Select(static_cast<std::int32_t>(row));
        selection->Play();
        return;
    }
}

bool StartupCharacterEntry::RequestCharacter(const CharacterDesc& character, bool alternate)
{
    PropertyCollection* properties = GetProperties();
    PropertyValue record(CharacterRequestScreen::kRequestProperty);
    PropertyCollection* members = record.GetWritableSubCollection();
    UIScreenManager* screens = GetUIScreenManager();
    if (properties == nullptr || members == nullptr || screens == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StartupCharacterEntry: no character request can be made (the request record is not "
                         "defined)\n");
        return false;
    }
    members->SetBool(CharacterRequestScreen::kAlternateProperty, alternate);
    members->SetInstanceID(CharacterRequestScreen::kSourceProperty, character.id);
    properties->Set(record);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StartupCharacterEntry: the character screen asks the server for \"%ls\" (0x%016llX) in the %s "
                     "play mode\n",
                     character.name.CStr(), static_cast<unsigned long long>(character.id),
                     alternate ? "alternate" : "ordinary");
    screens->RequestScreen(CharacterRequestScreen::kScreen);
    return true;
}

std::int32_t StartupCharacterEntry::AllowanceOfKind(std::uint32_t kind)
{
    return m_accountQueries.GetCount(kind);
}

std::vector<FrontEndCharacter> StartupCharacterEntry::GetCharacterList()
{
    std::vector<FrontEndCharacter> list;
    for (const CharacterDesc& character : m_characters.characters) {
        FrontEndCharacter entry;
        entry.id = character.id;
        entry.name.assign(character.name.CStr(), character.name.Length());
        // The description's four closing words: race, variant, class, level.
        entry.selectors[0] = character.words[0];
        entry.selectors[1] = character.words[1];
        entry.classValue = character.words[2];
        entry.level = character.words[3];
        // The word after the name is the description the character's model is made from; the
        // first collection holds what the server stored with the character.
        entry.description = character.word;
        // The word after the two collections goes back with a rename of the character.
        entry.renameWord = character.secondWord;
        entry.properties = character.properties;
        character.properties.GetEnum(kEntryKindProperty, entry.kind);
        character.properties.GetEnum(kChoiceKindProperty, entry.choiceKind);
        Position position;
        entry.hasPosition = character.properties.GetPosition(kEntryPositionProperty, position);
        if (!character.visual.IsEmpty()) entry.visual = std::make_shared<const VisualDesc>(character.visual);
        // A character whose creation is still pending, and what finishing it needs.
        entry.pendingCreation = InstanceIDHasAnyFlag(character.id);
        std::uint64_t source = 0;
        if (character.properties.GetInstanceID(kCompletionSourceProperty, source)) entry.completionSource = source;
        std::uint32_t data = 0;
        if (character.properties.GetUInt(kCompletionDataProperty, data)) entry.completionData = data;
        list.push_back(std::move(entry));
    }
    return list;
}

RefString StartupCharacterEntry::TakeStartupCharacterName()
{
    auto* client = dynamic_cast<gmClient*>(Client::Get());
    return client != nullptr ? client->TakeStartupCharacterName() : RefString();
}

void StartupCharacterEntry::SetPendingWorldInstance(InstanceID id)
{
    FrontEndData::SetPendingWorldInstance(id);
    for (const CharacterDesc& character : m_characters.characters)
        if (character.id == id) {
            EnterWorld(character);
            return;
        }
}

PropertyCollection* StartupCharacterEntry::GetProperties()
{
    // The screen manager keeps the front end's properties beside its screens.
    UIScreenManager* screens = GetUIScreenManager();
    return screens != nullptr ? screens->GetProperties() : nullptr;
}

void StartupCharacterEntry::AddCharacter(const FrontEndCharacter& character)
{
    CharacterDesc entry;
    entry.id = character.id;
    entry.name = RefWString(character.name.c_str());
    m_characters.characters.push_back(entry);
}

void StartupCharacterEntry::UpdateCharacter(const CharacterDesc& character)
{
    // The record replaces the listed one in its place; the others keep theirs.
    NoticeCharacterSet updated;
    bool found = false;
    for (const CharacterDesc& listed : m_characters.characters) {
        const bool same = listed.id == character.id;
        found = found || same;
        updated.characters.push_back(same ? character : listed);
    }
    if (found) m_characters = updated;
}

ResourcePreloader* StartupCharacterEntry::CreateResourcePreloader()
{
    // The screen manager keeps the load screen's trackers: a screen only borrows its own.
    UIScreenManager* screens = GetUIScreenManager();
    if (screens == nullptr) return nullptr;
    ResourcePreloader* tracker = screens->CreateLoadTracker();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "UIScreenManager: load tracker %u made for the load screen\n",
                     static_cast<unsigned>(screens->GetLoadTrackerCount()));
    return tracker;
}

double StartupCharacterEntry::Now()
{
    Clock* clock = Clock::Get();
    return clock != nullptr ? clock->GetTimerTime() : 0.0;
}

void StartupCharacterEntry::RequestQuit()
{
    Device_WIN32::RequestQuit();
}

RefWString StartupCharacterEntry::GetServerText()
{
    Client* client = Client::Get();
    return client != nullptr ? RefWString::FromAnsi(client->GetHost()->CStr()) : RefWString();
}

std::uint32_t StartupCharacterEntry::GetPort()
{
    Client* client = Client::Get();
    return client != nullptr && client->GetServerPort() > 0 ? static_cast<std::uint32_t>(client->GetServerPort()) : 0;
}

void StartupCharacterEntry::EnterWorld(const CharacterDesc& character)
{
    // Once per process, as a player who named a character at start-up would expect. The request
    // itself goes with the in-game root, which takes the pending character as it is made.
    if (m_requested != kInvalidEntityInstanceID) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StartupCharacterEntry: entering the world as \"%ls\" (0x%016llX)\n", character.name.CStr(),
                     static_cast<unsigned long long>(character.id));
    m_requested = character.id;
    m_worldEntry->ShowLoadProgress();
}
