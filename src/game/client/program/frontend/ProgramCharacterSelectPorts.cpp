/*
 * Connects the character selection panel to the stage, the front-end data, the dialogs and the
 * screen manager. Bind builds the layout and hands its elements to the preview view, and Unbind
 * undoes this for the same panel. LoadRecords turns the listed characters into slots; the record
 * ids it returns are the handles that preview, naming and model calls later resolve through
 * FindSlot, so it has to run before them. Picking a character stores its id, which SwitchTo uses
 * when the game panel is requested. Missing elements, slots or ids end a call early with an empty
 * or false result.
 */
#include "game/client/program/frontend/ProgramCharacterSelectPorts.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/string/RefWString.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/character/selection/CharacterSelectPanel.h"
#include "game/client/ui/character/selection/screen/CharacterCreationRecord.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/CharacterList.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

// The dialog's kind, its text, its modal flag, the typed-name question and the name it asks for.
constexpr PropertyID kDialogKind = 1303, kDialogText = 1375, kDialogModal = 284, kDialogAsksText = 966,
                     kDialogAskedName = 967, kDialogSeconds = 830;
constexpr std::uint32_t kDurationVariable = 0x58E15, kCodeVariable = 0xCA76215, kTypedNameVariable = 0xFE12522,
                        kDeleteNameVariable = 0x52615, kLabelVariable = 0x46A6862;
constexpr std::uint32_t kSlotTable = 0x10000065, kSlotToken = 0xBBA6445;

// Wraps a name in the slot table's text, filling its label variable, so the table's wording
// decides how a row reads.
StringInfo SlotText(const std::u16string& name)
{
    StringInfo text(kSlotToken);
    text.SetTable(kSlotTable);
    text.SetStringVariable(kLabelVariable, RefWString(name.c_str()));
    return text;
}

// Turns a text into a plain string. A text that fails to resolve gives an empty string, so callers
// can't tell a failure from a text that is really empty.
std::u16string Rendered(const StringInfo& text)
{
    RefWString out;
    if (!text.Resolve(true, false) || !text.GetText(out, false)) return std::u16string();
    return std::u16string(out.CStr(), out.Length());
}

} // namespace

bool StagePreviewView::SetCameraFrame(const Frame& frame)
{
    return m_stage.SetCameraFrame(frame);
}

bool StagePreviewView::GetCameraFrame(Frame& out)
{
    return m_stage.GetCameraFrame(out);
}

bool StagePreviewView::GetSceneEntryFrame(std::uint32_t entry, Frame& out)
{
    // The camera entry is no marker of the stage: it stands for wherever the camera is now.
    // GetPreviewScene hands it out for slots that lack a marker, so those keep the current view.
    if (entry == kCameraEntry) return m_stage.GetCameraFrame(out);
    return m_stage.GetMarkerFrame(entry, out);
}

void StagePreviewView::SetSceneDID(DID scene)
{
    m_scene = scene;
    m_stage.SetScene(scene);
}

void StagePreviewView::SetVisible(bool visible)
{
    SetElementVisible(m_element, visible);
}

bool StagePreviewView::HasShownEntity()
{
    // Holding an id is not enough, as the stage may no longer have the entity; both are asked each
    // time.
    return m_shown != kInvalidEntityInstanceID && m_stage.HasEntity(m_shown);
}

bool StagePreviewView::GetShownEntityPosition(Position& out)
{
    return m_shown != kInvalidEntityInstanceID && m_stage.GetEntityPosition(m_shown, out);
}

bool StagePreviewView::PlaceShownEntity(const Position& position)
{
    return m_shown != kInvalidEntityInstanceID && m_stage.SetEntityPosition(m_shown, position);
}

void StagePreviewView::ClearShownEntity()
{
    // Only the view forgets the entity; this call takes nothing off the stage.
    m_shown = kInvalidEntityInstanceID;
}

void StagePreviewView::SetButtonDisabled(std::uint32_t button, bool disabled)
{
    SetChildElementDisabled(m_root, button, disabled);
}

bool StagePreviewView::Show(InstanceID entity, const Frame& frame)
{
    // The shown id changes only after the stage took the entity, so a failed call leaves the
    // earlier one in place.
    if (!m_stage.AddEntity(entity, frame)) return false;
    m_shown = entity;
    return true;
}

void StageCameraMover::SetCamera(bool attached)
{
    m_attached = attached;
    // Detaching ends a flight where it is: the camera stays at the last frame Update set, and
    // MoveTo is ignored until the mover is attached again.
    if (!attached) m_moving = false;
}

