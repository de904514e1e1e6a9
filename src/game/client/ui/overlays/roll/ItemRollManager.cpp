/*
 * Routes roll notices to windows: item rolls to one window per source entity, game rolls to a
 * single default window that a key also toggles. Windows are made on first use, numbered in order
 * of creation and cascaded by that number. A closed source window moves from m_windows to
 * m_closing and is destroyed on a later update request. The manager's own shown state is
 * recomputed from its windows whenever one of them changes.
 */
#include "game/client/ui/overlays/roll/ItemRollManager.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/overlays/roll/ItemRollScripts.h"

ItemRollManager::ItemRollManager(UIMessageHandlerBase* host, std::uint32_t seed) : UIMessageHandler(host), m_random(seed)
{
    // Asked by Escape whether it is open: only while one of its windows shows.
    StoreShown(false);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
    m_watchedProperty = ItemRollScripts::Get().WatchedProperty(kGameRollKey);
    // Property 0 means there is nothing to watch; the destructor makes the same test before it
    // removes the listener.
    if (m_watchedProperty != 0) WorldProperties::AddListener(m_watchedProperty, this);
    const bool hearsRolls = SubscribeTradeRole(TradeNoticeRole::ItemRoll);
    const bool hearsGameRolls = SubscribeTradeRole(TradeNoticeRole::GameRoll);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item rolls: manager ready, %s, %s\n",
                     m_watchedProperty != 0 ? "watching the game roll property" : "no game roll property",
                     hearsRolls && hearsGameRolls ? "hearing both roll notices"
                     : hearsRolls || hearsGameRolls ? "hearing one roll notice" : "no roll notice");
}

ItemRollManager::~ItemRollManager()
{
    UnsubscribeTradeRole(TradeNoticeRole::ItemRoll);
    UnsubscribeTradeRole(TradeNoticeRole::GameRoll);
    if (m_watchedProperty != 0) WorldProperties::RemoveAllListeners(this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->RemoveUpdateRequest(this, kUpdateKind);
        manager->RemoveUpdateRequest(this, kCloseUpdate);
    }
    // Each window was given a reference to this manager, so they are destroyed here, while the
    // manager's members still exist.
    m_closing.clear();
    m_windows.clear();
    m_defaultWindow.reset();
}

// The distribution includes both ends, so a count of 3 gives 0, 1 or 2. A count of 0 must be
// caught first, as count - 1 would wrap to 4294967295; the 0 returned then is no valid index into
// an empty list.
std::uint32_t ItemRollManager::RandomIndex(std::uint32_t count)
{
    if (count == 0) return 0;
    return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(m_random);
}

void ItemRollManager::LoadRarities()
{
    if (m_raritiesLoaded) return;
    // Set before the loop, so a table without entries is not asked for again on every call.
    m_raritiesLoaded = true;
    for (const auto& [rarity, state] : ItemRollScripts::Get().RarityStates()) {
        // Should a rarity come twice, the map keeps its first state while the list takes both.
        m_rarities.emplace(rarity, state);
        m_states.push_back(state);
    }
}

// Callers get the live map. It is filled only once, so their changes last, but they do not reach
// the list of AllStates.
std::map<std::uint32_t, std::uint32_t>& ItemRollManager::RarityMap()
{
    LoadRarities();
    return m_rarities;
}

const std::vector<std::uint32_t>& ItemRollManager::AllStates()
{
    LoadRarities();
    return m_states;
}

std::unique_ptr<gmItemRollWindow> ItemRollManager::NewWindow()
{
    // The windows stand beside the manager under the root: the manager's own shown state only
    // tells whether one of them shows.
    auto window = std::make_unique<gmItemRollWindow>(GetHost(), *this);
    // Counted up before use, so the first window made has sequence 1 and already stands one
    // cascade step from its layout place, the second two steps.
    ++m_openCount;
    window->SetSequence(m_openCount);
    m_topSequence = std::max(m_topSequence, m_openCount);
    if (const UIElement* root = window->GetElement()) {
        const std::int32_t step = kCascade * static_cast<std::int32_t>(m_openCount);
        window->MoveTo(root->GetLayoutRect().left + step, root->GetLayoutRect().top + step);
    }
    return window;
}

gmItemRollWindow& ItemRollManager::WindowFor(InstanceID source)
{
    auto it = m_windows.find(source);
    // Looked up first, because the argument of emplace is evaluated even when the key exists: each
    // roll for a known source would otherwise build a spare window and raise the count.
    if (it == m_windows.end()) it = m_windows.emplace(source, NewWindow()).first;
    return *it->second;
}

