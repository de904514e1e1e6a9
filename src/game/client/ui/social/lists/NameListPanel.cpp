/*
 * Shows a list of names with a note for each, and lets the user add, remove, annotate and sort
 * them. Rows live in m_rows by id and are filled by Reload or by notices on the local player, both
 * through Update. User actions work the other way: they only call the scripts, by name, and the
 * rows change when a notice or a Reload brings the result. The two text dialogs answer later
 * through RecvNotice_00000015, matched by request number. Sort column and direction are file-wide,
 * shared by all panels of this type.
 */
#include "game/client/ui/social/lists/NameListPanel.h"

#include <algorithm>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/lists/SocialListRows.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace {

constexpr std::uint32_t kNameListTable = 0x1000005E;
constexpr std::uint32_t kMsgNameButton = 53, kMsgNameRowMenu = 43, kMsgNameMenuCommand = 56, kMsgNameSelection = 60;
constexpr PropertyID kRowNameProperty = 0x1000014F, kRowIdProperty = 0x100013C7, kRowNoteProperty = 0x100037DF;
// kNameDialogText works both ways: it presets the text of the note dialog and is read from the
// reply of either dialog.
constexpr PropertyID kNameDialogKind = 0x517, kNameDialogPrompt = 0x3C7, kNameDialogLength = 0x1D,
                     kNameDialogFocus = 0x3C6, kNameDialogText = 0xBA;
// kNameVariable is filled with the row's name in both the menu title and the note prompt.
constexpr std::uint32_t kNameTextKind = 4, kAddPromptToken = 0x9037E74, kNotePromptToken = 0x7DF3794,
                        kMenuTitleToken = 0xB607755, kNameVariable = 0x46EFA25;

// Shared by every name list tab: 0 sorts by name.
UIElementID g_nameSortColumn = 0;
// Kept when another column is chosen; it flips only when the current column's header is pressed
// again.
bool g_nameSortAscending = true;

StringInfo NameListText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kNameListTable);
    return text;
}

StringInfo NameListLiteral(const std::u16string& text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text.c_str()), false);
    return out;
}

// Works on a copy because the caller's text is const. A text that does not resolve gives an empty
// string, which CompareNamePart puts last.
std::u16string NameListRendered(const StringInfo& text)
{
    StringInfo copy = text;
    if (!copy.Resolve(true, false)) return {};
    return std::u16string(copy.GetText().GetView());
}

// Empty texts sort after every present one; two present ones by the direction.
int CompareNamePart(const std::u16string& a, const std::u16string& b, bool ascending)
{
    // Decided before the direction is looked at: "" against "b" gives 1 both ascending and
    // descending.
    if (a.empty() != b.empty()) return a.empty() ? 1 : -1;
    // Equal texts must leave here, or a descending sort would put each before the other and break
    // the ordering SortItems relies on.
    if (a == b) return 0;
    // Compares UTF-16 code units, so "Z" sorts before "a". For "a" and "b" the result is -1
    // ascending and 1 descending.
    return (a < b) == ascending ? -1 : 1;
}

} // namespace

NameListPanel::NameListPanel(UIMessageHandlerBase* host, UIElement* hostElement)
    : UIMessageHandler(host), m_host(hostElement)
{
    // Without a host nothing is subscribed. With a host but no list box the panel still hears
    // notices, but AddRow then makes no rows.
    if (m_host == nullptr) return;
    m_buttons = m_host->FindDescendant(kButtonArea);
    if (UIElement* list = m_host->FindDescendant(kListBox))
        m_listBox = static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    UpdateButtons();
}

NameListPanel::~NameListPanel()
{
    // Detached first, so that no notice arrives while the rows are being taken down.
    DetachAll();
    ClearRows();
}

// Resets the order for all panels but sorts none; a panel shows it at its next Sort.
void NameListPanel::ResetSharedSort()
{
    g_nameSortColumn = 0;
    g_nameSortAscending = true;
}

UIElementID NameListPanel::GetSortColumn()
{
    return g_nameSortColumn;
}

bool NameListPanel::IsSortAscending()
{
    return g_nameSortAscending;
}

void NameListPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_host == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    // The same player again: subscribing twice is avoided. Login does not load the names, that is
    // Reload's work.
    if (source == m_source) return;
    m_source = source;
    for (std::uint32_t id : {kId_10000155, kId_10000015, kId_100000B7})
        ECM_Game46::SubscribeToSource(source, id, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Name list panel: %zu names, listening on the local player\n",
                     m_rows.size());
}

void NameListPanel::ClearRows()
{
    for (auto& [id, row] : m_rows) {
        // The row leaves the list box before its destruction is requested, and m_rows is cleared
        // after the loop, so neither keeps a pointer to it.
        if (m_listBox != nullptr) m_listBox->RemoveItem(row.element);
        row.element->DestroyLater();
    }
    m_rows.clear();
    if (m_listBox != nullptr) m_listBox->SetCurrentItem(nullptr, false);
}

void NameListPanel::Reload()
{
    ClearRows();
    WorldEntity* player = GetLocalPlayerEntity();
    std::vector<PlayerPropertyRecord> entries;
    // If the query fails or there is no player, the list stays empty, as the old rows are already
    // gone.
    if (player != nullptr && SocialListScripts::Get().QueryList(social_scripts::kNameList, player, entries))
        for (const PlayerPropertyRecord& entry : entries) Update(entry);
    // Needed even after the loop: Update returns early for a new row without touching the buttons.
    UpdateButtons();
}

void NameListPanel::RecvNotice_10000015(Entity*, NoticeObject* entry)
{
    if (entry != nullptr) Remove(*static_cast<const PlayerPropertyRecord*>(entry));
}

void NameListPanel::RecvNotice_10000155(Entity*, NoticeObject* entry)
{
    if (entry != nullptr) Update(*static_cast<const PlayerPropertyRecord*>(entry));
}

// Finds the row by id alone; an entry without an id, or with an unknown one, is ignored.
void NameListPanel::Remove(const PlayerPropertyRecord& entry)
{
    InstanceID id = kInvalidEntityInstanceID;
    if (!entry.GetId(id)) return;
    const auto found = m_rows.find(id);
    if (found == m_rows.end()) return;
    if (m_listBox != nullptr) m_listBox->RemoveItem(found->second.element);
    found->second.element->DestroyLater();
    m_rows.erase(found);
    // The removed row may have been the selected one.
    UpdateButtons();
}

void NameListPanel::Update(const PlayerPropertyRecord& entry)
{
    InstanceID id = kInvalidEntityInstanceID;
    if (!entry.GetId(id)) return;
    const std::u16string name = NameListRendered(entry.GetName());
    StringInfo noteText;
    // An entry without a note counts as an empty note, so it clears the one shown before.
    const std::u16string note = entry.GetStringInfo(kEntryNote, noteText) ? NameListRendered(noteText) : std::u16string();
    const auto found = m_rows.find(id);
    // AddRow fills and sorts the new row itself.
    if (found == m_rows.end()) {
        AddRow(id, name, note);
        return;
    }
    Row& row = found->second;
    if (row.name != name) {
        row.name = name;
        SetChildText(row.element, kRowName, NameListLiteral(name));
        row.element->SetStringInfoProperty(kRowNameProperty, NameListLiteral(name));
    }
    ShowNote(row, note);
    // A changed name or note can move the row, whichever column is sorted.
    Sort();
    UpdateButtons();
}

// Returns before touching m_rows if there is no list box or the row cannot be made. So a stored
// Row has a non-null element, which ClearRows, Remove and Update use without a test.
void NameListPanel::AddRow(InstanceID id, const std::u16string& name, const std::u16string& note)
{
    if (m_listBox == nullptr) return;
    UIElement* element = MakeSocialListRow(kRowLayoutKey, kRow);
    if (element == nullptr) return;
    element->SetStringInfoProperty(kRowNameProperty, NameListLiteral(name));
    element->SetInstanceIDProperty(kRowIdProperty, id);
    SetChildText(element, kRowName, NameListLiteral(name));
    Row& row = m_rows[id];
    row.element = element;
    row.name = name;
    // ShowNote writes to row.element, so the element must be set first.
    ShowNote(row, note);
    m_listBox->AppendItem(element);
    Sort();
}

void NameListPanel::ShowNote(Row& row, const std::u16string& note)
{
    row.note = note;
    row.element->SetStringInfoProperty(kRowNoteProperty, NameListLiteral(note));
    SetChildText(row.element, kRowNote, NameListLiteral(note));
}