void StageCameraMover::MoveTo(const Frame& from, const Frame& to)
{
    // A new flight replaces a running one and starts at the given frame, not at the point the old
    // flight had reached. The camera itself first moves in the next Update.
    if (!m_attached) return;
    m_from = from;
    m_to = to;
    m_start = m_clock();
    m_moving = true;
}

void StageCameraMover::Update()
{
    if (!m_moving) return;
    // Progress follows the clock and not the number of updates, so a long gap between two calls
    // simply lands on 1. The clamp also holds progress at 0 if the clock reads earlier than the
    // start.
    const double t = std::clamp((m_clock() - m_start) / kFlightSeconds, 0.0, 1.0);
    // Smoothstep: the flight starts and ends at rest.
    const auto eased = static_cast<float>(t * t * (3.0 - 2.0 * t));
    // With a flight of 0.5 seconds, 0.125 seconds after the start t is 0.25 and eased is 0.0625 *
    // 2.5 = 0.15625, so the camera has covered about a sixth of the way.
    Frame frame;
    frame.Lerp(m_from, m_to, eased);
    // The last step sets the target itself and not the interpolated frame, so rounding can't leave
    // the camera slightly off.
    m_view.SetCameraFrame(t >= 1.0 ? m_to : frame);
    if (t >= 1.0) m_moving = false;
}

std::unique_ptr<PreviewCameraMover> ProgramCharacterSelectPorts::CreateCameraMover()
{
    // The mover keeps a reference to this object's view, so it must not outlive these ports. It
    // runs on the same clock that Now returns.
    return std::make_unique<StageCameraMover>(m_view, [] { return GetFrontEndData().Now(); });
}

ProgramCharacterSelectPorts::ProgramCharacterSelectPorts() : m_view(GetCharacterScreenPorts().Stage()) {}

ProgramCharacterSelectPorts::~ProgramCharacterSelectPorts() = default;

void ProgramCharacterSelectPorts::Bind(UIMessageHandlerBase& panel)
{
    m_panel = &panel;
    // The root comes first because Child searches below it. It may be null when the data hold no
    // layout; the lookups then give null as well and the panel still works without elements.
    m_root = GetCharacterScreenPorts().CreateLayout(panel, nullptr, kLayoutKey, kRoot);
    m_view.SetRoot(m_root);
    m_view.SetElement(Child(CharacterSelectPanel::kPreviewElement));
    SetElementVisible(Child(kNameBox), false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Character selection panel: %u characters, %s\n",
                     static_cast<unsigned>(GetSessionCharacters().size()),
                     m_root != nullptr ? "built from its layout" : "no layout in the data");
}

void ProgramCharacterSelectPorts::Unbind(UIMessageHandlerBase& panel)
{
    // A panel that is not the bound one is ignored, so a late call from an old panel can't release
    // the layout of its successor.
    if (m_panel != &panel) return;
    GetCharacterScreenPorts().ReleaseLayout(panel, m_root);
    // The view holds plain pointers into the layout, so they are dropped together with it.
    m_view.SetRoot(nullptr);
    m_view.SetElement(nullptr);
    m_view.ClearShownEntity();
    m_panel = nullptr;
}

UIElement* ProgramCharacterSelectPorts::Child(UIElementID id) const
{
    // Searches anew on each call and returns null without a layout or a match, so callers must be
    // ready for null.
    return m_root != nullptr ? m_root->FindDescendant(id) : nullptr;
}