gmItemRollWindow& ItemRollManager::DefaultWindow()
{
    if (!m_defaultWindow) m_defaultWindow = NewWindow();
    return *m_defaultWindow;
}

gmItemRollWindow* ItemRollManager::FindWindow(InstanceID source) const
{
    const auto it = m_windows.find(source);
    return it != m_windows.end() ? it->second.get() : nullptr;
}

void ItemRollManager::OnRoll(std::uint32_t kind, InstanceID source, DID rollId, const ItemRollEntry& result,
                             InstanceID resultItem, const std::vector<ItemRollEntry>& entries)
{
    WindowFor(source).Show(kind, source, rollId, result, resultItem, entries);
}

void ItemRollManager::RecvTradeNotice(TradeNoticeRole role, const TradeNoticeArguments& arguments)
{
    if (role == TradeNoticeRole::ItemRoll)
        OnRoll(arguments.kind, arguments.source, arguments.roll, arguments.result, arguments.resultItem,
               arguments.candidates);
    else if (role == TradeNoticeRole::GameRoll)
        OnGameRoll(arguments.kind, arguments.roll, arguments.result, arguments.resultItem, arguments.candidates);
}

// A game roll has no source entity, so it takes the default window and the invalid id; a new roll
// reuses that window.
void ItemRollManager::OnGameRoll(std::uint32_t kind, DID rollId, const ItemRollEntry& result, InstanceID resultItem,
                                 const std::vector<ItemRollEntry>& entries)
{
    DefaultWindow().Show(kind, kInvalidEntityInstanceID, rollId, result, resultItem, entries);
}

void ItemRollManager::OnUpdateRequest(std::uint32_t kind, std::uintptr_t code)
{
    if (kind == kCloseUpdate) {
        // The request is taken back on its first delivery, so one close does not lead to a call on
        // every update. One pass handles all windows waiting by then.
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kCloseUpdate);
        if (!m_closing.empty()) ProcessClosing();
        return;
    }
    // The kind, the code and the key itself must all agree before the window is toggled.
    if (kind != kUpdateKind || code != kToggleCode || !ItemRollScripts::Get().KeyFired(kToggleCode)) return;
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kHiddenElement), 0);
    gmItemRollWindow& window = DefaultWindow();
    if (window.IsShown()) window.SetState(false);
    else window.Reset();
    // IsShown is read after the toggle, so the log gives the outcome.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item rolls: the game-roll window %s\n",
                     window.IsShown() ? "shown with its choices" : "hidden");
}

// Should Close report back through OnWindowClosed, the window is no longer in m_windows, so
// nothing is added to m_closing while the loop runs over it.
void ItemRollManager::ProcessClosing()
{
    for (auto& window : m_closing) window->Close();
    m_closing.clear();
}

void ItemRollManager::OnWindowClosed(gmItemRollWindow& window)
{
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->second.get() != &window) continue;
        // Moved rather than destroyed, as the window is still used below for its sequence. The
        // default window is not in this map, so it is never queued and stays for reuse.
        m_closing.push_back(std::move(it->second));
        m_windows.erase(it);
        if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kCloseUpdate);
        break;
    }
    // Only the loss of the top window calls for a new maximum, and the closed one has already left
    // the map. With source windows 2, 4 and 5 and a top of 5, closing 5 gives 4, while closing 2
    // changes nothing.
    if (window.GetSequence() != m_topSequence) return;
    m_topSequence = 0;
    for (const auto& [source, open] : m_windows) m_topSequence = std::max(m_topSequence, open->GetSequence());
}

bool ItemRollManager::AnyWindowShown() const
{
    if (m_defaultWindow && m_defaultWindow->IsShown()) return true;
    for (const auto& [source, window] : m_windows)
        if (window->IsShown()) return true;
    return false;
}

// One window hiding says nothing of the others, so all are asked again. Windows waiting in
// m_closing do not count.
void ItemRollManager::OnWindowStateChanged()
{
    StoreShown(AnyWindowShown());
}

void ItemRollManager::OnWatchedProperty(PropertyID property)
{
    // The test for 0 keeps an empty notice from matching when no property is watched. While the
    // script still allows game rolls the window stays as it is.
    if (property == 0 || property != m_watchedProperty || ItemRollScripts::Get().Allows(kGameRollKey)) return;
    if (m_defaultWindow && m_defaultWindow->IsShown()) m_defaultWindow->SetState(false);
}

void ItemRollManager::OnSourceRemoved(InstanceID source)
{
    // A source whose window is still held keeps its pending entry. A window already moved to
    // m_closing is not found here, so its source counts as having none.
    if (FindWindow(source) == nullptr) ItemRollScripts::Get().ReleasePending(source);
}
