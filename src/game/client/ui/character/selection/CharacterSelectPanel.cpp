/*
 * Keeps the character list in step with the ports: each loaded record becomes one list item,
 * joined by key with the session's characters, so one item can stand for several variants or for
 * an empty slot. A new selection goes to the ports as a list, then ShowSelected puts it in the
 * preview and UpdateEnterButton sets the buttons. Messages, updates and property changes drive
 * this from outside, while dialog and naming answers come back through the On methods. m_selected
 * is -1 or an index into m_items, and a dialog number of 0 means none is open.
 */
#include "game/client/ui/character/selection/CharacterSelectPanel.h"

#include <new>

#include "game/client/text/TextUtilities.h"
#include "game/client/ui/character/selection/CharacterSelectRules.h"
#include "game/client/ui/blocks/services/text/DurationText.h"

namespace {

// Borrowed, not owned. A panel from Create keeps a reference to these ports, so they must outlive
// it; installing others does not change panels already made.
CharacterSelectPorts* g_programPorts = nullptr;

} // namespace

// The initialisers run before Bind, so GetPreviewView and CreateFlowFrame must work on ports that
// do not know the panel yet.
CharacterSelectPanel::CharacterSelectPanel(CharacterSelectPorts& ports, std::unique_ptr<PreviewCameraMover> mover,
                                           std::function<double()> clock)
    : m_ports(ports), m_camera(ports.GetPreviewView(), std::move(mover), std::move(clock)),
      m_flowFrame(ports.CreateFlowFrame())
{
    m_ports.Bind(*this);
    // Ports may return no frame; later code uses m_flowFrame without a null check, so a plain one
    // takes its place.
    if (m_flowFrame == nullptr) m_flowFrame = std::make_unique<CharacterFlowFrame>();
    m_flowFrame->Setup(this, CharacterFlowFrame::kMusicKey);
    m_ports.GetPreviewView().SetVisible(true);
    // Comes last because it already sends the list, the preview and the button states to the bound
    // elements.
    RefreshCharacters();
}

CharacterSelectPanel::~CharacterSelectPanel()
{
    // Dialogs are closed by number while the panel is still bound to the ports.
    CloseDialogs();
    m_ports.Unbind(*this);
}

void CharacterSelectPanel::SetProgramPorts(CharacterSelectPorts* ports)
{
    g_programPorts = ports;
}

CharacterSelectPorts* CharacterSelectPanel::GetProgramPorts()
{
    return g_programPorts;
}

// Without the program's ports there is no account to list: the flow shows no panel.
UIMainFramework* CharacterSelectPanel::Create()
{
    if (g_programPorts == nullptr) return nullptr;
    CharacterSelectPorts& ports = *g_programPorts;
    // A failed allocation of the panel gives null, the same result as having no ports. The clock
    // captures the ports by reference.
    return new (std::nothrow) CharacterSelectPanel(ports, ports.CreateCameraMover(), [&ports] { return ports.Now(); });
}

// The pointer leads into m_records and is good only until RefreshCharacters loads them anew.
const CharacterRecord* CharacterSelectPanel::FindRecord(DID id) const
{
    for (const CharacterRecord& record : m_records)
        if (record.id == id) return &record;
    return nullptr;
}

// Returns copies in session order. That order gives the variant index its meaning, in MakeListItem
// as in CycleVariant.
std::vector<SessionCharacter> CharacterSelectPanel::CollectVariants(std::uint32_t key) const
{
    std::vector<SessionCharacter> out;
    for (const SessionCharacter& character : m_characters)
        if (character.key == key) out.push_back(character);
    return out;
}

