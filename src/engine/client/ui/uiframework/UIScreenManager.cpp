/*
 * Switches the user interface from one screen to the next and keeps the values of two session
 * notices. RequestScreen stores a key, and perhaps a message, and enlists the manager for frame
 * updates; OnUpdateRequest then calls SwitchPendingScreen, which finds the factory, deletes the
 * old screen, builds the new one and sends ScreenChanged. The notice handlers change the store
 * first and report its table afterwards. The free functions that request or show a screen or fetch
 * the store go through one global pointer, and do nothing or answer null without a manager.
 */
#include "engine/client/ui/uiframework/UIScreenManager.h"

#include <new>

#include "engine/client/datfile/ResourcePreloader.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"

namespace {

UIScreenManager* g_screenManager = nullptr;

// A local static is built at the first call, so a factory can be registered from another file's
// static initialiser whatever the initialisation order.
std::unordered_map<std::uint32_t, UIScreenFactory>& Factories()
{
    static std::unordered_map<std::uint32_t, UIScreenFactory> factories;
    return factories;
}

std::uint64_t KeyOf(std::uint32_t high, std::uint32_t low)
{
    // The high word fills the upper 32 bits: high 1 and low 2 give 0x0000000100000002.
    return (std::uint64_t{high} << 32) | low;
}

} // namespace

// ---------------------------------------------------------------- notice store

bool UINoticeStore::RemoveEntry(std::uint32_t high, std::uint32_t low, std::int32_t third)
{
    if (third < 0) return false;
    // True means the notice was valid, not that the entry existed: an absent key erases nothing
    // and is still reported as a change.
    m_table.erase(KeyOf(high, low));
    return true;
}

void UINoticeStore::ReplaceTable(Table table)
{
    m_table = std::move(table);
    m_received = true;
}

bool UINoticeStore::Lookup(std::int32_t key, RefString& out) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end()) return false;
    out = it->second;
    return true;
}

void UINoticeStore::Set(std::int32_t key, const RefString& value)
{
    m_values[key] = value;
}

void UINoticeStore::Clear()
{
    m_values.clear();
}

// ---------------------------------------------------------------- manager

UIScreenManager::UIScreenManager() : m_properties(new (std::nothrow) PropertyCollection())
{
    g_screenManager = this;
}

UIScreenManager::~UIScreenManager()
{
    // The global goes first, so code run by the dying screen finds no manager through the free
    // functions.
    if (g_screenManager == this) g_screenManager = nullptr;
    if (m_screen != nullptr) {
        m_screen->SetState(false);
        delete m_screen;
        m_screen = nullptr;
    }
    m_store.Clear();
    if (m_requested)
        if (UIElementManager* manager = GetUIElementManager())
            manager->RemoveUpdateRequest(this, UIElementManager::kRequestFrame);
    DetachObserver();
    m_trackers.clear();
}

HRESULT UIScreenManager::QueryInterface(const GUID& id, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (!(id == kInterfaceId)) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = this;
    AddRef();
    return S_OK;
}

std::uint32_t UIScreenManager::Release()
{
    // The manager is a member of the UI root, which deletes it: the count only reports.
    return m_references > 0 ? --m_references : 0;
}

void UIScreenManager::RequestScreen(std::uint32_t key)
{
    // The last request before the frame update wins and drops the message of an earlier one; key 0
    // leaves nothing to switch to.
    m_pendingKey = key;
    m_pendingMessage = StringInfo();
    m_hasMessage = false;
    if (!m_requested)
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->AddUpdateRequest(this, UIElementManager::kRequestFrame);
            m_requested = true;
        }
}

void UIScreenManager::RequestScreen(std::uint32_t key, const StringInfo& message)
{
    // This call resets the pending message, so the new one has to be stored after it.
    RequestScreen(key);
    m_pendingMessage = message;
    m_hasMessage = true;
}

void UIScreenManager::NotifyCurrentScreen()
{
    if (m_screen != nullptr) m_screen->OnNoticeStoreChanged();
}

