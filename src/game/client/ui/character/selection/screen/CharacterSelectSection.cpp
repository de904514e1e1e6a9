#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"

#include "engine/shared/notice/NoticeFamily.h"

#include <algorithm>
#include <iterator>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/character/selection/CharacterSelectRules.h"
#include "game/client/ui/character/selection/screen/CharacterChoiceDialog.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/frontend/PregameOverlay.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kSelectTable = CharacterScreen::kTable;

StringInfo SelectToken(std::uint32_t token, std::uint32_t table = kSelectTable)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

StringInfo SelectLiteral(const std::u16string& text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text.c_str()), false);
    return out;
}

std::u16string SelectRendered(const StringInfo& text)
{
    RefWString out;
    if (!text.Resolve(true, false) || !text.GetText(out, false)) return std::u16string();
    return std::u16string(out.CStr(), out.Length());
}

// The overlay's web view: the element itself or the first of its descendants that is one.
WebViewElement* OverlayWebView(UIElement* element)
{
    if (element == nullptr) return nullptr;
    if (UIElement* view = element->IsA(WebViewElement::kClassNumber)) return static_cast<WebViewElement*>(view);
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (WebViewElement* view = OverlayWebView(child)) return view;
    return nullptr;
}

bool RowPlayable(const CharacterRow& row)
{
    return row.lock == 0 && row.playable;
}

} // namespace

CharacterSelectSection::CharacterSelectSection(CharacterScreen& screen)
    : CharacterScreenSection(screen, kLayoutKey, kRoot)
{
    if (m_rootElement != nullptr) {
        UIElement* list = m_rootElement->FindDescendant(kList);
        m_characterList = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber))
                                          : nullptr;
        if (m_characterList != nullptr) {
            std::int32_t rows = 1;
            if (m_characterList->GetIntProperty(kRowsPerPage, rows)) m_rowsPerPage = rows;
        }
        m_playButton = m_rootElement->FindDescendant(kPlayButton);
        m_deleteButton = m_rootElement->FindDescendant(kDeleteButton);
        m_createButton = m_rootElement->FindDescendant(kCreateButton);
        m_alternateCreateButton = m_rootElement->FindDescendant(kAlternateCreateButton);
        m_panel3Button = m_rootElement->FindDescendant(kPanel3Button);
        m_switchScreenButton = m_rootElement->FindDescendant(kSwitchScreenButton);
        m_menuButton = m_rootElement->FindDescendant(kMenuButton);
        m_extraButton = m_rootElement->FindDescendant(kExtraButton);
        m_infoText = m_rootElement->FindDescendant(kInfoText);
        m_infoValueText = m_rootElement->FindDescendant(kInfoValueText);
        if (UIElement* holder = m_rootElement->FindDescendant(kPageControlHolder))
            for (UIElement* child = holder->GetFirstChild(); child != nullptr && m_pageControl == nullptr;
                 child = child->GetNextSibling())
                m_pageControl = static_cast<PageSelector*>(child->IsA(PageSelector::kClassId));
        if (m_pageControl != nullptr) m_pageControl->SetListener(this);
    }
    SetElementHidden(m_alternateCreateButton, true);
    SetElementHidden(m_createButton, false);
    ShowOverlayPageOnce();
    m_modelHolder = new CharacterModelHolder(*this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Session::Subscribe(ECM_Session::kId_000000CF, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000040, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100003CC, this);
    ECM_Game85::Subscribe(ECM_Game85::kId_100003CB, this);
    for (PropertyID id : {kServerProperty, kServerOpenProperty, kMenuProperty, kInfoProperty, kCreationBlockProperty})
        screen.Ports().ListenToWorldProperty(id, this);
    for (std::size_t i = 0; i < std::size(kAccountListProperties); ++i)
        screen.Ports().ListenToAccountProperty(kAccountListProperties[i], this, i >= kQuietAccountListProperties);
    screen.Ports().ListenToAccountProperty(kAccountMenuProperty, this, true);
    RefreshMenuButtons();
}

