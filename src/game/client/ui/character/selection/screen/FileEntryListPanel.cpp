/*
 * Collects rows from the ports, shows them in a list element, tracks one selected row and starts
 * its file. Refresh gathers rows through AddEntries, which also sorts them, and ShowRows then
 * builds the elements. m_rows, m_rowElements and m_selected share one index space, so a change to
 * the rows has to reset or rebuild the other two. HandleMessage turns user input into selecting,
 * playing, refreshing or closing.
 */
#include "game/client/ui/character/selection/screen/FileEntryListPanel.h"

#include <algorithm>

#include "core/file/FileSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "platform/crt/Utf16.h"

namespace {

// Falls back to a fresh empty string when the text cannot be resolved or read, so such a name
// compares as empty in EntryBefore.
RefWString EntryText(const StringInfo& text)
{
    RefWString out;
    if (!text.Resolve(true, false) || !text.GetText(out, false)) return RefWString();
    return out;
}

// Entries with a sort order before those without, by order, then by name without regard to case.
bool EntryBefore(const FileEntryRow& a, const FileEntryRow& b)
{
    // Orders 5 and 2 put the 2 first, and an entry with order 9 still precedes one without an
    // order. Names that differ only in case count as equal and rely on the stable sort to keep
    // their order.
    if (a.hasSortOrder != b.hasSortOrder) return a.hasSortOrder;
    if (a.hasSortOrder && a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    return platform::WcsICmp(EntryText(a.name).CStr(), EntryText(b.name).CStr()) < 0;
}

} // namespace

// With this answer Refresh stops right after clearing the rows, so the default ports below are not
// asked for entries.
bool FileEntryPorts::HasClient()
{
    return false;
}

// The entry scripts and the account's entry property are not in this client's data sets.
std::vector<DID> FileEntryPorts::GetEntries(bool)
{
    return {};
}

bool FileEntryPorts::LoadEntry(DID, FileEntryData&)
{
    return false;
}

bool FileEntryPorts::GetCategoryName(std::uint32_t, StringInfo&)
{
    return false;
}

std::int32_t FileEntryPorts::GetCategorySortKey(std::uint32_t)
{
    return 0;
}

std::string FileEntryPorts::GetDataDirectory()
{
    return std::string();
}

bool FileEntryPorts::FileAccessible(const std::string& path)
{
    return CheckFileAccess(RefString(path.c_str()), 0);
}

FileEntryListPanel::FileEntryListPanel(UIMessageHandlerBase* host, FileEntryOwner* owner, FileEntryPorts& ports)
    : UIMessageHandler(host), m_owner(owner), m_ports(ports)
{
    m_root = QueryHost(kLayoutKey, kRoot);
    SetState(false);
    RefreshAll();
}

FileEntryListPanel::~FileEntryListPanel()
{
    if (m_root != nullptr) NotifyHost(m_root);
}

void FileEntryListPanel::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Reads the handler's resulting state instead of the argument, so m_open and the root's
    // visibility follow what the base class settled on.
    m_open = IsShown();
    SetElementVisible(m_root, m_open);
}

void FileEntryListPanel::RefreshAll()
{
    Refresh();
    UpdatePlayButton();
}

void FileEntryListPanel::Refresh()
{
    m_rows.clear();
    // The selection is an index into m_rows and has to go with the rows; otherwise
    // UpdatePlayButton and PlaySelected would index a shorter or reordered list.
    m_selected = -1;
    if (!m_ports.HasClient()) return;
    UIElement* toggle = FindChildElement(m_root, kShowAllToggle);
    const bool includeOthers = m_showAll || (toggle != nullptr && toggle->GetState() == kShownState);
    if (includeOthers) AddEntries(m_ports.GetEntries(false), false);
    AddEntries(m_ports.GetEntries(true), true);
    ShowRows();
}

