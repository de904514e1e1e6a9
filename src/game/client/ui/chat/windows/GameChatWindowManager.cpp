/*
 * Creates, restores, saves and closes the game's chat windows, and routes key actions, notices and
 * reports to them. Each window in m_windows has a WindowHandler in m_handlers, and both lists must
 * change together, since handlers refer to their windows. The chat code reaches this class through
 * a WindowsLink, installed by the constructor, which counts the tabs and forwards the other calls
 * to the live instance. OnSessionStart subscribes to the local player's notices and then restores
 * the saved windows; the notice handlers near the end pass their data on to the methods above
 * them.
 */
#include "game/client/ui/chat/windows/GameChatWindowManager.h"

#include "shell/web/SupportTicketService.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/ports/PortOverrides.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/chat/ChatTextFormatter.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatTabSet.h"
#include "game/client/ui/chat/ChatWindow.h"
#include "game/client/ui/chat/ChatWindowLayout.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

constexpr std::uint32_t kLayoutMapSelector = 4, kTableMapSelector = 15, kArtKey = 0x1000000C;
constexpr PropertyID kCategoryList = 0x10000151, kRangeList = 0x100008B4, kSpecialTabsOption = 0x100006BF,
                     kArtNumber = 0x100010AC, kPlayerMarksList = 0x1000276B, kReportsOpen = 0x10001CB1;
constexpr std::uint32_t kDefaultCategoryTable = 0x10000023, kDefaultCategoryToken = 0xCAD15BE;
constexpr std::int32_t kAlertMessage = 0x100002C8;
constexpr std::uint32_t kTextClass = 16;

// Set by the constructor and cleared by the destructor. WindowsLink asks for it on each call
// instead of keeping a pointer, since the link can be called while no manager lives.
GameChatWindowManager* g_instance = nullptr;

// An empty function means the real game time is used. As a function-local static it is built on
// first use.
std::function<double()>& GameSecondsClock()
{
    static std::function<double()> clock;
    return clock;
}

// Without a replacement clock or a GameTime the time is 0.
double GameSecondsNow()
{
    if (GameSecondsClock()) return GameSecondsClock()();
    GameTime* time = GameTime::Get();
    return time != nullptr ? time->GetGameSeconds() : 0.0;
}

std::u16string Rendered(const StringInfo& text)
{
    const RefWString rendered = text.GetText(false);
    return std::u16string(rendered.CStr(), rendered.Length());
}

// False for a null player, a missing property or one that is not a Bool. Callers can so tell an
// option that cannot be read from one stored as false.
bool ReadPlayerBool(WorldEntity* player, PropertyID id, bool& out)
{
    PropertyValue value;
    return player != nullptr && EntityProperties::InqWithClassFallback(player, id, value) &&
           value.GetType() == PropertyType::Bool && value.GetBool(out);
}

} // namespace

// What the manager asks of one chat window.
class GameChatWindowManager::WindowHandler final : public ChatWindowHandler {
public:
    // Keeps a reference only, so the handler has to leave m_handlers before its window goes away.
    explicit WindowHandler(ChatWindow& window) : m_window(window) {}
    void Show(bool) override {}
    bool IsShown() const override { return m_window.IsVisible(); }
    bool HasFocus() const override
    {
        UIInputRouter* router = GetUIInputRouter();
        // Focus here means that the input router's active window is this one, whichever element
        // inside it has the keyboard.
        return router != nullptr && router->GetActiveWindow() == &m_window;
    }
    // The action number plays no part: a primary window accepts everything and other windows
    // nothing. The notice handlers rely on this when they search with action 0.
    bool AcceptsAction(std::uint32_t) const override { return m_window.IsPrimary(); }
    void DoAction(std::uint32_t action) override { m_window.HandleCommand(action); }
    void InsertFormattedText(const StringInfo& text) override { m_window.AppendToInput(text); }
    // The text becomes the window's input, which takes the keyboard for the player to go on.
    void SetInputText(const StringInfo& text) override { m_window.SetInputText(text); }
    ChatWindow& Window() const { return m_window; }

private:
    ChatWindow& m_window;
};