CharacterSelectSection::~CharacterSelectSection()
{
    if (m_pageControl != nullptr) m_pageControl->SetListener(nullptr);
    if (m_overlayElement != nullptr) m_screen.Ports().ReleaseLayout(*this, m_overlayElement);
    m_renameWindow.reset();
    m_screen.Ports().StopListeningToWorld(this);
    for (PropertyID id : kAccountListProperties) m_screen.Ports().StopListeningToAccountProperty(id, this);
    m_screen.Ports().StopListeningToAccountProperty(kAccountMenuProperty, this);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    ECM_Session::Unsubscribe(ECM_Session::kId_000000CF, this);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_10000040, this);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100003CC, this);
    NoticeUnsubscribe(ECM_Game85::kTable, ECM_Game85::kId_100003CB, static_cast<ECM_Game85*>(this));
    m_modelHolder->Cancel();
    m_modelHolder->Release();
    CloseDialog(m_deleteDialog);
    CloseDialog(m_choiceDialog);
    CloseDialog(m_linkDialog);
    CloseDialog(m_noticeDialog);
}

void CharacterSelectSection::CloseDialog(std::uint32_t& request)
{
    if (request != 0) m_screen.Ports().CloseDialog(request);
    request = 0;
}

void CharacterSelectSection::OnActivateStage()
{
    DID stage = InvalidDID;
    std::uint32_t nearMarker = 0, farMarker = 0;
    if (!m_screen.Ports().GetStageFor(kStageSelector, kStageVariant, stage, nearMarker, farMarker)) return;
    m_screen.SetStage(stage, nearMarker);
    m_screen.SetFarMarker(farMarker);
}

void CharacterSelectSection::OnActivateNavigation()
{
    m_screen.SetNavigationVisible(false);
}

void CharacterSelectSection::OnActivate()
{
    RefreshList();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Character screen: the selection page counts %u slot types, a free slot %s\n",
                     static_cast<unsigned>(m_slotTypeCount), m_slotFree ? "found" : "not found");
    m_awaitingFirstModel = true;
    if (m_screen.GetFocusEntity() != kInvalidEntityInstanceID) m_screen.RemoveStageEntity(m_screen.GetFocusEntity());
}

void CharacterSelectSection::OnDeactivate()
{
    m_modelHolder->Cancel();
}

void CharacterSelectSection::OnMenuClosed()
{
    if (m_shownCharacter != kInvalidEntityInstanceID) {
        m_screen.RemoveStageEntity(m_shownCharacter);
        m_shownCharacter = kInvalidEntityInstanceID;
    }
    if (GetSelectedCharacter() != kInvalidEntityInstanceID) ShowSelectedCharacter();
    RefreshButtons();
}

InstanceID CharacterSelectSection::GetSelectedCharacter() const
{
    return m_selected >= 0 ? m_rows[static_cast<std::size_t>(m_selected)].id : kInvalidEntityInstanceID;
}

bool CharacterSelectSection::IsSelectedPlayable() const
{
    return m_selected < 0 || m_rows[static_cast<std::size_t>(m_selected)].playable;
}

std::uint32_t CharacterSelectSection::GetSelectedLock() const
{
    return m_selected >= 0 ? m_rows[static_cast<std::size_t>(m_selected)].lock : 0;
}

void CharacterSelectSection::SortRows(std::vector<CharacterRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const CharacterRow& a, const CharacterRow& b) {
        const bool pa = RowPlayable(a), pb = RowPlayable(b);
        if (pa != pb) return pa;
        return a.name < b.name;
    });
}