namespace {

UIElement_ListBox* ListOf(UIElement* root)
{
    UIElement* list = FindChildElement(root, FileEntryListPanel::kList);
    return list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

} // namespace

void FileEntryListPanel::ShowRows()
{
    m_rowElements.clear();
    UIElement_ListBox* list = ListOf(m_root);
    if (list == nullptr) return;
    list->ClearItems();
    for (const FileEntryRow& row : m_rows) {
        UIElement* element = CreateUIElementFromMappedLayout(list, kLayoutKey, row.header ? kHeaderRow : kEntryRow);
        // A failed element is stored as null, so index i here still stands for m_rows[i], which
        // HandleMessage relies on when it turns an element back into a row.
        m_rowElements.push_back(element);
        if (element == nullptr) continue;
        if (row.header) {
            SetChildText(element, kHeaderName, row.name);
            element->SetEnumProperty(kRowCategory, row.category);
            if (row.hasSortOrder) element->SetIntProperty(kRowSortOrder, row.sortOrder);
        } else {
            SetChildText(element, kEntryName, row.name);
            if (!row.fileName.IsEmpty()) element->SetStringInfoProperty(kRowFileName, row.fileName);
            SetChildElementVisible(element, kEntryOverlay, !row.available);
            if (row.icon != InvalidDID)
                if (UIElement* icon = FindChildElement(element, kEntryIcon)) icon->SetImageSource(row.icon, kIconDrawMode);
            if (!row.tooltip.IsEmpty()) SetElementTooltip(element, row.tooltip);
            if (row.hasSortOrder) element->SetIntProperty(kRowSortOrder, row.sortOrder);
            if (!row.available) element->SetState(kInactiveState);
        }
        list->AppendItem(element);
    }
}

UIElement* FileEntryListPanel::GetRowElement(std::size_t row) const
{
    return row < m_rowElements.size() ? m_rowElements[row] : nullptr;
}

void FileEntryListPanel::AddEntries(const std::vector<DID>& entries, bool available)
{
    for (DID id : entries) {
        FileEntryData data;
        // An entry whose data cannot be read is left out; the others are still listed.
        if (!m_ports.LoadEntry(id, data)) continue;
        if (data.hasCategory) {
            // Headers live in the same vector as entries, so an entry of category 7 adds a header
            // only if no header row with 7 exists yet, also across the two calls from Refresh.
            const bool known = std::any_of(m_rows.begin(), m_rows.end(), [&](const FileEntryRow& r) {
                return r.header && r.category == data.category;
            });
            if (!known) {
                FileEntryRow header;
                header.header = true;
                header.hasCategory = true;
                header.category = data.category;
                // Leaves out the entry together with the header: Sort reaches categorised entries
                // only through a header, so an entry added without one would vanish there.
                if (!m_ports.GetCategoryName(data.category, header.name)) continue;
                const std::int32_t key = m_ports.GetCategorySortKey(data.category);
                // Zero is a real key and sorts before 1; a negative key means none and puts the
                // header after the keyed ones.
                header.hasSortOrder = key >= 0;
                header.sortOrder = key;
                m_rows.push_back(header);
            }
        }
        const bool listed =
            std::any_of(m_rows.begin(), m_rows.end(), [id](const FileEntryRow& r) { return !r.header && r.entry == id; });
        if (listed) continue;
        FileEntryRow row;
        row.entry = id;
        row.hasCategory = data.hasCategory;
        row.category = data.category;
        if (data.hasName) row.name = data.name;
        // Only available entries receive a file name, and the empty name is what keeps the others
        // from being played.
        if (available && data.hasFile) row.fileName = data.fileName;
        row.icon = data.icon;
        if (data.hasTooltip) row.tooltip = data.tooltip;
        row.hasSortOrder = data.hasSortOrder;
        row.sortOrder = data.sortOrder;
        row.available = available;
        m_rows.push_back(row);
    }
    Sort();
}

// Rebuilds m_rows, for instance turning entry "b" of 7, header 7, uncategorised "x" and entry "a"
// of 7 into "x", header 7, "a", "b" when no orders are set. A categorised row with no matching
// header would be dropped, which AddEntries prevents by adding the header first. Row indexes taken
// before the call no longer hold.
void FileEntryListPanel::Sort()
{
    // Headers by their key, each followed by its entries in order; entries without a category first.
    std::vector<FileEntryRow> headers, loose;
    for (const FileEntryRow& row : m_rows) {
        if (row.header)
            headers.push_back(row);
        else if (!row.hasCategory)
            loose.push_back(row);
    }
    std::stable_sort(headers.begin(), headers.end(), EntryBefore);
    std::stable_sort(loose.begin(), loose.end(), EntryBefore);
    std::vector<FileEntryRow> sorted = loose;
    for (const FileEntryRow& header : headers) {
        sorted.push_back(header);
        std::vector<FileEntryRow> members;
        for (const FileEntryRow& row : m_rows)
            if (!row.header && row.hasCategory && row.category == header.category) members.push_back(row);
        std::stable_sort(members.begin(), members.end(), EntryBefore);
        sorted.insert(sorted.end(), members.begin(), members.end());
    }
    m_rows = std::move(sorted);
}

void FileEntryListPanel::UpdatePlayButton()
{
    // Select has made sure that a selected row is inside m_rows and not a header. Whether its file
    // exists is tested later, in PlaySelected.
    if (m_selected < 0)
        m_playState = kInactiveState;
    else
        m_playState = m_rows[static_cast<std::size_t>(m_selected)].fileName.IsEmpty() ? kInactiveState : kShownState;
    if (UIElement* play = FindChildElement(m_root, kPlayButton)) play->SetState(m_playState);
}

void FileEntryListPanel::Select(std::int32_t row)
{
    // With a header at 0 and entries at 1 and 2, Select(2) keeps 2, while 0, 3 and -1 all end as
    // no selection.
    m_selected = row >= 0 && static_cast<std::size_t>(row) < m_rows.size() && !m_rows[static_cast<std::size_t>(row)].header
                     ? row
                     : -1;
    UpdatePlayButton();
}

std::string FileEntryListPanel::DataPath(const std::string& dataDirectory, const StringInfo& fileName)
{
    std::string path = dataDirectory;
    // A folder "data" and the name "a\b.txt" give "data/a/b.txt"; an empty folder adds no slash,
    // so the path stays relative. Backslashes in the folder are turned as well.
    if (!path.empty()) path += "/";
    const RefWString name = EntryText(fileName);
    path += platform::Utf16ToUtf8Lossy(std::u16string_view(name.CStr(), name.Length()));
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool FileEntryListPanel::FileExistsUnderDataDirectory(const StringInfo& fileName)
{
    const std::string path = DataPath(m_ports.GetDataDirectory(), fileName);
    return !path.empty() && m_ports.FileAccessible(path);
}

bool FileEntryListPanel::PlaySelected()
{
    if (m_owner == nullptr || m_selected < 0) return false;
    const FileEntryRow& row = m_rows[static_cast<std::size_t>(m_selected)];
    if (row.fileName.IsEmpty() || !FileExistsUnderDataDirectory(row.fileName)) return false;
    // The name is passed by reference out of m_rows, so it holds only until the next Refresh
    // clears the rows.
    m_owner->StartFileEntry(row.fileName);
    return true;
}

std::uint32_t FileEntryListPanel::GetEntryCategory(const StringInfo& fileName) const
{
    // Depends on the order left by Sort: the category is that of the last header passed.
    // Uncategorised entries come before the headers and give 0, the same as a name that is not
    // found. Rows without a file name never match, which leaves out unavailable entries.
    std::uint32_t category = 0;
    for (const FileEntryRow& row : m_rows) {
        if (row.header) category = row.category;
        if (!row.header && !row.fileName.IsEmpty() && row.fileName == fileName) return category;
    }
    return 0;
}

bool FileEntryListPanel::IsOrdinaryCategory(const StringInfo& fileName) const
{
    const std::uint32_t category = GetEntryCategory(fileName);
    // An unknown file name yields category 0 and therefore counts as ordinary.
    return category != 13 && category != 15;
}

int FileEntryListPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kActivated) {
        switch (message.targetId) {
        case kExpandButton: m_expanded = true; break;
        case kCollapseButton: m_expanded = false; break;
        case kCloseButton:
        case kOtherCloseButton:
            SetState(false);
            break;
        case kPlayButton: PlaySelected(); break;
        // Refresh reads the toggle element's own state, so no flag has to be set here.
        case kShowAllToggle: RefreshAll(); break;
        default: break;
        }
    }
    if (message.type == kSelectionChanged && message.targetId == kList) {
        const UIElement_ListBox* list = ListOf(m_root);
        Select(list != nullptr ? list->GetCurrentIndex() : -1);
        return 2;
    }
    if (message.type == kButtonUp && message.targetId == kEntryRow &&
        (message.param1 == kPlayKey || message.param1 == kSelectAndPlayKey)) {
        // The other key plays the current selection, while this one first selects the row whose
        // element sent the message. Null slots are skipped, so a message without a target cannot
        // match them.
        if (message.param1 == kSelectAndPlayKey)
            for (std::size_t i = 0; i < m_rowElements.size(); ++i)
                if (m_rowElements[i] != nullptr && m_rowElements[i] == message.target) Select(static_cast<std::int32_t>(i));
        PlaySelected();
        return 2;
    }
    return UIMessageHandler::HandleMessage(message);
}