// Needs index < variants.size(), so the list must not be empty. It leaves record, dataWord and
// playable alone, which lets CycleVariant change the variant of an existing item.
void CharacterSelectPanel::FillVariantItem(CharacterListItem& item, const std::vector<SessionCharacter>& variants,
                                           std::size_t index) const
{
    item.variantItem = true;
    item.variantIndex = index;
    item.character = variants[index].id;
    item.shownName = variants[index].name;
    // The scripts' text for the value names the variant as typed, never as markup.
    StringInfo detail;
    // Drops whatever a failed call may have left in detail; the name variable is still set
    // afterwards.
    if (!m_ports.VariantDetailText(variants[index].level, detail)) detail = StringInfo();
    detail.SetStringVariable(kDetailNameVariable, RefWString(variants[index].name.c_str()));
    item.detailLine = StringInfo(kDetailToken);
    item.detailLine.SetTable(kPanelTable);
    item.detailLine.SetIntVariable(kDetailValueVariable, variants[index].level);
    item.detailLine.SetVariableStringInfo(kDetailTextVariable, detail);
    // The arrows stop at the ends: of three variants, index 0 has only next, 1 has both and 2 has
    // only previous. A single variant has neither.
    item.nextArrow = variants.size() > 1 && index + 1 < variants.size();
    item.previousArrow = variants.size() > 1 && index > 0;
}

CharacterListItem CharacterSelectPanel::MakeListItem(const CharacterRecord& record) const
{
    CharacterListItem item;
    item.record = record.id;
    item.dataWord = record.dataWord;
    const std::vector<SessionCharacter> variants = CollectVariants(record.key);
    if (!variants.empty()) {
        // Starts on the last played character if it is among the variants, otherwise on the first.
        std::size_t index = 0;
        const InstanceID last = m_ports.GetLastPlayedCharacter();
        for (std::size_t i = 0; i < variants.size(); ++i)
            if (variants[i].id == last) index = i;
        FillVariantItem(item, variants, index);
    } else {
        // item.character stays invalid here, and that is how the other methods recognise an empty
        // slot.
        item.shownName = record.label;
    }
    item.playable = m_ports.IsRecordPlayable(record.id);
    return item;
}

void CharacterSelectPanel::RefreshCharacters()
{
    m_records = m_ports.LoadRecords();
    RebuildList();
    // A restricted account gets no notice about unplayable records. For others the loop stops at
    // the first such item, so one load shows one notice at most.
    if (m_ports.IsAccountRestricted()) return;
    for (const CharacterListItem& item : m_items)
        if (!item.playable) {
            CharacterSelectNotice notice;
            notice.table = kGameTable;
            notice.token = kUnplayableToken;
            m_ports.ShowDialog(notice);
            break;
        }
}

void CharacterSelectPanel::RebuildList()
{
    // The selection is remembered by record, not by index, because records may have moved: if the
    // selected one was at 2 and an earlier one is gone, it is found again at 1. This must be read
    // before m_items is cleared.
    const DID selectedRecord = m_selected >= 0 ? m_items[static_cast<std::size_t>(m_selected)].record : InvalidDID;
    m_characters = m_ports.GetSessionCharacters();
    m_items.clear();
    m_selected = -1;
    for (const CharacterRecord& record : m_records) {
        m_items.push_back(MakeListItem(record));
        if (record.id == selectedRecord && selectedRecord != InvalidDID)
            m_selected = static_cast<std::int32_t>(m_items.size() - 1);
    }
    // A list that had no selection selects its first item, which shows that item as a choice would.
    const bool firstChosen = m_selected < 0 && !m_items.empty();
    if (m_selected < 0 && !m_items.empty()) m_selected = 0;
    m_ports.ShowList(m_items, m_selected);
    if (firstChosen) ShowSelected();
    UpdateEnterButton();
}

bool CharacterSelectPanel::Select(std::int32_t index)
{
    // A bad index leaves the current selection and the display as they were.
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return false;
    m_selected = index;
    m_ports.ShowList(m_items, m_selected);
    ShowSelected();
    UpdateEnterButton();
    return true;
}