// The manager the chat windows reach: the tab limit counted here, the rest passed to the live
// manager (nothing while none lives).
class GameChatWindowManager::WindowsLink final : public chatui::ChatWindowManager {
public:
    // Starts from the tabs counted before the link was installed, so the limit also covers tabs
    // that already exist.
    explicit WindowsLink(int tabs) : m_count(tabs) {}
    int TabCount() const { return m_count; }
    bool CanAddTab() const override { return m_count < chatui::kChatTabLimit; }
    void ChangeTabCount(int delta) override { m_count += delta; }
    void CloseChatWindow(chatui::ChatTabSet& set) override
    {
        GameChatWindowManager* manager = GameChatWindowManager::Get();
        if (manager == nullptr) return;
        // CloseWindow reorders and shortens the manager's list, so the loop has to end at the
        // match.
        for (ChatWindow* window : manager->GetWindows())
            if (window->GetTabs() == &set) {
                manager->CloseWindow(window);
                return;
            }
    }
    void SaveLayout() override
    {
        if (GameChatWindowManager* manager = GameChatWindowManager::Get()) manager->SaveWindows();
    }
    void SetReplyTarget(std::uint64_t channel, const std::u16string& name) override
    {
        if (GameChatWindowManager* manager = GameChatWindowManager::Get()) manager->SetReplyTarget(channel, name);
    }
    bool CollectNames(std::vector<std::u16string>& names) override
    {
        GameChatWindowManager* manager = GameChatWindowManager::Get();
        std::unordered_map<std::u16string, std::uint32_t> table;
        if (manager == nullptr || !manager->GetPlayerNameTable(table)) return false;
        // The names are appended in the table's hash order, which is not sorted; what names
        // already holds stays.
        for (const auto& [name, id] : table)
            names.push_back(name);
        return true;
    }
    void FocusPrimaryInput() override
    {
        if (GameChatWindowManager* manager = GameChatWindowManager::Get()) manager->FocusInputWindows();
    }
    chatui::ChatTabSet* OpenChatWindow() override
    {
        GameChatWindowManager* manager = GameChatWindowManager::Get();
        // Id 0 asks for the first free element id. The result is null when no id is left or the
        // creation fails.
        ChatWindow* window = manager != nullptr ? manager->CreateWindow(0) : nullptr;
        return window != nullptr ? window->GetTabs() : nullptr;
    }

private:
    int m_count;
};

GameChatWindowManager* GameChatWindowManager::Get() { return g_instance; }

namespace {

PortInstalled InstalledChatWindowManager()
{
    const chatui::ChatWindowManager* installed = chatui::ChatWindowManager::Get();
    if (installed == nullptr) return PortInstalled::Missing;
    return WhichIsInstalledWithStandIn<GameChatWindowManager::WindowsLink, chatui::CountingChatWindowManager>(
        *installed);
}

} // namespace

PortState GameChatWindowManager::InstalledManagerState()
{
    return InstalledChatWindowManager() == PortInstalled::Missing ? PortState::StandIn : PortState::Real;
}

PortMethods GameChatWindowManager::InstalledManagerMethods()
{
    using Port = chatui::ChatWindowManager;
    return MethodsByInstalled(InstalledChatWindowManager(), {
                                                                QORIN_PORT_METHOD(WindowsLink, Port, CanAddTab),
                                                                QORIN_PORT_METHOD(WindowsLink, Port, ChangeTabCount),
                                                                QORIN_PORT_METHOD(WindowsLink, Port, CloseChatWindow),
                                                                QORIN_PORT_METHOD(WindowsLink, Port, SaveLayout),
                                                                QORIN_PORT_METHOD(WindowsLink, Port, SetReplyTarget),
                                                                QORIN_PORT_METHOD(WindowsLink, Port, CollectNames),
                                                                QORIN_PORT_METHOD(WindowsLink, Port, FocusPrimaryInput),
                                                                QORIN_PORT_METHOD(WindowsLink, Port, OpenChatWindow),
                                                            });
}

// The clock stays in use for later managers as well, until it is replaced; an empty function
// brings the game time back.
void GameChatWindowManager::SetClockForTesting(std::function<double()> clock) { GameSecondsClock() = std::move(clock); }