std::vector<CharacterRow> CharacterSelectSection::BuildRows(CharacterScreenPorts& ports,
                                                            const std::vector<FrontEndCharacter>& characters,
                                                            InstanceID select, std::int32_t& selected)
{
    std::vector<CharacterRow> rows;
    rows.reserve(characters.size());
    for (const FrontEndCharacter& entry : characters) {
        if (entry.deleted || InstanceIDHasAnyFlag(entry.id) || entry.selectors[1] == 0) continue;
        CharacterRow row;
        row.id = entry.id;
        row.name = entry.name;
        row.restricted = entry.kind == kRestrictedKind;
        StringInfo race, cls;
        ports.GetRaceText(entry.selectors[0], entry.selectors[1], race);
        ports.GetClassText(entry.classValue, cls);
        std::u16string raceText = SelectRendered(race), classText = SelectRendered(cls);
        const bool same = charselect::NamesMatchIgnoringCase(raceText, classText);
        row.detail = SelectToken(same ? kSameRaceClassToken : kRaceClassToken);
        row.detail.SetVariableStringInfo(kRaceVariable, race);
        row.detail.SetVariableStringInfo(kClassVariable, cls);
        row.detail.SetUIntVariable(kLevelVariable, entry.level);
        row.tooltip = row.detail;
        if (entry.hasPosition && !ports.GetLocationName(entry, row.location)) {
            row.location = SelectToken(kUnavailableLocationToken);
            row.playable = false;
            row.tooltip = SelectToken(kUnavailableTooltipToken);
        }
        row.lock = ports.GetLock(entry.id);
        if (row.lock != 0) {
            row.tooltip = SelectToken(row.lock == kSpecialLock ? kSpecialLockTooltip : kLockTooltip);
            row.location = SelectToken(kUnavailableLocationToken);
        }
        row.image = ports.GetClassImage(entry.classValue);
        rows.push_back(std::move(row));
    }
    SortRows(rows);
    selected = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (select != kInvalidEntityInstanceID && rows[i].id == select) selected = static_cast<std::int32_t>(i);
    return rows;
}

void CharacterSelectSection::RefreshList()
{
    m_rowsPerPage = std::max(1, m_rowsPerPage);
    FrontEndData& data = GetFrontEndData();
    InstanceID select = m_screen.GetCreatedCharacter();
    if (select == kInvalidEntityInstanceID) select = data.GetLastSelectedCharacter();
    if (InstanceID fallback = kInvalidEntityInstanceID;
        select == kInvalidEntityInstanceID && m_screen.Ports().GetAccountInstance(kDefaultCharacterProperty, fallback))
        select = fallback;
    m_rows = BuildRows(m_screen.Ports(), data.GetCharacterList(), select, m_selected);
    m_restrictedCount = 0;
    for (const CharacterRow& row : m_rows)
        if (row.restricted) ++m_restrictedCount;
    const auto n = static_cast<std::int32_t>(m_rows.size());
    m_pageCount = n > 0 ? (n - 1) / m_rowsPerPage + 1 : 1;
    m_currentPage = 1;
    if (n > 0) {
        if (m_selected < 0) m_selected = 0;
        m_currentPage = m_selected / m_rowsPerPage + 1;
    }
    if (m_pageControl != nullptr) {
        m_pageControl->SetLastPage(m_pageCount);
        m_pageControl->SetCurrentPage(m_currentPage);
    }
    ShowRows();
    RefreshButtons();
    SetChildText(m_rootElement, kAccountText, m_screen.Ports().GetAccountText());
    OpenChoiceDialog();
    if (m_screen.Ports().AccountNoticeDue()) m_screen.Ports().SendAccountNotice();
}

void CharacterSelectSection::OpenChoiceDialog()
{
    CloseDialog(m_choiceDialog);
    if (!m_screen.Ports().AccountChoosesCharacters()) return;
    CharacterChoiceDialog::Register();
    PropertyCollection properties;
    properties.SetEnum(CharacterScreen::kDialogKind, CharacterChoiceDialog::kDialogKind);
    properties.SetBool(CharacterScreen::kModal, true);
    m_choiceDialog = m_screen.Ports().ShowDialog(this, properties);
    RefreshButtons();
}

void CharacterSelectSection::OnChoiceAnswer(const PropertyCollection& answer)
{
    m_choiceDialog = 0;
    bool confirmed = false;
    PropertyValue list;
    if (answer.GetBool(CharacterScreen::kAnswer, confirmed) && confirmed &&
        answer.Get(CharacterChoiceDialog::kResultList, list))
        m_screen.Ports().SendCharacterChoice(list);
    RefreshButtons();
}