// Returns true only if a model is shown; the text lines are set even when it is not.
bool CharacterSelectPanel::ShowSelected()
{
    if (m_selected < 0) return false;
    const CharacterListItem& item = m_items[static_cast<std::size_t>(m_selected)];
    const CharacterRecord* record = FindRecord(item.record);
    // Starts with the record's name for an empty slot; a matching session character then replaces
    // it.
    std::u16string name = record != nullptr ? record->name : std::u16string();
    for (const SessionCharacter& character : m_characters)
        if (item.character != kInvalidEntityInstanceID && character.id == item.character) name = character.name;
    m_ports.ShowSelectedLines(record != nullptr ? record->description : std::u16string(), name);
    DID scene = InvalidDID;
    std::uint32_t home = PreviewView::kCameraEntry, zoom = PreviewView::kCameraEntry;
    // The scene and both camera entries are set before the model is shown. Without a scene the
    // camera calls are skipped.
    if (m_ports.GetPreviewScene(item.record, scene, home, zoom)) {
        m_camera.SetPreviewScene(scene, home);
        m_camera.SetZoomCamera(zoom);
    }
    const InstanceID shown = m_ports.ShowModel(item.character, item.record);
    // The invalid id is not passed on to the camera as a target.
    if (shown == kInvalidEntityInstanceID) return false;
    m_camera.SetPreviewTarget(shown);
    return true;
}

void CharacterSelectPanel::CycleVariant(std::size_t itemIndex, bool forward)
{
    if (itemIndex >= m_items.size()) return;
    CharacterListItem& item = m_items[itemIndex];
    const CharacterRecord* record = FindRecord(item.record);
    if (record == nullptr) return;
    const std::vector<SessionCharacter> variants = CollectVariants(record->key);
    const std::size_t n = variants.size();
    if (n == 0) return;
    std::size_t index = 0;
    // If the item's character has left the session, index stays 0 and the step is taken from the
    // first variant.
    if (item.character != kInvalidEntityInstanceID)
        for (std::size_t i = 0; i < n; ++i)
            if (variants[i].id == item.character) index = i;
    // Wraps at both ends: with n = 3, forward from 2 gives 3 % 3 = 0 and back from 0 gives 2 % 3 =
    // 2. Adding n before taking 1 away keeps the unsigned index from running below zero.
    FillVariantItem(item, variants, forward ? (index + 1) % n : (index + n - 1) % n);
    m_ports.ShowList(m_items, m_selected);
    m_flowFrame->Refresh();
    // The preview and buttons belong to the selected item, so cycling another one leaves them
    // alone.
    if (static_cast<std::int32_t>(itemIndex) == m_selected) {
        ShowSelected();
        UpdateEnterButton();
    }
}

// Reads m_items through m_selected, so both must already agree. The button text follows a fixed
// rank: may not play, then restricted, then naming an empty slot, then the button's own text.
void CharacterSelectPanel::UpdateEnterButton()
{
    const bool mayPlay = m_ports.AccountMayPlay();
    // The restriction counts only until the session is ready, and only for an account that may
    // play at all.
    const bool restricted = mayPlay && m_ports.IsAccountRestricted() && !m_ports.IsSessionReady();
    if (m_selected < 0) {
        m_ports.SetEnterButton(true, true, kGameTable, mayPlay ? kEnterToken : kMayNotPlayToken);
        m_ports.SetDeleteButtonState(kStateBusy);
        m_ports.SetWarning(false, InvalidDID);
        return;
    }
    const CharacterListItem& item = m_items[static_cast<std::size_t>(m_selected)];
    std::uint32_t table = kGameTable, token = kEnterToken;
    if (item.character == kInvalidEntityInstanceID) {
        m_ports.SetDeleteButtonState(kStateBusy);
        table = kPanelTable;
        token = kNameSlotToken;
    } else {
        m_ports.SetDeleteButtonState(kStateAvailable);
    }
    if (!mayPlay) {
        table = kGameTable;
        token = kMayNotPlayToken;
    } else if (restricted) {
        table = kGameTable;
        token = kRestrictedToken;
    }
    const bool playable = item.record != InvalidDID && m_ports.IsRecordPlayable(item.record);
    // An unplayable record hides the button and shows the warning instead. A playable empty slot
    // on an unrestricted account that may play keeps it enabled, with the naming text.
    m_ports.SetEnterButton(!mayPlay || restricted, playable, table, token);
    m_ports.SetWarning(!playable, item.record);
}