void NameListPanel::Sort()
{
    if (m_listBox == nullptr) return;
    // The list box sorts elements while the texts are in m_rows; this map leads from one to the
    // other. Its pointers hold because m_rows does not change during the sort.
    std::unordered_map<const UIElement*, const Row*> byElement;
    for (const auto& [id, row] : m_rows) byElement.emplace(row.element, &row);
    const bool byNote = g_nameSortColumn == kNoteHeader;
    const bool ascending = g_nameSortAscending;
    m_listBox->SortItems([&byElement, byNote, ascending](const UIElement* a, const UIElement* b) {
        const auto ra = byElement.find(a), rb = byElement.find(b);
        // Items that are not rows of m_rows go after those that are, and two such items count as
        // equal.
        if (ra == byElement.end() || rb == byElement.end()) return ra != byElement.end() && rb == byElement.end();
        if (byNote) {
            // Equal notes fall through to the names, in the same direction: with the same note,
            // descending puts "Bob" before "Ann".
            const int byNoteOrder = CompareNamePart(ra->second->note, rb->second->note, ascending);
            if (byNoteOrder != 0) return byNoteOrder < 0;
        }
        return CompareNamePart(ra->second->name, rb->second->name, ascending) < 0;
    });
    m_listBox->Layout();
}

// Joins the names in the order the list box shows them, such as "Ann,Bob"; the first null item
// ends the walk.
std::u16string NameListPanel::ShownNames() const
{
    std::u16string out;
    if (m_listBox == nullptr) return out;
    for (std::int32_t i = 0; UIElement* item = m_listBox->GetItem(i); ++i)
        for (const auto& [id, row] : m_rows)
            if (row.element == item) out += (out.empty() ? u"" : u",") + row.name;
    return out;
}

// The result points into m_rows, so it must not be kept past a change that may erase the row. It
// is null when nothing is selected.
const NameListPanel::Row* NameListPanel::SelectedRow() const
{
    UIElement* current = m_listBox != nullptr ? m_listBox->GetCurrentItem() : nullptr;
    for (const auto& [id, row] : m_rows)
        if (row.element == current && current != nullptr) return &row;
    return nullptr;
}

void NameListPanel::SelectRow(UIElement* row)
{
    if (m_listBox != nullptr) m_listBox->SetCurrentItem(row, false);
    // Updates the buttons directly instead of waiting for a selection message.
    UpdateButtons();
}

// Changes only the look of the buttons. RemoveSelected and OpenNoteDialog check the selection
// themselves, so a press without one does nothing.
void NameListPanel::UpdateButtons()
{
    const StateID look = SelectedRow() != nullptr ? kEnabledLook : kDisabledLook;
    for (UIElementID id : {kRemoveButton, kNoteButton})
        if (UIElement* button = m_buttons != nullptr ? m_buttons->FindDescendant(id) : nullptr) button->SetState(look);
}

int NameListPanel::HandleMessage(UIMessage& message)
{
    const UIElementID target = message.targetId;
    if (message.type == kMsgNameRowMenu && target == kRow) {
        // The row is selected before the menu opens because the command comes back as a separate
        // message that does not name the row; it acts on the selection.
        SelectRow(message.target);
        if (const Row* row = SelectedRow()) {
            ContextMenu menu;
            menu.title = NameListText(kMenuTitleToken);
            menu.title.SetVariableStringInfo(kNameVariable, NameListLiteral(row->name));
            for (auto [command, token] : {std::pair{kMenuRemove, 0x177E995u}, std::pair{kMenuNote, 0xF57CB45u}}) {
                ContextMenuItem item;
                item.kind = ContextMenuItem::kAction;
                item.commandId = command;
                item.label = NameListText(token);
                menu.AddItem(item);
            }
            ShowContextMenu(menu);
        }
    } else if (message.type == kMsgNameMenuCommand && target == kListBox) {
        // Looked up again, since a notice may have removed the row while the menu was open.
        const Row* row = SelectedRow();
        if (row != nullptr && !row->name.empty() && GetLocalPlayerEntity() != nullptr) {
            if (message.param1 == kMenuRemove) RemoveSelected();
            else if (message.param1 == kMenuNote) OpenNoteDialog();
        }
    } else if (message.type == kMsgNameSelection) {
        UpdateButtons();
    } else if (message.type == kMsgNameButton) {
        if (target == kAddButton) OpenAddDialog();
        else if (target == kRemoveButton) RemoveSelected();
        else if (target == kNoteButton) OpenNoteDialog();
        else if (target == kNameHeader || target == kNoteHeader) {
            // The name column is stored as 0, not as kNameHeader. From names descending, pressing
            // the note header gives notes descending, and pressing it again gives notes ascending.
            const UIElementID column = target == kNoteHeader ? kNoteHeader : 0;
            if (column == g_nameSortColumn) g_nameSortAscending = !g_nameSortAscending;
            g_nameSortColumn = column;
            Sort();
        }
    }
    // Handled messages go on to the base class too.
    return UIMessageHandler::HandleMessage(message);
}