void CharacterSelectSection::ShowRows()
{
    if (m_characterList == nullptr) return;
    m_characterList->ClearItems();
    for (const CharacterRow& row : m_rows) {
        UIElement* item =
            m_characterList->CreateItemFromTemplate(row.restricted ? kRestrictedTemplate : kItemTemplate, nullptr);
        if (item == nullptr) continue;
        item->SetInstanceIDProperty(kCharacterProperty, row.id);
        SetChildText(item, kNameChild, SelectLiteral(row.name));
        SetChildText(item, kDetailChild, row.detail);
        SetChildText(item, kLocationChild, row.location);
        SetElementTooltip(item, row.tooltip);
        if (row.image != InvalidDID) {
            DataID image;
            image.did = row.image;
            BindElementToDataId(FindChildElement(item, kImageChild), image);
        }
    }
    if (m_selected >= 0) m_characterList->SelectIndex(m_selected, false);
    m_characterList->ScrollToRow((m_currentPage - 1) * m_rowsPerPage);
}

void CharacterSelectSection::OnPageChanged(std::int32_t page)
{
    m_currentPage = std::clamp(page, 1, std::max(1, m_pageCount));
    if (m_characterList != nullptr) m_characterList->ScrollToRow((m_currentPage - 1) * m_rowsPerPage);
}

CharacterSlots CharacterSelectSection::CountSlots(const std::vector<FrontEndCharacter>& characters,
                                                 std::int32_t capacity, std::uint32_t kind)
{
    CharacterSlots slots;
    slots.capacity = capacity;
    for (const FrontEndCharacter& entry : characters)
        if (entry.choiceKind == kind) ++slots.used;
    return slots;
}

CreateButtonState CharacterSelectSection::DecideCreateButtons(bool firstTypeAvailable, CharacterSlots first,
                                                              CharacterSlots second, bool alternateOffered,
                                                              bool worldBlocks, bool choosing)
{
    CreateButtonState state;
    state.slotFree = second.Free() || (firstTypeAvailable && first.Free());
    state.alternateShown = !second.Free() && alternateOffered;
    state.blocked = !firstTypeAvailable && worldBlocks;
    if (state.blocked) return state;
    state.alternateEnabled = true;
    state.createEnabled = state.slotFree && !choosing;
    return state;
}

bool CharacterSelectSection::IsProtected(InstanceID character) const
{
    if (character == kInvalidEntityInstanceID) return false;
    InstanceID kept = kInvalidEntityInstanceID;
    if (m_screen.Ports().GetAccountInstance(kProtectedProperty, kept) && kept == character) return true;
    PropertyValue list;
    std::uint32_t count = 0;
    if (!m_screen.Ports().GetAccountValue(kProtectedListProperty, list) || !list.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* entry = PropertyValueNested::GetArrayElement(list, i);
        std::uint64_t listed = 0;
        if (entry != nullptr && PropertyValueNested::GetObjectInstanceID(*entry, kProtectedListMember, listed) &&
            listed == character)
            return true;
    }
    return false;
}

