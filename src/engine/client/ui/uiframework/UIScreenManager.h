// UIScreenManager: the one owner of the screen the user interface shows.
//
// Each screen is a UIMainFramework made by a factory registered under the screen's key. A
// request only names the next screen; the switch happens at the manager's own per-frame update
// (never while a screen is delivering a message), so the old screen is hidden and deleted and
// the new one made and shown in one step. The manager also keeps the load screen's trackers
// and a small store of values the server sends with two session notices.
//
// One instance, reached through GetUIScreenManager while it lives. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/NoticeArguments.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/base/Guid.h"
#include "platform/base/Result.h"

class ResourcePreloader;
class UIMainFramework;

using UIScreenFactory = UIMainFramework* (*)();

// The notices the manager sends; the defaults send nothing.
class UIScreenNotices {
public:
    static constexpr std::uint32_t kScreenChanged = 25, kStoreChanged = 34;
    virtual ~UIScreenNotices() = default;
    virtual void ScreenChanged(std::uint32_t, std::uint32_t) {}
    virtual void StoreChanged(const NoticeStoreTable&) {}
};

// The values of the two session notices.
class UINoticeStore {
public:
    static constexpr std::uint32_t kRemoveEntryNotice = 37, kTableNotice = 44;
    using Table = NoticeStoreTable;

    // The entry named by two key words; a negative third word makes the notice void.
    bool RemoveEntry(std::uint32_t high, std::uint32_t low, std::int32_t third);
    void ReplaceTable(Table table);
    bool Lookup(std::int32_t key, RefString& out) const;
    void Set(std::int32_t key, const RefString& value);
    void Clear();

    const Table& GetTable() const { return m_table; }
    bool WasReceived() const { return m_received; }

private:
    Table m_table;
    bool m_received = false;
    std::unordered_map<std::int32_t, RefString> m_values{23};
};

class UIScreenManager : public UIElementObserver {
public:
    static constexpr std::uint32_t kFirstScreen = 0x1000000E;
    static constexpr GUID kInterfaceId = {0xDEADBEEF, 0, 0, {0, 0, 0, 0, 0, 0, 0xAB, 0xCD}};

    UIScreenManager();
    ~UIScreenManager() override;
    UIScreenManager(const UIScreenManager&) = delete;
    UIScreenManager& operator=(const UIScreenManager&) = delete;

    HRESULT QueryInterface(const GUID& id, void** out);
    std::uint32_t AddRef() { return ++m_references; }
    std::uint32_t Release();

    virtual void RequestScreen(std::uint32_t key);
    virtual void RequestScreen(std::uint32_t key, const StringInfo& message);
    virtual UINoticeStore& GetNoticeStore() { return m_store; }
    virtual void NotifyCurrentScreen();
    virtual bool RegisterInput();
    virtual bool UnregisterInput();

    // The session notices (37 names an entry to remove, 44 carries the whole table).
    void OnRemoveEntryNotice(std::uint32_t high, std::uint32_t low, std::int32_t third);
    void OnTableNotice(UINoticeStore::Table table);

    // A data-load tracker for the load screen, which steps and polls it; the manager keeps it
    // until it goes itself.
    ResourcePreloader* CreateLoadTracker();
    // The switch, at the per-frame update while a key is pending.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void SwitchPendingScreen();

    void SetNotices(UIScreenNotices* notices) { m_notices = notices != nullptr ? notices : &m_nullNotices; }
    const UIScreenNotices& GetNotices() const { return *m_notices; }
    std::uint32_t GetCurrentKey() const { return m_currentKey; }
    std::uint32_t GetPendingKey() const { return m_pendingKey; }
    UIMainFramework* GetCurrentScreen() const { return m_screen; }
    std::size_t GetLoadTrackerCount() const { return m_trackers.size(); }
    // The manager's own properties beside the screens; null only when they could not be made.
    PropertyCollection* GetProperties() const { return m_properties.get(); }

private:
    std::uint32_t m_references = 1;
    std::uint32_t m_currentKey = 0;
    std::uint32_t m_pendingKey = 0;
    UIMainFramework* m_screen = nullptr;
    StringInfo m_pendingMessage;
    bool m_hasMessage = false;
    bool m_requested = false;
    UINoticeStore m_store;
    std::vector<std::unique_ptr<ResourcePreloader>> m_trackers;
    std::unique_ptr<PropertyCollection> m_properties;
    UIScreenNotices m_nullNotices;
    UIScreenNotices* m_notices = &m_nullNotices;
};

// The first registration of a key wins; false for a repeat.
bool RegisterUIScreenFactory(std::uint32_t key, UIScreenFactory factory);
bool HasUIScreenFactory(std::uint32_t key);
void ClearUIScreenFactories();
UIScreenManager* GetUIScreenManager();
void RequestUIScreen(std::uint32_t key);
void RequestUIScreen(std::uint32_t key, const StringInfo& message);
void SetCurrentUIScreenShown(bool shown);
UINoticeStore* GetUINoticeStore();