void NameListPanel::RemoveSelected()
{
    WorldEntity* player = GetLocalPlayerEntity();
    const Row* row = SelectedRow();
    if (player == nullptr || row == nullptr) return;
    // Only asks the scripts. The row stays until RecvNotice_10000015 or a Reload takes it out.
    SocialListScripts::Get().CallWithText(social_scripts::kNameRemove, player, RefWString(row->name.c_str()));
}

void NameListPanel::OpenAddDialog()
{
    // A non-zero request means the dialog is still open; a second one is not shown.
    if (m_addDialog.GetRequest() != 0) return;
    PropertyCollection request;
    request.SetEnum(kNameDialogKind, kNameTextKind);
    request.SetStringInfo(kNameDialogPrompt, NameListText(kAddPromptToken));
    request.SetInt(kNameDialogLength,
                   static_cast<std::int32_t>(SocialListScripts::Get().Number(social_scripts::kMaxNameLength)));
    request.SetBool(kNameDialogFocus, true);
    m_addDialog.Show(nullptr, request);
}

void NameListPanel::OpenNoteDialog()
{
    const Row* row = SelectedRow();
    if (row == nullptr || m_noteDialog.GetRequest() != 0) return;
    PropertyCollection request;
    request.SetEnum(kNameDialogKind, kNameTextKind);
    request.SetStringInfo(kRowNameProperty, NameListLiteral(row->name));
    StringInfo prompt = NameListText(kNotePromptToken);
    prompt.SetVariableStringInfo(kNameVariable, NameListLiteral(row->name));
    request.SetStringInfo(kNameDialogPrompt, prompt);
    request.SetBool(kNameDialogFocus, true);
    // Without this preset the dialog opens with no earlier note to edit.
    if (!row->note.empty()) request.SetStringInfo(kNameDialogText, NameListLiteral(row->note));
    // The name is copied because the selection may change, or the row go, before the answer
    // arrives; the note must still reach the name it was typed for.
    m_noteFor = row->name;
    m_noteDialog.Show(nullptr, request);
}

void NameListPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // The notice also reports dialogs of others. Zero is tested first because a dialog that is not
    // open has request 0, and a zero would otherwise match it.
    if (request == 0 || (request != m_addDialog.GetRequest() && request != m_noteDialog.GetRequest())) return;
    StringInfo typed;
    const PropertyCollection reply = TakeClosedDialogReply(request, answer);
    // A reply without text is passed on as a fresh StringInfo, not as whatever the failed read
    // left.
    if (!reply.GetStringInfo(kNameDialogText, typed)) typed = StringInfo();
    OnDialogAnswer(request, typed);
}

void NameListPanel::OnDialogAnswer(std::uint32_t request, const StringInfo& typed)
{
    // The answer is taken before the player and the text are checked, so the dialog gets it even
    // when nothing is sent to the scripts. The note dialog is asked only if the add dialog did not
    // take it.
    const bool add = m_addDialog.TakeAnswer(request);
    const bool note = !add && m_noteDialog.TakeAnswer(request);
    if (!add && !note) return;
    WorldEntity* player = GetLocalPlayerEntity();
    StringInfo text = typed;
    // Resolve works on the copy, as typed is const; a text that does not resolve ends the action
    // here.
    if (player == nullptr || !text.Resolve(true, false)) return;
    if (add) SocialListScripts::Get().CallWithText(social_scripts::kNameAdd, player, text.GetText());
    else SocialListScripts::Get().CallWithNote(social_scripts::kNameNote, player, RefWString(m_noteFor.c_str()), text);
}