// m_ports refers either to the caller's ports, which must outlive the manager, or to the owned
// set. m_ownPorts therefore has to be initialised before m_ports, and members are initialised in
// the order of their declaration.
GameChatWindowManager::GameChatWindowManager(UIMessageHandlerBase* host, PlayerReportPorts* reportPorts)
    : UIMessageHandler(host), m_ownPorts(reportPorts == nullptr ? std::make_unique<GamePlayerReportPorts>() : nullptr),
      m_ports(reportPorts != nullptr ? *reportPorts : *m_ownPorts)
{
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kActionPressed);
        manager->AddUpdateRequest(this, kActionReleased);
        // Remembered so that the destructor takes back only requests that were made.
        m_updatesRequested = true;
    }
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_1000012B, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_1000002F, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000094, this);
    g_instance = this;
    // The windows keep counting their tabs through the link (the count so far carries over).
    int tabs = 0;
    // Read before Install replaces the manager. The destructor uses it to decide whether to put a
    // counting manager back or leave none.
    m_replacedManager = chatui::ChatWindowManager::Get() != nullptr;
    if (const auto* counting = dynamic_cast<const chatui::CountingChatWindowManager*>(chatui::ChatWindowManager::Get()))
        tabs = counting->TabCount();
    auto link = std::make_unique<WindowsLink>(tabs);
    // Ownership goes to Install on the next line; the plain pointer is kept for the destructor,
    // which needs the tab count.
    m_link = link.get();
    chatui::ChatWindowManager::Install(std::move(link));
    LoadTables();
}

GameChatWindowManager::~GameChatWindowManager()
{
    if (m_updatesRequested)
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->RemoveUpdateRequest(this, kActionPressed);
            manager->RemoveUpdateRequest(this, kActionReleased);
        }
    // The handlers go first, because they refer to the windows handed to NotifyHost below.
    m_current = nullptr;
    m_handlers.clear();
    for (ChatWindow* window : m_windows) {
        UIElement* element = window;
        NotifyHost(element);
    }
    m_windows.clear();
    DetachAll();
    ChatTextFormatter::Release();
    // A newer manager may have taken the place already, and its registration must stay.
    if (g_instance == this) g_instance = nullptr;
    // The windows that outlive the manager count their tabs as before it came.
    if (m_link != nullptr && chatui::ChatWindowManager::Get() == m_link) {
        std::unique_ptr<chatui::CountingChatWindowManager> counting;
        if (m_replacedManager) {
            counting = std::make_unique<chatui::CountingChatWindowManager>(chatui::kChatTabLimit);
            // The link's whole count is passed on as one change: with 5 open tabs the new counter
            // is raised by 5.
            counting->ChangeTabCount(m_link->TabCount());
        }
        // Installs null when there was no manager before this one.
        chatui::ChatWindowManager::Install(std::move(counting));
    }
}

// Either table may be missing from the data, and its member then stays as it was. Categories are
// replaced as a whole, while the ranges are added to those already loaded.
void GameChatWindowManager::LoadTables()
{
    StringInfo defaultCategory;
    defaultCategory.SetTokenAndTable(kDefaultCategoryToken, kDefaultCategoryTable);
    m_defaultCategory = Rendered(defaultCategory);
    PropertyValue list;
    if (DBPropertiesRef categories(kWindowLayoutKey, kTableMapSelector); categories && categories.Inq(kCategoryList, list))
        m_categories = ReadChatCategories(list);
    if (DBPropertiesRef ranges(kArtKey, kTableMapSelector); ranges && ranges.Inq(kRangeList, list)) m_ranges.Load(list);
}

// Null for a window this manager does not hold.
ChatWindowHandler* GameChatWindowManager::HandlerOf(const ChatWindow* window) const
{
    for (const auto& handler : m_handlers)
        if (&handler->Window() == window) return handler.get();
    return nullptr;
}

// Finds m_current among the handlers to get from the handler to its window; null while no window
// is current.
ChatWindow* GameChatWindowManager::GetCurrentChatWindow() const
{
    for (const auto& handler : m_handlers)
        if (handler.get() == m_current) return &handler->Window();
    return nullptr;
}

// --- Windows -------------------------------------------------------------------------------