// Reads the edit text back from the ports, so call it after the text has changed. An empty name
// only makes the button busy; an account that may not play also locks it.
void CharacterSelectPanel::UpdateNameAcceptButton()
{
    const bool mayPlay = m_ports.AccountMayPlay();
    const bool available = mayPlay && !m_ports.GetNameEditText().empty();
    m_ports.SetNameAcceptButton(available ? kStateAvailable : kStateBusy, !mayPlay);
}

std::int32_t CharacterSelectPanel::RemainingWait()
{
    double stamp = 0.0;
    const bool has = m_ports.GetWaitStamp(stamp);
    // The wait length is asked for only when a stamp exists.
    return charselect::RemainingWait(has, stamp, m_ports.Now(), has ? m_ports.GetWaitLength() : 0);
}

void CharacterSelectPanel::EnterWith(InstanceID character, DID record)
{
    m_ports.SetSelectedCharacter(character);
    const CharacterRecord* found = FindRecord(record);
    m_ports.SetFlowStart(found != nullptr ? found->start : InvalidDID);
    // The switch comes last, so the character and start are already set when the next panel takes
    // over.
    m_ports.SwitchTo(kGamePanel);
}

// True means the world was entered or the naming box opened. The account and record are checked
// again here because the Enter key calls this without going through the button.
bool CharacterSelectPanel::EnterWorld()
{
    if (m_selected < 0) return false;
    const CharacterListItem& item = m_items[static_cast<std::size_t>(m_selected)];
    if (!m_ports.AccountMayPlay() || !m_ports.IsRecordPlayable(item.record)) return false;
    const std::int32_t wait = RemainingWait();
    if (wait < 1) {
        if (item.character != kInvalidEntityInstanceID) {
            EnterWith(item.character, item.record);
        } else {
            m_namingRecord = item.record;
            ShowNameBox();
        }
        return true;
    }
    CharacterSelectNotice notice;
    notice.table = kPanelTable;
    // From 300 seconds up the wait is shown as a duration; 299 is still shown as plain seconds.
    if (wait >= kLongWaitSeconds) {
        notice.token = kLongWaitToken;
        notice.durationShown = true;
        notice.durationSeconds = wait;
        FormatDurationLargestUnit(static_cast<std::uint32_t>(wait), &notice.duration);
    } else {
        notice.token = kShortWaitToken;
        notice.seconds = static_cast<float>(wait);
    }
    m_ports.ShowDialog(notice);
    return false;
}

// m_namingRecord must be set first, since the box is shown for it. The text is emptied before the
// accept button is updated, so the button starts out busy.
void CharacterSelectPanel::ShowNameBox()
{
    m_ports.SetNameEditText(std::u16string());
    m_nameBoxShown = true;
    m_ports.SetNameBox(true, m_namingRecord);
    UpdateNameAcceptButton();
}

void CharacterSelectPanel::HideNameBox()
{
    // Without a naming record SubmitName and SuggestName refuse to act.
    m_namingRecord = InvalidDID;
    m_nameBoxShown = false;
    m_ports.SetNameBox(false, InvalidDID);
}

bool CharacterSelectPanel::SuggestName()
{
    std::u16string name;
    const bool made = m_namingRecord != InvalidDID && m_ports.GenerateName(m_namingRecord, name);
    // Cut to the limit because SubmitName rejects anything longer.
    if (made) m_ports.SetNameEditText(name.substr(0, charselect::kMaxNameLength));
    UpdateNameAcceptButton();
    return made;
}

void CharacterSelectPanel::NormalizeNameEdit()
{
    const std::u16string text = m_ports.GetNameEditText();
    std::u16string shown = text.substr(0, charselect::kMaxNameLength);
    if (!shown.empty()) {
        RefWString normalized;
        // If normalizing fails, the shortened text is kept as it is.
        if (game_text::NormalizeNameText(RefWString(shown.c_str()), normalized))
            shown.assign(normalized.GetView());
    }
    // Written back only when different, so an edit that is already in shape does not touch the
    // field again.
    if (shown != text) m_ports.SetNameEditText(shown);
    UpdateNameAcceptButton();
}