void CharacterSelectSection::RefreshButtons()
{
    CharacterScreenPorts& ports = m_screen.Ports();
    FrontEndData& data = GetFrontEndData();
    const bool busy = data.IsBusy();
    const InstanceID selected = GetSelectedCharacter();
    const bool choosing = m_choiceDialog != 0;

    // Slot counts of the types the slot-type enumeration names: the second always, the first only
    // when the list offers it.
    const std::vector<FrontEndCharacter> characters = data.GetCharacterList();
    const std::vector<std::uint32_t> types = ports.GetSlotTypes();
    m_slotTypeCount = types.size();
    const bool listsFirst = std::find(types.begin(), types.end(), 1u) != types.end();
    const bool listsSecond = std::find(types.begin(), types.end(), 2u) != types.end();
    const bool firstType = listsFirst && ports.IsFirstSlotTypeAvailable();
    const CharacterSlots second = listsSecond ? CountSlots(characters, data.AllowanceOfKind(2), 2) : CharacterSlots{};
    const CharacterSlots first = firstType ? CountSlots(characters, data.AllowanceOfKind(1), 1) : CharacterSlots{};
    bool alternateOffered = false;
    if (listsSecond) {
        if (m_rootElement != nullptr) {
            StringInfo count = SelectToken(kSlotCountToken);
            count.SetIntVariable(kCapacityVariable, second.capacity);
            count.SetIntVariable(kUsedVariable, second.used);
            SetChildText(m_rootElement, kSlotCountText, count);
        }
        RefreshInfoTexts();
        alternateOffered = !second.Free() && ports.AlternateCreationOffered();
    }

    std::uint32_t playBlock = 0;
    if (busy || selected == kInvalidEntityInstanceID) {
        SetElementDisabled(m_playButton, true);
    } else if (ports.GetAccountWord(kPlayBlockProperty, playBlock) && (playBlock & 1u) != 0) {
        SetElementDisabled(m_playButton, true);
        SetElementText(m_playButton, SelectToken(kBlockedToken));
    } else if (IsSelectedPlayable()) {
        const std::uint32_t lock = GetSelectedLock();
        if (lock != 0 || choosing) {
            SetElementDisabled(m_playButton, true);
            SetElementText(m_playButton, SelectToken(lock == kSpecialLock ? kSpecialLockedToken : kLockedToken));
        } else {
            SetElementDisabled(m_playButton, false);
            SetElementText(m_playButton, SelectToken(kPlayToken));
        }
    } else {
        SetElementDisabled(m_playButton, true);
        SetElementText(m_playButton, SelectToken(kNotPlayableToken));
    }
    RefreshServerButton(busy);
    SetElementDisabled(m_panel3Button, false);
    SetElementText(m_panel3Button, SelectToken(kPanel3Token));
    if (IsProtected(selected)) {
        SetElementDisabledReason(m_deleteButton, SelectToken(kProtectedToken));
        SetElementDisabled(m_deleteButton, true);
    } else if (busy || selected == kInvalidEntityInstanceID || choosing) {
        SetElementDisabled(m_deleteButton, true);
        SetElementText(m_deleteButton, StringInfo());
    } else {
        SetElementDisabled(m_deleteButton, false);
        SetElementText(m_deleteButton, SelectToken(kDeleteToken, kDeleteTable));
    }
    SetChildElementVisible(m_rootElement, kBusyMarker, busy);

    bool worldBlocks = false;
    ports.GetWorldBool(kCreationBlockProperty, worldBlocks);
    const CreateButtonState create =
        DecideCreateButtons(firstType, first, second, alternateOffered, worldBlocks, choosing);
    m_slotFree = create.slotFree;
    SetElementHidden(m_alternateCreateButton, !create.alternateShown);
    SetElementHidden(m_createButton, create.alternateShown);
    if (create.blocked) {
        // The reason is the tooltip; the button stays disabled even where its text is not known.
        UIElement* shown = create.alternateShown ? m_alternateCreateButton : m_createButton;
        SetElementDisabledReason(shown, SelectToken(kCreationBlockedToken));
        SetElementDisabled(shown, true);
        return;
    }
    SetElementDisabled(m_alternateCreateButton, !create.alternateEnabled);
    SetElementDisabled(m_createButton, !create.createEnabled);
}

ServerButtonState CharacterSelectSection::DecideServerButton(bool busy, bool open, bool marked, bool accountServer,
                                                             std::uint32_t accountKind, bool transferReady)
{
    if (busy) return {false, 0};
    if (!open && !marked) return {false, kServerUnavailableToken};
    if (accountServer && (transferReady || accountKind != 0)) return {true, kServerToken};
    if (transferReady) return {false, kServerLevelToken};
    return {false, kServerClosedToken};
}

void CharacterSelectSection::RefreshServerButton(bool busy)
{
    if (m_switchScreenButton == nullptr) return;
    CharacterScreenPorts& ports = m_screen.Ports();
    bool open = false, accountServer = false;
    std::uint32_t accountKind = 0;
    ports.GetWorldBool(kServerOpenProperty, open);
    ports.GetAccountBool(kServerAccountProperty, accountServer);
    ports.GetAccountWord(kAccountKindProperty, accountKind);
    // The scripts are asked only as far as the decision needs them.
    const bool marked = !busy && !open && ports.AccountMarked();
    const bool ready = !busy && (open || marked) && ports.TransferReady();
    const ServerButtonState state = DecideServerButton(busy, open, marked, accountServer, accountKind, ready);
    StringInfo text;
    if (state.token != 0) text = SelectToken(state.token);
    if (state.token == kServerLevelToken) text.SetIntVariable(NameHash("LEVEL"), ports.TransferLevel());
    SetElementDisabled(m_switchScreenButton, !state.enabled);
    SetElementText(m_switchScreenButton, text);
}