std::vector<CharacterRecord> ProgramCharacterSelectPorts::LoadRecords()
{
    CharacterScreenPorts& screen = GetCharacterScreenPorts();
    std::vector<CharacterRecord> records;
    // Slots are rebuilt from scratch, which ends the life of every pointer FindSlot gave out
    // before.
    m_slots.clear();
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList()) {
        if (character.deleted) continue;
        const std::uint32_t key = SlotKey(character.selectors[0], character.selectors[1]);
        // Characters of the same race and variant share one record. Two characters with race 2 and
        // variant 3 both have key 0x00020003, so the second adds nothing here, while
        // GetSessionCharacters still lists both.
        if (std::any_of(records.begin(), records.end(), [key](const CharacterRecord& r) { return r.key == key; }))
            continue;
        Slot slot;
        slot.race = character.selectors[0];
        slot.variant = character.selectors[1];
        // A slot without a stage has no preview; it gets an id of the panel's own (never a data
        // id, nothing loads it) and is played all the same.
        if (!screen.GetStageFor(slot.race, slot.variant, slot.stage, slot.nearMarker, slot.farMarker))
            slot.stage = InvalidDID;
        // The slot count makes the local ids differ: if two slots are already stored, a third one
        // without a stage gets 0xFFFF0001 + 2 = 0xFFFF0003.
        slot.id = slot.stage != InvalidDID ? slot.stage : kLocalSlotBase + static_cast<DID>(m_slots.size());
        CharacterRecord record;
        record.id = slot.id;
        record.key = key;
        record.dataWord = character.classValue;
        StringInfo race;
        // Without a race text the label, description and name stay empty, but the record is still
        // added.
        if (screen.GetRaceText(slot.race, slot.variant, race)) record.label = record.description = Rendered(race);
        record.name = record.label;
        records.push_back(std::move(record));
        m_slots.push_back(slot);
    }
    return records;
}

std::vector<SessionCharacter> ProgramCharacterSelectPorts::GetSessionCharacters()
{
    std::vector<SessionCharacter> out;
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList()) {
        // Deleted characters are skipped as in LoadRecords, and the key is built the same way, so
        // each entry here has a record with its key when both read the same list.
        if (character.deleted) continue;
        SessionCharacter entry;
        entry.id = character.id;
        entry.name = character.name;
        entry.key = SlotKey(character.selectors[0], character.selectors[1]);
        entry.level = static_cast<std::int32_t>(character.level);
        out.push_back(std::move(entry));
    }
    return out;
}

InstanceID ProgramCharacterSelectPorts::GetLastPlayedCharacter()
{
    InstanceID id = kInvalidEntityInstanceID;
    // The id counts only when the lookup succeeds; otherwise the invalid id is returned whatever
    // the lookup left in the variable.
    return GetCharacterScreenPorts().GetAccountInstance(kLastPlayed, id) ? id : kInvalidEntityInstanceID;
}

// The server listed the account's characters after its logon: it may play.
bool ProgramCharacterSelectPorts::AccountMayPlay()
{
    return true;
}

bool ProgramCharacterSelectPorts::IsAccountRestricted()
{
    return GetCharacterScreenPorts().AccountRestricted();
}

bool ProgramCharacterSelectPorts::IsSessionReady()
{
    // Looks at the whole list, deleted characters included, so this can be true while
    // GetSessionCharacters returns nothing.
    return !GetFrontEndData().GetCharacterList().empty();
}

bool ProgramCharacterSelectPorts::GetWaitStamp(double& stamp)
{
    PropertyValue value;
    // The stamp may be used only on true; a property that is absent or holds no time gives false.
    return GetCharacterScreenPorts().GetAccountValue(kWaitStamp, value) && value.GetTime(stamp);
}

std::int32_t ProgramCharacterSelectPorts::GetWaitLength()
{
    return static_cast<std::int32_t>(InvokeScript_0113_0020());
}

double ProgramCharacterSelectPorts::Now()
{
    return GetFrontEndData().Now();
}

// Finds the slot behind a record id. The pointer leads into the slot vector and is good only until
// the next LoadRecords.
const ProgramCharacterSelectPorts::Slot* ProgramCharacterSelectPorts::FindSlot(DID record) const
{
    if (record == InvalidDID) return nullptr;
    for (const Slot& slot : m_slots)
        if (slot.id == record) return &slot;
    return nullptr;
}

bool ProgramCharacterSelectPorts::IsRecordPlayable(DID record)
{
    return FindSlot(record) != nullptr;
}

bool ProgramCharacterSelectPorts::GetPreviewScene(DID record, DID& scene, std::uint32_t& home, std::uint32_t& zoom)
{
    const Slot* slot = FindSlot(record);
    // A slot without a stage is playable but has no scene. Its made-up id must not leave here as a
    // scene id.
    if (slot == nullptr || slot->stage == InvalidDID) return false;
    scene = slot->stage;
    home = slot->nearMarker != 0 ? slot->nearMarker : PreviewView::kCameraEntry;
    zoom = slot->farMarker != 0 ? slot->farMarker : PreviewView::kCameraEntry;
    return true;
}