ChatWindow* GameChatWindowManager::CreateWindow(std::uint32_t elementId)
{
    // An elementId of 0 takes the first free id. Any other id must be free, so a window that is
    // already open is not created twice.
    const std::uint32_t id = m_ids.Take(elementId);
    if (id == 0) return nullptr;
    UIElement* element = QueryHost(kWindowLayoutKey, id);
    auto* window = dynamic_cast<ChatWindow*>(element);
    if (window == nullptr) {
        // The host may return an element that is not a ChatWindow; it is given back before the id
        // is.
        if (element != nullptr) NotifyHost(element);
        // The id goes back where it was: a failed creation must not use it up.
        m_ids.Untake(id);
        return nullptr;
    }
    // A window made while the chat is hidden starts hidden and appears with the next SetState.
    window->SetVisible(IsShown());
    window->SetRoutedByManager(true);
    m_windows.push_back(window);
    m_handlers.push_back(std::make_unique<WindowHandler>(*window));
    return window;
}

void GameChatWindowManager::CloseWindow(ChatWindow* window)
{
    const auto it = std::find(m_windows.begin(), m_windows.end(), window);
    // A window that is not in the list is ignored, so a second close does not give the id back
    // again.
    if (window == nullptr || it == m_windows.end()) return;
    // The id is read before the window is handed to NotifyHost at the end.
    m_ids.GiveBack(window->GetElementID());
    *it = m_windows.back();
    // The last window fills the gap, so the order is not kept: closing a in a, b, c leaves c, b.
    // SaveWindows writes its records in that order.
    m_windows.pop_back();
    for (auto h = m_handlers.begin(); h != m_handlers.end(); ++h) {
        if (&(*h)->Window() != window) continue;
        // Cleared before the handler is destroyed, as RouteAction passes m_current on to be
        // called.
        if (m_current == h->get()) m_current = nullptr;
        *h = std::move(m_handlers.back());
        m_handlers.pop_back();
        break;
    }
    // Comes last, when neither list refers to the window any more.
    UIElement* element = window;
    NotifyHost(element);
}

// Writes one record for each window into the property that RestoreWindows reads. False only when
// there is no local player.
bool GameChatWindowManager::SaveWindows()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    PropertyValue list(chatui::kSavedChatLayout);
    for (ChatWindow* window : m_windows) {
        std::int32_t index = -1;
        // A window without an index is saved with -1.
        if (!window->GetIntProperty(ChatWindow::kWindowIndex, index)) index = -1;
        PropertyValue record;
        if (window->GetTabs() != nullptr && window->GetTabs()->SaveLayout(index, record)) list.Append(record);
    }
    // Sent even when the list is empty, so that a state without windows can be saved too.
    RequestEntityPropertyChange(player, list);
    return true;
}

void GameChatWindowManager::FocusInputWindows()
{
    for (ChatWindow* window : m_windows)
        if (window->IsPrimary()) window->FocusInput();
}

// Every window is offered the target. The count of primary windows serves the log line alone.
void GameChatWindowManager::SetReplyTarget(std::uint64_t channel, const std::u16string& name)
{
    int primaries = 0;
    for (ChatWindow* window : m_windows) {
        window->TakeReplyTarget(channel, name);
        if (window->IsPrimary()) ++primaries;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Chat windows: the reply target %s on channel 0x%llX reached %d primary window%s\n",
                     name.empty() ? "(no one)" : chatui::ChatLogLineText(name).c_str(),
                     static_cast<unsigned long long>(channel), primaries, primaries == 1 ? "" : "s");
}

// Only the first primary window gets the text. The entity is just checked for 0 and is not passed
// on.
bool GameChatWindowManager::DeliverToInputWindow(std::uint64_t entity, const StringInfo& text)
{
    if (entity == 0) return false;
    for (ChatWindow* window : m_windows)
        if (window->IsPrimary()) return window->AppendToInput(text);
    return false;
}

// Finds the layout element whose window index property equals windowNumber. The first match ends
// the walk, and elements without the property are passed over. The result is 0 when nothing
// matches, which CreateWindow takes as a request for any free id.
std::uint32_t GameChatWindowManager::GetWindowElementId(std::int32_t windowNumber) const
{
    DBObject* object = GetMappedDBObject(kWindowLayoutKey, kLayoutMapSelector, LayoutDesc::kDataType);
    auto* layout = dynamic_cast<LayoutDesc*>(object);
    std::uint32_t found = 0;
    if (layout != nullptr) {
        for (auto it = layout->elements.Begin(); it != layout->elements.End() && found == 0; ++it) {
            const ElementDesc* desc = it.GetNode()->value;
            std::int32_t number = 0;
            if (desc != nullptr && desc->properties.GetInt(ChatWindow::kWindowIndex, number) && number == windowNumber)
                found = desc->elementId;
        }
    }
    // Released through object rather than layout, so an object of another type is released too.
    // This has to follow the walk, which still reads the layout.
    if (object != nullptr) object->Release();
    return found;
}