bool CharacterSelectPanel::SubmitName()
{
    const std::u16string name = m_ports.GetNameEditText();
    // The name filters run last, only for a name that has passed the other checks.
    if (m_namingRecord == InvalidDID || name.empty() || name.size() > charselect::kMaxNameLength ||
        !m_ports.AccountMayPlay() || !m_ports.PassesNameFilters(name))
        return false;
    // Kept because the edit field may change before the reply; the failure notice shows this name.
    // The controls stay busy meanwhile.
    m_submittedName = name;
    m_ports.SetNameControlsState(kStateBusy);
    m_ports.SendNamingRequest(m_namingRecord, name);
    return true;
}

void CharacterSelectPanel::OnNamingResult(std::uint32_t code, InstanceID reply, std::uint32_t subcode)
{
    if (code == 0) {
        EnterWith(reply, m_namingRecord);
        return;
    }
    const std::uint32_t token = charselect::NamingResultToken(code, subcode);
    if (token == 0) return;
    // Replaces the notice of an earlier failed attempt, so they do not pile up.
    if (m_namingNotice != 0) m_ports.CloseDialog(m_namingNotice);
    CharacterSelectNotice notice;
    notice.table = kGameTable;
    notice.token = token;
    notice.code = code;
    notice.name = m_submittedName;
    m_namingNotice = m_ports.ShowDialog(notice);
    m_ports.SetNameControlsState(kStateAvailable);
}

bool CharacterSelectPanel::ConfirmDelete()
{
    if (m_selected < 0 || m_deleteDialog != 0) return false;
    const CharacterListItem& item = m_items[static_cast<std::size_t>(m_selected)];
    if (item.character == kInvalidEntityInstanceID) return false;
    m_ports.SetEnterButton(true, true, kGameTable, kEnterToken);
    // The id and name are copied because the selection or variant can change while the dialog is
    // open; the answer must still concern the character that was asked about.
    m_pendingDelete = item.character;
    m_pendingDeleteName = item.shownName;
    CharacterSelectNotice notice;
    notice.kind = 4;
    notice.table = kGameTable;
    notice.token = kDeleteToken;
    notice.name = item.shownName;
    notice.askTypedName = true;
    m_deleteDialog = m_ports.ShowDialog(notice);
    return true;
}

void CharacterSelectPanel::OnDeleteDialogResult(const std::u16string& typed)
{
    // The dialog has answered, so its number is dropped first; this allows a new question and
    // keeps CloseDialogs from closing it again.
    m_deleteDialog = 0;
    if (m_pendingDelete != kInvalidEntityInstanceID && charselect::NamesMatchIgnoringCase(typed, m_pendingDeleteName)) {
        m_ports.SendDeleteRequest(m_pendingDelete);
        m_pendingDelete = kInvalidEntityInstanceID;
        m_pendingDeleteName.clear();
        return;
    }
    // Undoes the disabling of the enter button by ConfirmDelete when the typed name does not
    // match.
    UpdateEnterButton();
}

void CharacterSelectPanel::OnNoticeDialogResult(bool confirmed)
{
    // Cleared for either answer, so the quit button can ask again.
    m_quitNotice = 0;
    if (confirmed) m_ports.SwitchTo(kEndPanel);
}

void CharacterSelectPanel::LeaveToCreation()
{
    m_camera.ClearPreview();
    m_ports.GetPreviewView().SetVisible(false);
    m_ports.SwitchTo(kCreationPanel);
}

void CharacterSelectPanel::CloseDialogs()
{
    // Works through pointers so that each number is zeroed once closed; a second call then closes
    // nothing.
    for (std::uint32_t* request : {&m_deleteDialog, &m_namingNotice, &m_quitNotice})
        if (*request != 0) {
            m_ports.CloseDialog(*request);
            *request = 0;
        }
}

void CharacterSelectPanel::HandleUpdate(std::uint32_t kind, std::uint32_t code)
{
    if (kind == 7) m_camera.UpdatePreview();
    // The order of the tests matters: the flow frame is offered each kind 6 code first, and the
    // panel acts only on an Escape the frame did not take.
    if (kind != 6 || m_flowFrame->HandleKeyAction(code) || code != kEscapeCode) return;
    if (m_nameBoxShown)
        HideNameBox();
    else
        m_flowFrame->RequestOtherScreen();
}

