// A popup menu of UI commands whose entries come from the command icon records of the data
// files: plain entries, group entries that open a submenu when the pointer rests on them, and
// the entries of those submenus. An entry whose command is not available yet waits at its place
// and is inserted there once the command becomes available (the menu then closes if open).
// Reading the records again adds no second entry for a command a list already has (built or
// waiting). Opened by the open notice naming its root, closed by the close notice (0 included).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PropertyCollection;
class UIElement_ListBox;

class CommandMenuPanel final : public UIMessageHandler,
                               public ECM_Session,
                               public PropertyObserver,
                               public ECM_Game06,
                               public ECM_Game14,
                               public ECM_Game02 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000C6;
    static constexpr UIElementID kRoot = 0x100020EC, kMainList = 0x100020ED, kSubmenu = 0x10002183,
                                 kSubmenuList = 0x10002184, kPlainEntry = 0x100020EE, kGroupEntry = 0x100021A2,
                                 kSubmenuEntry = 0x100021A8;
    static constexpr UIElementID kMainFrame = 0x100021E9, kSubmenuFrame = 0x100021A6;
    static constexpr PropertyID kOffsetX = 0x1000332A, kOffsetY = 0x10003329;
    static constexpr PropertyID kCommand = 0x10003121, kLabel = 0x10003123, kAlternateLabel = 0x10003330,
                                kIcon = 0x10003125, kSecondIcon = 0x10003176, kGroup = 0x100031C4,
                                kParentGroup = 0x100031C3, kChecked = 0x42A, kHoverDelay = 0x100031FB;
    static constexpr std::uint32_t kNoGroup = 2;
    static constexpr std::uint32_t kHoverMessage = 0x1A, kUpdateFrame = 7;

    explicit CommandMenuPanel(UIMessageHandlerBase* host);
    ~CommandMenuPanel() override;
    CommandMenuPanel(const CommandMenuPanel&) = delete;
    CommandMenuPanel& operator=(const CommandMenuPanel&) = delete;

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void SetState(bool shown) override;

    void RecvNotice_10000169() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001EF(Entity*, NoticeObject*) override { OnAvailabilityChanged(); }
    void OnPropertyAdded(void*, const PropertyValue&) override { OnAvailabilityChanged(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { OnAvailabilityChanged(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // The records of the data object of key 0x1000002A (selector 15), or of the one given.
    void BuildEntries();
    void BuildEntries(const PropertyCollection& object);
    void OnAvailabilityChanged();
    // The sizes the layout gives the menus, read once the entries exist.
    void MeasureLayout();
    // Sizes both menus to their entries at the anchor's scale and opens them beside the anchor
    // (the menu bar's, through the host) and their group entries, inside the screen.
    void PlaceMenus();
    void PlaceMenus(UIElement* anchor);
    void ToggleSubmenu(UIElement* entry);
    static void SetEntryChecked(UIElement* entry, bool checked);
    void CheckHoverDelay(double now);

    UIElement* GetRoot() const { return m_root; }
    UIElement_ListBox* GetMainList() const { return m_mainList; }
    UIElement* GetShownSubmenu() const { return m_shownSubmenu; }
    std::size_t GetPendingCount() const { return m_pendingMain.size() + m_pendingSubmenus.size(); }
    UIElement_ListBox* FindSubmenuList(std::uint32_t group) const;

private:
    struct Group {
        UIElement* submenu = nullptr;
        UIElement* entry = nullptr;
        UIElement_ListBox* list = nullptr;
    };
    struct Pending {
        UIElement_ListBox* list = nullptr;
        std::int32_t index = 0;
        UIElement* entry = nullptr;
        std::uint32_t command = 0;
        std::uint32_t group = kNoGroup;
        Group groupParts;
    };
    struct Record {
        std::uint32_t command = 0, group = kNoGroup, parent = kNoGroup;
        StringInfo label;
        DataID icon, secondIcon;
    };

    bool ReadRecord(const PropertyCollection& members, Record& out) const;
    UIElement* AddEntry(const Record& record);
    UIElement* CreateEntryElement(const Record& record);
    // Whether the list already holds an entry of the command, shown or waiting.
    bool ListHasCommand(const UIElement_ListBox* list, std::uint32_t command) const;
    bool InsertAvailablePending(std::vector<Pending>& pending);
    void HideSubmenu();
    void ShowSubmenu(UIElement* entry);
    void OnEntryHover(UIElement* entry, bool entered);

    struct Extent {
        std::int32_t x = 0, y = 0;
    };

    bool m_alternateLabels = false;
    Extent m_submenuMargin, m_submenuOffset, m_submenuSize;
    Extent m_mainMargin, m_mainOffset, m_rootSize;
    UIElement* m_root = nullptr;
    UIElement_ListBox* m_mainList = nullptr;
    UIElement* m_shownSubmenu = nullptr;
    UIElement* m_shownGroupEntry = nullptr;
    UIElement* m_hovered = nullptr;
    double m_hoverStart = -1.0;
    float m_hoverDelay = 0.5f;
    std::unordered_map<std::uint32_t, Group> m_groups;
    std::unordered_map<std::uint32_t, Group> m_shownGroups;
    std::vector<Pending> m_pendingMain;
    std::vector<Pending> m_pendingSubmenus;
    bool m_updateRequested = false;
};