void CharacterSelectSection::RefreshInfoTexts()
{
    if (m_infoText == nullptr || m_infoValueText == nullptr) return;
    CharacterScreenPorts& ports = m_screen.Ports();
    if (!ports.GameOption(kRestrictedOption)) {
        SetElementHidden(m_infoText, true);
        SetElementHidden(m_infoValueText, true);
        return;
    }
    std::int32_t limit = 0;
    bool allowed = false;
    if (!ports.GetRestrictedLimit(limit, allowed)) return;
    StringInfo text = SelectToken(kRestrictedInfoToken);
    text.SetIntVariable(kCapacityVariable, limit);
    text.SetIntVariable(kUsedVariable, m_restrictedCount);
    SetElementText(m_infoText, text);
    SetElementHidden(m_infoText, false);
    SetElementHidden(m_infoValueText, false);
}

void CharacterSelectSection::RefreshMenuButtons()
{
    CharacterScreenPorts& ports = m_screen.Ports();
    const InstanceID selected = GetSelectedCharacter();
    const bool enabled = ports.GameOption(kMenuOption) && selected != kInvalidEntityInstanceID &&
                         ports.MenuEntries(selected) >= 1;
    SetElementDisabled(m_menuButton, !enabled);
    SetElementDisabled(m_extraButton, !enabled);
}

void CharacterSelectSection::OnWorldPropertyChanged(PropertyID id)
{
    switch (id) {
    case kCreationBlockProperty: RefreshButtons(); break;
    case kServerProperty:
    case kServerOpenProperty: RefreshServerButton(GetFrontEndData().IsBusy()); break;
    case kMenuProperty:
    case kAccountMenuProperty: RefreshMenuButtons(); break;
    case kInfoProperty: RefreshInfoTexts(); break;
    default:
        if (std::find(std::begin(kAccountListProperties), std::end(kAccountListProperties), id) !=
            std::end(kAccountListProperties))
            RefreshList();
        break;
    }
}

void CharacterSelectSection::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnWorldPropertyChanged(value.GetPropertyID());
}

void CharacterSelectSection::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnWorldPropertyChanged(newValue.GetPropertyID());
}

void CharacterSelectSection::OnPropertyRemoved(void*, const PropertyValue& value)
{
    OnWorldPropertyChanged(value.GetPropertyID());
}

void CharacterSelectSection::Select(std::int32_t row)
{
    if (row < -1 || row >= static_cast<std::int32_t>(m_rows.size())) return;
    m_selected = row;
    GetFrontEndData().SetLastSelectedCharacter(GetSelectedCharacter());
    if (m_awaitingFirstModel)
        OnMenuClosed();
    else
        m_screen.GetOverlay().CloseMenu();
    RefreshMenuButtons();
}

bool CharacterSelectSection::Play()
{
    const InstanceID character = GetSelectedCharacter();
    if (character == kInvalidEntityInstanceID) return false;
    GetFrontEndData().SetPendingWorldInstance(character);
    m_screen.SwitchTo(CharacterScreen::kGameScreen);
    return true;
}

void CharacterSelectSection::OpenDeleteDialog()
{
    if (m_selected < 0) return;
    CloseDialog(m_deleteDialog);
    const CharacterRow& row = m_rows[static_cast<std::size_t>(m_selected)];
    m_deleteTarget = row.id;
    m_deleteName = row.name;
    StringInfo question = SelectToken(kDeleteQuestionToken);
    question.SetStringVariable(kNameVariable, RefWString(row.name.c_str()));
    PropertyCollection properties;
    properties.SetEnum(CharacterScreen::kDialogKind, 4);
    properties.SetBool(CharacterScreen::kModal, true);
    properties.SetBool(kDeleteAskText, true);
    properties.SetStringInfo(kDeleteText, question);
    m_deleteDialog = m_screen.Ports().ShowDialog(this, properties);
}