// --- The session -----------------------------------------------------------------------------

void GameChatWindowManager::OnSessionStart()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A repeated start for the same player stops here; going on would subscribe and restore the
    // windows a second time. RecvNotice_0000001F resets the stored id.
    if (player == nullptr || player->instanceID == m_sessionPlayer) return;
    m_sessionPlayer = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    // These subscriptions are tied to the player entity as their source, and RecvNotice_0000001F
    // ends them with StopListening on that same source.
    ECM_Game32::SubscribeToSource(source, ECM_Game32::kId_100001AA, this);
    ECM_Game32::SubscribeToSource(source, ECM_Game32::kId_10000177, this);
    ECM_Game32::SubscribeToSource(source, ECM_Game32::kId_100001FA, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000B8, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game32::SubscribeToSource(source, ECM_Game32::kId_100001D5, this);
    SupportTicketService* tickets = m_ports.GetTicketService();
    // Reports need a ticket service that exists and is available. Only then is the report notice
    // subscribed to and the player's property set.
    m_reportsOpen = tickets != nullptr && tickets->IsAvailable();
    if (m_reportsOpen) {
        ECM_Game32::SubscribeToSource(source, ECM_Game32::kId_100003D2, this);
        SetBoolProperty(player, kReportsOpen, true, 0);
    }
    // Nothing the previous character's chat text set up carries over.
    ChatTextFormatter::Reset();
    InvokeEntityScript_01D6_0016(player);
    const int restored = RestoreWindows();
    // The level the name filter's checks take (the game UI's mode word).
    const auto level = static_cast<std::uint32_t>(GetGameUIMode());
    ChatTextFormatter::SetFilterLevel(level);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat windows: %d restored, %d placed as saved; chat text at name-filter level %u%s\n",
                     restored, m_placedWindows, level, m_reportsOpen ? "; player reports open" : "");
}

// Returns how many windows were created. m_placedWindows separately counts those that also got
// their saved position, so it can be lower.
int GameChatWindowManager::RestoreWindows()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    PropertyValue layout;
    // The result is not needed: if nothing was found, the type check below ends the restore with 0
    // windows.
    EntityProperties::InqWithClassFallback(player, chatui::kSavedChatLayout, layout);
    std::uint32_t count = 0;
    m_placedWindows = 0;
    if (layout.GetType() != PropertyType::Array || !layout.GetArraySize(count)) return 0;
    // The windows' saved geometry lives in the player's options profile.
    GameplayOptionsProfile profile;
    // If the profile cannot be read, the windows are still created and filled, just without their
    // saved placement.
    const bool placed = InvokeEntityScript_0176_0001(player, profile);
    UIElementManager* elements = GetUIElementManager();
    int restored = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record;
        if (!layout.GetArrayElement(i, record)) continue;
        const PropertyCollection* members = record.GetSubCollection();
        if (members == nullptr) continue;
        std::int32_t number = -1;
        if (!members->GetInt(chatui::kChatWindowIndex, number)) number = -1;
        // A number that no layout element carries gives id 0, so the window gets the first free
        // id. If the id is already in use, CreateWindow returns null and the record is skipped.
        ChatWindow* window = CreateWindow(GetWindowElementId(number));
        if (window == nullptr) continue;
        ++restored;
        window->RestoreLayout();
        // With several primary windows the last one restored becomes current.
        if (window->IsPrimary()) m_current = HandlerOf(window);
        if (!placed || elements == nullptr) continue;
        SavedRect saved;
        // Looked up separately so that only windows with a stored rectangle count as placed.
        // RestorePlacementOf is called for the others too.
        const bool stored = window->GetLayout() != nullptr &&
                            profile.layout.GetRect(window->GetLayout()->GetDID(), window->GetElementID(), saved);
        if (!elements->GetWindowing().RestorePlacementOf(window, profile.layout) || !stored) continue;
        ++m_placedWindows;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat windows: window 0x%08X placed as saved at (%d, %d)\n",
                         window->GetElementID(), window->GetScreenX(), window->GetScreenY());
    }
    return restored;
}

// --- Actions ----------------------------------------------------------------------------------