bool UIScreenManager::RegisterInput()
{
    const bool a = GetUIFrameworkServices().RegisterInput(this, UIMessageHandlerBase::kInputMapA);
    const bool b = GetUIFrameworkServices().RegisterInput(this, UIMessageHandlerBase::kInputMapB);
    return a || b;
}

bool UIScreenManager::UnregisterInput()
{
    const bool a = GetUIFrameworkServices().UnregisterInput(this, UIMessageHandlerBase::kInputMapA);
    const bool b = GetUIFrameworkServices().UnregisterInput(this, UIMessageHandlerBase::kInputMapB);
    return a || b;
}

void UIScreenManager::OnRemoveEntryNotice(std::uint32_t high, std::uint32_t low, std::int32_t third)
{
    if (!m_store.RemoveEntry(high, low, third)) return;
    m_notices->StoreChanged(m_store.GetTable());
}

void UIScreenManager::OnTableNotice(UINoticeStore::Table table)
{
    m_store.ReplaceTable(std::move(table));
    NotifyCurrentScreen();
    m_notices->StoreChanged(m_store.GetTable());
}

ResourcePreloader* UIScreenManager::CreateLoadTracker()
{
    m_trackers.push_back(std::make_unique<ResourcePreloader>());
    // The vector may move its unique_ptrs as it grows, but the tracker itself stays where it is,
    // so the returned pointer remains valid.
    return m_trackers.back().get();
}

void UIScreenManager::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == UIElementManager::kRequestFrame && m_pendingKey != 0) SwitchPendingScreen();
}

void UIScreenManager::SwitchPendingScreen()
{
    const auto it = Factories().find(m_pendingKey);
    if (it == Factories().end()) return; // tried again next frame
    if (m_screen != nullptr) {
        m_screen->SetState(false);
        delete m_screen;
        m_screen = nullptr;
    }
    const std::uint32_t previous = m_currentKey;
    m_currentKey = m_pendingKey;
    // The pending state is emptied before the factory runs, so a request made while the new screen
    // is built or reads its message waits for the next frame instead of being wiped.
    m_pendingKey = 0;
    const StringInfo message = m_pendingMessage;
    const bool hasMessage = m_hasMessage;
    m_pendingMessage = StringInfo();
    m_hasMessage = false;
    m_screen = it->second();
    // When the factory returns null the new key is already current, but there is no screen and
    // ScreenChanged is not sent.
    if (m_screen == nullptr) return;
    // The message arrives before SetState shows the screen; one that does not resolve is dropped.
    if (hasMessage && message.Resolve(true, false)) m_screen->OnScreenMessage(message);
    m_screen->SetState(true);
    m_notices->ScreenChanged(previous, m_currentKey);
}

// ---------------------------------------------------------------- free functions

bool RegisterUIScreenFactory(std::uint32_t key, UIScreenFactory factory)
{
    if (factory == nullptr) return false;
    return Factories().emplace(key, factory).second;
}

bool HasUIScreenFactory(std::uint32_t key)
{
    return Factories().count(key) != 0;
}

void ClearUIScreenFactories()
{
    Factories().clear();
}

UIScreenManager* GetUIScreenManager()
{
    return g_screenManager;
}

void RequestUIScreen(std::uint32_t key)
{
    if (g_screenManager != nullptr) g_screenManager->RequestScreen(key);
}

void RequestUIScreen(std::uint32_t key, const StringInfo& message)
{
    if (g_screenManager != nullptr) g_screenManager->RequestScreen(key, message);
}

void SetCurrentUIScreenShown(bool shown)
{
    if (g_screenManager != nullptr && g_screenManager->GetCurrentScreen() != nullptr)
        g_screenManager->GetCurrentScreen()->SetState(shown);
}

UINoticeStore* GetUINoticeStore()
{
    return g_screenManager != nullptr ? &g_screenManager->GetNoticeStore() : nullptr;
}