void CharacterSelectSection::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    if (request != 0 && request == m_choiceDialog) {
        PropertyCollection answer;
        m_screen.Ports().GetDialogAnswer(request, answer);
        OnChoiceAnswer(answer);
        return;
    }
    if (request != 0 && request == m_noticeDialog) {
        m_noticeDialog = 0;
        return;
    }
    if (request != 0 && request == m_linkDialog) {
        PropertyCollection answer;
        m_screen.Ports().GetDialogAnswer(request, answer);
        OnLinkAnswer(answer);
        return;
    }
    if (request == 0 || request != m_deleteDialog) return;
    PropertyCollection answer;
    m_screen.Ports().GetDialogAnswer(request, answer);
    OnDeleteAnswer(answer);
}

void CharacterSelectSection::RecvNotice_000000CF()
{
    if (m_linkDialog != 0) {
        CloseDialog(m_linkDialog);
        return;
    }
    const StringInfo question = SelectToken(kLinkQuestionToken), accept = SelectToken(kLinkAcceptToken, kDeleteTable),
                     decline = SelectToken(kLinkDeclineToken, kDeleteTable);
    PropertyCollection properties;
    properties.SetEnum(CharacterScreen::kDialogKind, kLinkDialogKind);
    properties.SetStringInfo(CharacterScreen::kQuestionText, question);
    properties.SetBool(CharacterScreen::kModal, true);
    properties.SetStringInfo(kAcceptText, accept);
    properties.SetStringInfo(kDeclineText, decline);
    m_linkDialog = m_screen.Ports().ShowDialog(this, properties);
}

void CharacterSelectSection::RecvNotice_10000040(NoticeObject* text, bool flag)
{
    PropertyCollection properties;
    properties.SetEnum(CharacterScreen::kDialogKind, kNoticeDialogKind);
    properties.SetStringInfo(kNoticeText, text != nullptr ? *static_cast<const StringInfo*>(text) : StringInfo());
    properties.SetBool(kNoticeFlag, flag);
    m_noticeDialog = m_screen.Ports().ShowDialog(this, properties);
}

const char16_t* CharacterSelectSection::LinkLanguageCode(std::uint32_t locale)
{
    if (locale == kFrenchLocale) return u"fr";
    if (locale == kGermanLocale) return u"de";
    return u"en";
}

void CharacterSelectSection::OnLinkAnswer(const PropertyCollection& answer)
{
    m_linkDialog = 0;
    bool accepted = false;
    if (!answer.GetBool(CharacterScreen::kAnswer, accepted) || !accepted) return;
    m_screen.Ports().SendLinkAnswer(RefWString(LinkLanguageCode(m_screen.Ports().ClientLanguage())));
}

void CharacterSelectSection::OnDeleteAnswer(const PropertyCollection& answer)
{
    m_deleteDialog = 0;
    StringInfo typed;
    if (!answer.GetStringInfo(kTypedText, typed)) return;
    if (!charselect::NamesMatchIgnoringCase(SelectRendered(typed), m_deleteName)) return;
    if (m_deleteTarget == kInvalidEntityInstanceID) return;
    m_screen.Ports().SendDeleteCharacter(m_deleteTarget);
}

void CharacterSelectSection::RecvNotice_100003CC(NoticeObject*)
{
    OpenRenameWindow();
}

void CharacterSelectSection::RecvNotice_100003CB()
{
    RefreshList();
}

void CharacterSelectSection::OpenRenameWindow()
{
    if (m_selected < 0) return;
    if (m_renameWindow == nullptr) m_renameWindow = std::make_unique<CharacterRenameWindow>(this, m_screen.Ports().RenamePorts());
    const CharacterRow& row = m_rows[static_cast<std::size_t>(m_selected)];
    m_renameWindow->Open(row.id, row.name);
}

void CharacterSelectSection::ShowOverlayPageOnce()
{
    // The first section of the process decides, with a page named then or not.
    if (!m_screen.Ports().TakeFirstOverlayTurn()) return;
    std::u16string page;
    if (!m_screen.Ports().GetWorldText(kOverlayPageProperty, page) || page.empty()) return;
    m_overlayElement = m_screen.Ports().CreateLayout(*this, nullptr, kLayoutKey, kOverlayElement);
    if (m_overlayElement == nullptr) return;
    if (WebViewElement* view = OverlayWebView(m_overlayElement)) view->LoadURL(page);
}