void GameChatWindowManager::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // While the manager is hidden, key actions are dropped before any window is searched.
    if (!IsShown()) return;
    if (kind == kActionReleased) RouteAction(static_cast<std::uint32_t>(argument), false);
    else if (kind == kActionPressed) RouteAction(static_cast<std::uint32_t>(argument), true);
}

void GameChatWindowManager::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Asks for the state after the base class has handled the change, so the windows follow what
    // IsShown reports rather than the argument.
    const bool active = IsShown();
    for (ChatWindow* window : m_windows)
        window->SetVisible(active);
}

void GameChatWindowManager::RouteAction(std::uint32_t action, bool pressed)
{
    // A key that belongs to the text being typed.
    if (UIInputRouter* router = GetUIInputRouter()) {
        UIElement* focus = router->GetFocusElement();
        bool typing = false;
        // The key is kept from the chat only when the focused element is of the text class and its
        // property 0x2F7 is set and true. This goes for presses and releases alike.
        if (focus != nullptr && focus->IsA(kTextClass) != nullptr && focus->GetBoolProperty(0x2F7, typing) && typing)
            return;
    }
    bool force = false;
    if (!DecideChatActionForce(action, pressed, force)) return;
    // The search takes plain base pointers, while m_handlers owns the derived objects, so a list
    // is built for each call.
    std::vector<ChatWindowHandler*> handlers;
    for (const auto& handler : m_handlers)
        handlers.push_back(handler.get());
    // For a pressed 0xA2, force is true and the search may also return a hidden primary window.
    // For other presses it has to be a shown one, and without one the action is dropped.
    if (ChatWindowHandler* handler = FindChatActionHandler(handlers, m_current, action, force)) handler->DoAction(action);
}

void GameChatWindowManager::DeliverSpecialMessage(std::uint64_t entity, const StringInfo& text)
{
    if (entity == 0 || text.IsEmpty()) return;
    bool special = false;
    // If the option cannot be read, the message is dropped. A stored false does not block it: the
    // next line then opens the tabs for it.
    if (!ReadPlayerBool(GetLocalPlayerEntity(), kSpecialTabsOption, special)) return;
    if (!special) SetSpecialTabs(true);
    int reached = 0;
    for (ChatWindow* window : m_windows)
        if (window->HasSpecialTab()) reached += window->DeliverToSpecialTabs(entity, text) > 0 ? 1 : 0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat windows: a special message reached %d window%s\n",
                     reached, reached == 1 ? "" : "s");
}

void GameChatWindowManager::SetSpecialTabs(bool on)
{
    m_specialTabs = on;
    for (ChatWindow* window : m_windows) {
        // The HasSpecialTab check makes repeated calls harmless, as a window never gets a second
        // tab this way.
        if (on && window->IsPrimary() && !window->HasSpecialTab()) window->AddSpecialTab();
        else if (!on && window->HasSpecialTab()) window->CloseTellsTab();
    }
}

void GameChatWindowManager::RefreshEntityMarks()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Cleared before the read, so a player without the list ends up with no marks instead of the
    // old ones. Without a player the old marks stay.
    m_marks.clear();
    PropertyValue list;
    if (EntityProperties::Inq(player, kPlayerMarksList, list)) m_marks = ReadChatEntityMarks(list);
}

void GameChatWindowManager::AlertOnEntityMessage(std::uint64_t entity)
{
    // Without a local player the invalid id goes into the flag test below.
    InstanceID own = kInvalidEntityInstanceID;
    if (WorldEntity* player = GetLocalPlayerEntity()) own = player->instanceID;
    if (!IsKind2InstanceID(entity) || !InstanceIDHasFlag1(entity) || InstanceIDHasFlag1(own)) return;
    const double now = GameSecondsNow();
    if (now - m_lastAlertTime > kAlertInterval) InvokeScript_010C_0001(kAlertMessage);
    // The time is stored for every message that passes the test above, not just for those that
    // alert. The alert therefore needs a pause longer than kAlertInterval: messages 4 seconds
    // apart under a longer interval alert only once.
    m_lastAlertTime = now;
}