void CharacterSelectPanel::OnPropertyChanged(std::uint32_t property)
{
    switch (property) {
    case 470:
    case 0x10003866:
    case 0x10004A69:
        UpdateEnterButton();
        // Builds the items again from the records already loaded; LoadRecords is not called here.
        RebuildList();
        break;
    case 0x1000223E:
        UpdateEnterButton();
        UpdateNameAcceptButton();
        break;
    case 0x10003A3E:
    case 0x10003A41: UpdateEnterButton(); break;
    default: break;
    }
}

// Each message also goes to the base class at the end, even one handled here. The panel must
// therefore outlive any SwitchTo made on the way.
int CharacterSelectPanel::HandleMessage(UIMessage& message)
{
    // Dragging and zooming the preview need a target, so they are ignored until a model has been
    // shown.
    const bool previewing = m_camera.GetPreviewTarget() != kInvalidEntityInstanceID;
    const std::uint32_t id = message.targetId;
    switch (message.type) {
    case 14:
        if (id == kPreviewElement && previewing) m_camera.EndDrag();
        break;
    case 27:
        if (id == kModeSwitch && message.param1 == kSelectState) {
            ShowSelected();
            UpdateEnterButton();
            m_flowFrame->SetMenuIdle();
        }
        if (id == kModeSwitch && message.param1 == kLeaveState) LeaveToCreation();
        break;
    case 37:
        if (id == kPreviewElement && previewing) m_camera.DragRotate(message.screenX, message.screenY);
        break;
    case 40:
        if (id == kNameEdit) NormalizeNameEdit();
        break;
    case 41:
        if (id == CharacterPreviewCamera::kRotateLeftButton) m_camera.RotateLeft();
        if (id == CharacterPreviewCamera::kRotateRightButton) m_camera.RotateRight();
        break;
    case 44:
        // The cast keeps the direction of the wheel: 0xFFFFFFFF arrives as -1.
        if (id == kPreviewElement && previewing) m_camera.WheelZoom(static_cast<std::int32_t>(message.param1));
        break;
    case 53:
        switch (id) {
        case kDeleteButton: ConfirmDelete(); break;
        case kEnterButton: EnterWorld(); break;
        case kNameAccept: SubmitName(); break;
        case kNameCancel: HideNameBox(); break;
        case CharacterPreviewCamera::kZoomInButton: m_camera.ZoomIn(); break;
        case CharacterPreviewCamera::kZoomOutButton: m_camera.ZoomOut(); break;
        case kLeaveButton: m_ports.SwitchTo(kBackPanel); break;
        case kBackButton: m_flowFrame->RequestOtherScreen(); break;
        case kFirstPanelButton: m_flowFrame->ToggleFirstPanel(); break;
        case kSecondPanelButton: m_flowFrame->ToggleSecondPanel(); break;
        case kSuggestButton: SuggestName(); break;
        case kQuitButton:
            // One quit question at a time; a refused dialog leaves 0, so the next click tries
            // again.
            if (m_quitNotice == 0) {
                CharacterSelectNotice notice;
                notice.kind = 2;
                notice.table = kGameTable;
                notice.token = kQuitToken;
                m_quitNotice = m_ports.ShowDialog(notice);
            }
            break;
        case kNextVariant:
        case kPreviousVariant:
            if (m_selected >= 0) CycleVariant(static_cast<std::size_t>(m_selected), id == kNextVariant);
            break;
        default: break;
        }
        break;
    case kEnterKeyMessage:
        // The key acts only on an item with a character, so it does not open the naming box for an
        // empty slot. Testing m_selected first guards the index.
        if (message.param1 == kEnterKey && m_selected >= 0 && m_items[static_cast<std::size_t>(m_selected)].variantItem)
            EnterWorld();
        break;
    case 60:
        if (id == kList) {
            // Select checks the range of the index; the menu closes whether or not it was
            // accepted.
            Select(static_cast<std::int32_t>(message.param1));
            m_flowFrame->CloseMenu();
        }
        break;
    default: break;
    }
    return UIMainFramework::HandleMessage(message);
}