// The character's entity stands on the stage once the character screens' model holder made it;
// it is placed at the slot's home marker.
InstanceID ProgramCharacterSelectPorts::ShowModel(InstanceID character, DID record)
{
    const Slot* slot = FindSlot(record);
    if (slot == nullptr || character == kInvalidEntityInstanceID) return kInvalidEntityInstanceID;
    Frame frame;
    // Without a home marker the character stands at a default frame instead of not being shown.
    if (!GetCharacterScreenPorts().Stage().GetMarkerFrame(slot->nearMarker, frame)) frame = Frame();
    return m_view.Show(character, frame) ? character : kInvalidEntityInstanceID;
}

void ProgramCharacterSelectPorts::SetSelectedCharacter(InstanceID id)
{
    m_selectedCharacter = id;
    GetFrontEndData().SetLastSelectedCharacter(id);
}

void ProgramCharacterSelectPorts::SetFlowStart(DID start)
{
    // An invalid start leaves the account's stored value as it was.
    if (start != InvalidDID) SetAccountDataIdProperty(start);
}

void ProgramCharacterSelectPorts::SwitchTo(std::uint32_t panel)
{
    // Entering asks the server for the selected character's world first.
    if (panel == CharacterSelectPanel::kGamePanel && m_selectedCharacter != kInvalidEntityInstanceID) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character selection panel: enters the world as 0x%016llX\n",
                         static_cast<unsigned long long>(m_selectedCharacter));
        // The instance is handed over before the screen request, so the game screen can find it
        // when it comes up. Other panels leave the pending instance alone.
        GetFrontEndData().SetPendingWorldInstance(m_selectedCharacter);
    }
    if (UIScreenManager* screens = GetUIScreenManager()) screens->RequestScreen(panel);
}

// Naming an empty slot creates its character with the typed name.
void ProgramCharacterSelectPorts::SendNamingRequest(DID record, const std::u16string& name)
{
    const Slot* slot = FindSlot(record);
    if (slot == nullptr) return;
    CharacterCreationRecord creation;
    creation.race = slot->race;
    creation.variant = slot->variant;
    // The name is sent as given; PassesNameFilters is a separate question that this call does not
    // ask.
    creation.name = name;
    GetCharacterScreenPorts().SendCreationRequest(creation);
}

void ProgramCharacterSelectPorts::SendDeleteRequest(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    // The message carries the 64-bit id as its low and then its high half: 0x0000000200000005 goes
    // out as 5 and 2. The counter rises only when the send succeeds, while the log line is written
    // either way.
    if (SUCCEEDED(SendMsg_007A(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32))))
        ++m_deleteRequests;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Character selection panel: deletes 0x%016llX\n",
                     static_cast<unsigned long long>(id));
}

// Builds the notice's text first and then the properties that carry it. The returned request
// number is what CloseDialog takes.
std::uint32_t ProgramCharacterSelectPorts::ShowDialog(const CharacterSelectNotice& notice)
{
    StringInfo text(notice.token);
    text.SetTable(notice.table);
    if (notice.durationShown) text.SetVariableStringInfo(kDurationVariable, notice.duration);
    // A code of 0 means there is none, and the variables for the code and its name stay unset.
    if (notice.code != 0) {
        text.SetIntVariable(kCodeVariable, notice.code);
        text.SetStringVariable(kTypedNameVariable, RefWString(notice.name.c_str()));
    }
    if (notice.askTypedName) text.SetStringVariable(kDeleteNameVariable, RefWString(notice.name.c_str()));
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, notice.kind);
    properties.SetBool(kDialogModal, true);
    properties.SetStringInfo(kDialogText, text);
    // The seconds are passed on only when positive; at 0 the property is left out altogether.
    if (notice.seconds > 0.0f) properties.SetFloat(kDialogSeconds, notice.seconds);
    if (notice.askTypedName) {
        properties.SetBool(kDialogAsksText, true);
        properties.SetText(kDialogAskedName, RefWString(notice.name.c_str()));
    }
    return GetCharacterScreenPorts().ShowDialog(m_panel, properties);
}

void ProgramCharacterSelectPorts::CloseDialog(std::uint32_t request)
{
    GetCharacterScreenPorts().CloseDialog(request);
}

bool ProgramCharacterSelectPorts::GenerateName(DID record, std::u16string& out)
{
    const Slot* slot = FindSlot(record);
    RefWString name;
    // The slot's race and variant are the two keys for the name scripts. On failure the caller's
    // string is not touched.
    if (slot == nullptr || !GenerateNameFromTwoKeys(static_cast<std::int32_t>(slot->race),
                                                    static_cast<std::int32_t>(slot->variant), name))
        return false;
    out.assign(name.CStr(), name.Length());
    return true;
}