// Adds the current window's text lines to the report. Null is passed when no window is current,
// which differs from an empty list for a window without lines.
bool GameChatWindowManager::SubmitReport(std::int32_t kind, const std::u16string& name)
{
    std::vector<std::u16string> lines;
    const ChatWindow* current = GetCurrentChatWindow();
    if (current != nullptr)
        for (const chatui::ChatPaneLine& line : current->GetTextLines())
            lines.push_back(line.text);
    return SubmitPlayerReport(m_ports, kind, name, current != nullptr ? &lines : nullptr);
}

bool GameChatWindowManager::GetPlayerNameTable(std::unordered_map<std::u16string, std::uint32_t>& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    // The table is rebuilt from the player's data on each call, so entries that no longer exist
    // drop out.
    m_playerNames.clear();
    WordKeySet ids;
    // If the script returns false the table is simply empty, and the method still reports success.
    if (InvokeEntityScript_012A_0001(player, ids)) {
        for (auto it = ids.Begin(); it != ids.End(); ++it) {
            StringInfo text;
            std::int32_t data = 0;
            if (!InvokeScript_012A_0002(static_cast<std::int32_t>(it.GetNode()->key), text, data)) continue;
            const std::u16string shown = Rendered(text);
            // When two ids render to the same name, the one visited later wins.
            if (!shown.empty()) m_playerNames[shown] = static_cast<std::uint32_t>(data);
        }
    }
    // The caller may pass m_playerNames itself, and then there is nothing to copy.
    if (&out != &m_playerNames) out = m_playerNames;
    return true;
}

// --- Notices ------------------------------------------------------------------------------------

void GameChatWindowManager::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && source == AsNoticeEntity(player)) {
        StopListening(source);
        // Zeroed so that the next OnSessionStart runs in full, even if the same player comes back.
        m_sessionPlayer = 0;
    }
}

void GameChatWindowManager::RecvNotice_1000002F(std::uint64_t entity, NoticeObject* text)
{
    // The cast is not checked, so this notice has to carry a StringInfo.
    if (text != nullptr) DeliverSpecialMessage(entity, *static_cast<const StringInfo*>(text));
}

void GameChatWindowManager::RecvNotice_1000012B()
{
    bool on = false;
    // If the option cannot be read, the tabs stay as they are.
    if (ReadPlayerBool(GetLocalPlayerEntity(), kSpecialTabsOption, on)) SetSpecialTabs(on);
}

void GameChatWindowManager::RecvNotice_10000094()
{
    PropertyValue value;
    std::int32_t number = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !EntityProperties::Inq(player, kArtNumber, value) || value.GetType() != PropertyType::Int ||
        !value.GetInt(number))
        return;
    const std::uint32_t art = m_ranges.Lookup(number);
    // A number outside every loaded range leaves the current backdrops in place.
    if (art == 0) return;
    for (ChatWindow* window : m_windows)
        window->SetBackdrop(art);
}

void GameChatWindowManager::RecvNotice_100001AA(Entity*, NoticeObject* text)
{
    std::vector<ChatWindowHandler*> handlers;
    for (const auto& handler : m_handlers)
        handlers.push_back(handler.get());
    // Action 0 is only a filler, since the handlers look at whether their window is primary. With
    // force set, a hidden primary window can be found too.
    ChatWindowHandler* handler = FindChatActionHandler(handlers, m_current, 0, true);
    if (handler != nullptr && text != nullptr) handler->InsertFormattedText(*static_cast<const StringInfo*>(text));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat windows: a tell request %s\n",
                     handler != nullptr && text != nullptr ? "joined the input line" : "found no input window");
}

void GameChatWindowManager::RecvNotice_10000177(Entity*)
{
    std::vector<ChatWindowHandler*> handlers;
    for (const auto& handler : m_handlers)
        handlers.push_back(handler.get());
    // The notice carries no text here: the input line is emptied.
    if (ChatWindowHandler* handler = FindChatActionHandler(handlers, m_current, 0, true)) handler->SetInputText(StringInfo());
}

void GameChatWindowManager::RecvNotice_100001D5(Entity*, std::uint64_t entity, NoticeObject*, NoticeObject*)
{
    // Only the entity id matters here; the notice's other objects are not used.
    AlertOnEntityMessage(entity);
}

void GameChatWindowManager::RecvNotice_100003D2(Entity*, std::int32_t kind, NoticeObject* name)
{
    // A notice without a name sends no report.
    if (name == nullptr) return;
    SubmitReport(kind, Rendered(*static_cast<const StringInfo*>(name)));
}
