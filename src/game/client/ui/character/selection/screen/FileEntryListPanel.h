// The character selection screen's list of the files stored for the account, under category
// headers: the available entries (and, with the show-all toggle on, the others, greyed out and
// without a file name), each category once, each entry once, ordered in its category by sort
// order and then by name. Playing an available entry checks that its file is under the client's
// data folder and hands the name to the owner. An entry whose data cannot be read is left out
// and the rest are still listed and sorted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

// One entry's data object, as far as the panel reads it.
struct FileEntryData {
    bool hasCategory = false;
    std::uint32_t category = 0;
    bool hasName = false, hasFile = false, hasTooltip = false, hasSortOrder = false;
    StringInfo name, fileName, tooltip;
    DID icon = InvalidDID;
    std::int32_t sortOrder = 0;
};

// The account's entries, their data, the categories and the data folder as the panel reads them.
class FileEntryPorts {
public:
    virtual ~FileEntryPorts() = default;
    virtual bool HasClient();
    // The account's available entries, or the others (the scripts of package 0x07C1).
    virtual std::vector<DID> GetEntries(bool available);
    virtual bool LoadEntry(DID entry, FileEntryData& out);
    virtual bool GetCategoryName(std::uint32_t category, StringInfo& out);
    // The category's sort key (0 when the scripts give none; negative: no key).
    virtual std::int32_t GetCategorySortKey(std::uint32_t category);
    // The data folder, empty when the data cache's paths are relative.
    virtual std::string GetDataDirectory();
    virtual bool FileAccessible(const std::string& path);
};

class FileEntryOwner {
public:
    virtual void StartFileEntry(const StringInfo& fileName) = 0;

protected:
    ~FileEntryOwner() = default;
};

struct FileEntryRow {
    bool header = false;
    std::uint32_t category = 0;
    bool hasCategory = false;
    DID entry = InvalidDID;
    StringInfo name, fileName, tooltip;
    DID icon = InvalidDID;
    bool hasSortOrder = false;
    std::int32_t sortOrder = 0;
    bool available = true;
};

class FileEntryListPanel final : public UIMessageHandler {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000008B;
    static constexpr UIElementID kRoot = 0x10001220, kPlayButton = 0x1000122B, kShowAllToggle = 0x10001269,
                                 kExpandButton = 0x10001221, kCollapseButton = 0x10001222, kCloseButton = 0x1000122C,
                                 kOtherCloseButton = 0x10001227, kList = 0x10001229, kEntryRow = 0x1000122E,
                                 kEntryName = 0x1000122F, kEntryIcon = 0x10001234, kEntryOverlay = 0x10001275,
                                 kHeaderRow = 0x10001230, kHeaderName = 0x10001231;
    static constexpr PropertyID kRowFileName = 0x10001992, kRowCategory = 0x10001984, kRowSortOrder = 0x10001B4A;
    static constexpr std::uint32_t kIconDrawMode = 4, kPlayKey = 51, kSelectAndPlayKey = 76;
    static constexpr std::uint32_t kShownState = 11, kInactiveState = 18;
    static constexpr std::uint32_t kActivated = 53, kSelectionChanged = 60, kButtonUp = 50;

    FileEntryListPanel(UIMessageHandlerBase* host, FileEntryOwner* owner, FileEntryPorts& ports);
    ~FileEntryListPanel() override;

    // Opened and closed through the handler's state: the root shows while the panel is open.
    void SetState(bool shown) override;
    void RefreshAll();
    void Refresh();
    void UpdatePlayButton();
    void Select(std::int32_t row);
    bool PlaySelected();
    std::uint32_t GetEntryCategory(const StringInfo& fileName) const;
    bool IsOrdinaryCategory(const StringInfo& fileName) const;
    int HandleMessage(UIMessage& message) override;

    // The path the file would have under the data folder ("\" turned into "/"); empty for none.
    static std::string DataPath(const std::string& dataDirectory, const StringInfo& fileName);
    bool FileExistsUnderDataDirectory(const StringInfo& fileName);

    void SetShowAll(bool on) { m_showAll = on; }
    const std::vector<FileEntryRow>& GetRows() const { return m_rows; }
    std::uint32_t GetPlayState() const { return m_playState; }
    bool IsExpanded() const { return m_expanded; }
    bool IsOpen() const { return m_open; }

    // The list element's rows, one a row of GetRows (null: not built).
    UIElement* GetRowElement(std::size_t row) const;

private:
    void AddEntries(const std::vector<DID>& entries, bool available);
    void Sort();
    // The rows as the list element shows them, headers and entries from their templates.
    void ShowRows();

    FileEntryOwner* m_owner;
    FileEntryPorts& m_ports;
    UIElement* m_root = nullptr;
    std::vector<UIElement*> m_rowElements;
    std::vector<FileEntryRow> m_rows;
    std::int32_t m_selected = -1;
    std::uint32_t m_playState = kInactiveState;
    bool m_showAll = false;
    bool m_expanded = false;
    bool m_open = false;
};
