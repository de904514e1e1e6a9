// The record list window: a tabbed game window whose main page lists the database records the
// local player has, under one header row per group, with a search field, two sort orders, a
// "new" marker and a sound for records that arrive while the window exists. The list follows
// each record array the local player's notice 0x10000172 carries: rows of records that are gone
// leave, rows of new records come. Created by the panel manager and living as long as it.
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/social/panels/GameWindowController.h"

class UIElement_TreeView;
class WorldEntity;

// One record of the array: the record, its name, its second text and its group (a value of
// enumeration 0x1000004E).
struct RecordListEntry {
    DID record = InvalidDID;
    StringInfo name;
    StringInfo second;
    std::uint32_t group = 0;
};

class RecordListWindowController final : public GameWindowController,
                                         public ECM_Session,
                                         public ECM_Game13,
                                         public ECM_Game47 {
public:
    static constexpr UIElementID kWindow = 0x10000954;
    static constexpr std::uint32_t kLayoutKey = 0x10000069;
    static constexpr UIElementID kList = 0x10000969, kSearchField = 0x10002C58, kRow = 0x10000972,
                                 kCompactRow = 0x100020A4, kNewMarker = 0x10000976, kSortByText = 0x1000096A,
                                 kSortByName = 0x1000096B, kMainPage = 0x1000095B, kSecondPage = 0x10001FEF,
                                 kScriptButton = 0x10001941, kAlignmentTitle = 0x10000959,
                                 kAlignmentText = 0x10000970;
    static constexpr PropertyID kExcludedGroups = 0x1000327B, kCompactRows = 0x1000308C, kHeaderLayout = 0x100008A1,
                                kHeaderElement = 0x100013B7, kHeaderLayoutId = 0x10000062, kRowRecord = 0x10000319,
                                kRowName = 0x10003DD9, kSortText = 0x10003B32;
    static constexpr std::uint32_t kGroupEnumeration = 0x1000004E, kNewRecordSound = 17;
    static constexpr std::uint32_t kAlignmentTextTable = 0x10000065, kAlignmentTitleToken = 0xCDAAEE4,
                                   kAlignmentTextToken = 0x197E690;
    static constexpr std::uint32_t kTextChanged = 40, kTextEntered = 63, kRowUsed = 50, kSelected = 55, kShown = 59;
    static constexpr std::uint32_t kUseCodeA = 0x33, kUseCodeB = 0x4C;

    // What the window needs outside the element tree; the defaults make rows from the mapped
    // layouts, read the notice's array of script records, name groups from the enumeration and
    // play the keyed sound.
    struct Services {
        UIElement* (*makeRow)(UIElement* list, UIElementID rowId);
        bool (*readEntries)(NoticeObjectList* list, std::vector<RecordListEntry>& out);
        bool (*groupText)(std::uint32_t group, StringInfo& out);
        void (*playNewRecordSound)();
        bool (*scriptButtonShown)();
        void (*useRecord)(WorldEntity* player, DID record);
    };
    static Services DefaultServices();
    // Answers the previous services.
    static Services SetServices(const Services& services);

    explicit RecordListWindowController(UIMessageHandlerBase* host);
    ~RecordListWindowController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t tabId) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000172(Entity* source, std::uint32_t kind, NoticeObjectList* list) override;
    void RecvNotice_100002B6(std::int32_t) override { UpdateScriptButton(); }

    // The array of the record notice: rows of vanished records leave, new records get rows.
    void ApplyEntries(const std::vector<RecordListEntry>& entries);

    UIElement_TreeView* GetList() const { return m_list; }
    UIElement* FindRow(DID record) const;
    UIElement* FindGroupHeader(std::uint32_t group) const;
    std::size_t GetRowCount() const { return m_rowsById.size(); }
    bool IsInitialFill() const { return m_initialFill; }
    std::uint32_t GetSortMode() const { return m_sortMode; }
    const RefWString& GetSearchText() const;

    // The list's two orders, both strict weak orderings (0 for equal texts); rows without a
    // sort text come first.
    static int CompareItemText(const UIElement* a, const UIElement* b);
    static int CompareSortTextProperty(const UIElement* a, const UIElement* b);
    // True to show the row: with an empty search every row shows.
    static bool RecordRowShown(const UIElement* row);

private:
    void RemoveStaleRows();
    void ForgetEmptyGroups();
    bool AddNewRows();
    UIElement* CreateGroupHeader(std::uint32_t group);
    void ApplySearch();
    void ApplySortMode(std::uint32_t mode);
    void AnnouncePageVisibility();
    void UpdateScriptButton();
    bool IsExcluded(std::uint32_t group) const { return m_excludedGroups.count(group) != 0; }

    UIElement_TreeView* m_list = nullptr;
    std::vector<RecordListEntry> m_entries;
    std::unordered_set<DID> m_shownIds;
    std::unordered_set<std::uint32_t> m_excludedGroups;
    std::unordered_map<std::uint32_t, UIElement*> m_groupHeaders;
    std::unordered_map<DID, UIElement*> m_rowsById;
    bool m_initialFill = true;
    bool m_lastPageVisible = false;
    // The player the window listens to (its records' notice), once bound.
    WorldEntity* m_player = nullptr;
    std::uint32_t m_sortMode = 0;
};