bool ProgramCharacterSelectPorts::PassesNameFilters(const std::u16string& name)
{
    return IsGeneratedNameAccepted(RefWString(name.c_str()));
}

void ProgramCharacterSelectPorts::ShowList(const std::vector<CharacterListItem>& items, std::int32_t selected)
{
    UIElement* found = Child(CharacterSelectPanel::kList);
    // The element is used only if it really is a list box; any other type under this id makes the
    // call do nothing.
    auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    if (list == nullptr) return;
    // The list is refilled completely each time, so earlier rows and their selection do not carry
    // over.
    list->ClearItems();
    for (const CharacterListItem& item : items) {
        const UIElementID layout = item.variantItem ? kVariantItem : kSlotItem;
        UIElement* row = CreateUIElementFromMappedLayout(list, kLayoutKey, layout);
        if (row == nullptr) continue;
        SetChildText(row, item.variantItem ? kVariantName : kSlotName, SlotText(item.shownName));
        if (item.variantItem) SetChildText(row, kVariantDetail, item.detailLine);
        SetChildElementVisible(row, CharacterSelectPanel::kNextVariant, item.nextArrow);
        SetChildElementVisible(row, CharacterSelectPanel::kPreviousVariant, item.previousArrow);
        list->AppendItem(row);
    }
    // The index is checked against the rows really added, since a row whose layout can't be made
    // is left out. A negative index asks for no selection.
    if (selected >= 0 && selected < list->GetItemCount()) list->SelectIndex(selected, false);
}

// Both lines are the game's texts, shown as they are.
void ProgramCharacterSelectPorts::ShowSelectedLines(const std::u16string& title, const std::u16string& name)
{
    SetChildLiteralText(m_root, kTitleLine, RefWString(title.c_str()));
    SetChildLiteralText(m_root, kNameLine, RefWString(name.c_str()));
}

void ProgramCharacterSelectPorts::SetEnterButton(bool disabled, bool visible, std::uint32_t table, std::uint32_t token)
{
    UIElement* button = Child(CharacterSelectPanel::kEnterButton);
    if (button == nullptr) return;
    SetChildElementDisabled(m_root, CharacterSelectPanel::kEnterButton, disabled);
    button->SetVisible(visible);
    // Token 0 keeps the button's own text from its layout.
    if (token == 0) return;
    StringInfo text(token);
    text.SetTable(table);
    // The button's own text changes only while it is enabled; the separate label gets the new text
    // in both cases.
    if (!disabled) button->SetText(text);
    SetChildText(m_root, kEnterLabel, text);
}

void ProgramCharacterSelectPorts::SetDeleteButtonState(std::uint32_t state)
{
    if (UIElement* button = Child(CharacterSelectPanel::kDeleteButton)) button->SetState(state);
}

void ProgramCharacterSelectPorts::SetWarning(bool visible, DID)
{
    SetElementVisible(Child(kWarning), visible);
}

void ProgramCharacterSelectPorts::SetNameBox(bool shown, DID)
{
    SetElementVisible(Child(kNameBox), shown);
}

std::u16string ProgramCharacterSelectPorts::GetNameEditText()
{
    UIElement* edit = Child(CharacterSelectPanel::kNameEdit);
    // Gives an empty string both for an empty edit field and for a missing one.
    return edit != nullptr ? Rendered(edit->GetText()) : std::u16string();
}

void ProgramCharacterSelectPorts::SetNameEditText(const std::u16string& text)
{
    SetChildLiteralText(m_root, CharacterSelectPanel::kNameEdit, RefWString(text.c_str()));
}

void ProgramCharacterSelectPorts::SetNameAcceptButton(std::uint32_t state, bool)
{
    if (UIElement* button = Child(CharacterSelectPanel::kNameAccept)) button->SetState(state);
}

void ProgramCharacterSelectPorts::SetNameControlsState(std::uint32_t state)
{
    // The edit field and its two buttons change state together; one that is missing from the
    // layout does not stop the others.
    for (UIElementID id : {CharacterSelectPanel::kNameEdit, CharacterSelectPanel::kNameAccept,
                           CharacterSelectPanel::kNameCancel})
        if (UIElement* element = Child(id)) element->SetState(state);
}

bool ProgramCharacterSelectPorts::VariantDetailText(std::int32_t value, StringInfo& out)
{
    return InvokeScript_010E_0003(value, out);
}