void CharacterSelectSection::ShowSelectedCharacter()
{
    const InstanceID selected = GetSelectedCharacter();
    const std::vector<FrontEndCharacter> characters = GetFrontEndData().GetCharacterList();
    const auto entry = std::find_if(characters.begin(), characters.end(),
                                    [selected](const FrontEndCharacter& c) { return c.id == selected; });
    if (entry == characters.end() || entry->description == InvalidDID) return;
    auto* info = new EntityCreationInfo();
    info->dataID = entry->description;
    // The model starts as the server stored the character; the screen's own values go over them.
    info->initialProperties.Assign(entry->properties);
    info->initialProperties.SetEnum(kCreationKindProperty, 4);
    info->initialProperties.SetEnum(CharacterScreen::kHighlightProperty, CharacterScreen::kHighlightOff);
    if (!IsSelectedPlayable() || GetSelectedLock() != 0) {
        info->initialProperties.SetFloat(kFadeProperty, 0.65f);
        info->initialProperties.SetFloat(kFadeScaleProperty, 1.0f);
    }
    DID stage = InvalidDID;
    std::uint32_t nearMarker = 0, farMarker = 0;
    if (m_screen.Ports().GetStageFor(entry->selectors[0], entry->selectors[1], stage, nearMarker, farMarker)) {
        m_screen.SetStage(stage, nearMarker);
        m_screen.SetFarMarker(farMarker);
    }
    m_modelHolder->Cancel();
    // A character that cannot be played is shown in the look the scripts give its class and
    // selectors, over its own.
    DescriptionChoiceList choices;
    if (!IsSelectedPlayable() &&
        m_screen.Ports().GetListedAppearance(entry->classValue, entry->selectors[0], entry->selectors[1], choices)) {
        VisualDesc visual;
        if (entry->visual != nullptr) visual.Assign(*entry->visual);
        choices.ApplyTo(visual);
        m_modelHolder->SetVisual(visual);
    } else if (entry->visual != nullptr) {
        m_modelHolder->SetVisual(*entry->visual);
    } else {
        m_modelHolder->ClearVisual();
    }
    m_modelHolder->Request(info);
    info->Release();
}

void CharacterSelectSection::OnModelCreated(WorldEntity* entity)
{
    if (entity == nullptr || !IsActive() || m_screen.GetStage() == InvalidDID) return;
    m_shownCharacter = entity->instanceID;
    m_screen.AddStageEntity(m_shownCharacter, kStageMarker);
    m_screen.SetFocusEntity(m_shownCharacter);
    m_awaitingFirstModel = false;
    if (m_screen.IsOnStage(m_shownCharacter))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen: the stage 0x%08X shows the selected character's model (description 0x%08X)\n",
                         m_screen.GetStage(), entity->GetDataID());
}

int CharacterSelectSection::HandleMessage(UIMessage& message)
{
    if (!IsActive()) return 0;
    if (message.type == kActivated) {
        switch (message.targetId) {
        case kCreateButton: m_screen.Advance(); return kHandled;
        case kPlayButton: Play(); return kHandled;
        case kDeleteButton: OpenDeleteDialog(); return kHandled;
        case kCreditsButton: m_screen.SwitchTo(kCreditsScreen); return kHandled;
        case kSwitchScreenButton: m_screen.GetOverlay().RequestOtherScreen(); return kHandled;
        case kPanel3Button: m_screen.GetOverlay().ToggleSecondPanel(); return kHandled;
        case kPanel2Button: m_screen.GetOverlay().ToggleFirstPanel(); return kHandled;
        case kOtherScreenButton: m_screen.SwitchTo(kOtherScreen); return kHandled;
        case kMenuButton: OpenRenameWindow(); return kHandled;
        default: break;
        }
    }
    if (message.type == kSelectionChanged && message.targetId == kList && m_characterList != nullptr) {
        Select(m_characterList->GetCurrentIndex());
        return kHandled;
    }
    if (message.type == kDoubleClick && m_characterList != nullptr && message.target != nullptr &&
        (message.target == m_characterList || message.target->IsDescendantOf(m_characterList))) {
        if (!GetFrontEndData().IsBusy() && m_choiceDialog == 0 && IsSelectedPlayable() && GetSelectedLock() == 0)
            Play();
        return kHandled;
    }
    return CharacterScreenSection::HandleMessage(message);
}
