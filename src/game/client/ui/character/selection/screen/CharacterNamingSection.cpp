/*
 * Drives the page where a new character gets its preset, appearance options and name. Activation
 * fills the preset list, and applying a preset writes it to the screen's creation record and
 * rebuilds the option rows; row values then go both to the preview character and to that record.
 * Create and CreateWithFlag copy the typed name into the record and submit it, and
 * OnCreationResult takes the answer from the notice or from a failed send. UpdateButtons re-reads
 * the restricted mode and its limit after activations and watched property changes. World, account
 * and session registrations are made in OnActivate and given back in OnDeactivate or the
 * destructor.
 */
#include "game/client/ui/character/selection/screen/CharacterNamingSection.h"

#include "core/log/LogSystem.h"
#include <map>

#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/ui/character/sheet/appearance/AppearanceColourOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceOptionElement.h"
#include "game/client/ui/character/selection/screen/CharacterCreationRecord.h"
#include "game/client/ui/character/selection/screen/CharacterNamingRules.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

StringInfo NamingToken(std::uint32_t token, std::uint32_t table = CharacterScreen::kTable)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

StringInfo NamingText(const char* name)
{
    StringInfo text;
    text.SetTokenAndTable(NameHash(name), CharacterScreen::kTable);
    return text;
}

// IsA answers null when the element is of another class, and the cast keeps a null pointer null,
// so callers need to test only the result, even for a null element.
AppearanceOptionElement* AsOptionRow(UIElement* element)
{
    UIElement* row = element != nullptr ? element->IsA(CharacterNamingSection::kOptionRowClass) : nullptr;
    return static_cast<AppearanceOptionElement*>(row);
}

// The key is the label the player sees, so two rows with the same label share one key and
// RebuildOptionRows keeps the colour of the later one.
std::u16string RowKey(AppearanceOptionElement& row)
{
    const RefWString label = row.GetLabel().GetText(false);
    return std::u16string(label.CStr(), label.Length());
}

} // namespace

// Without a root element all pointers stay null, and the methods that work on them return early.
// The lookups have to come before InitOptionCheckboxes and SetUpRestrictedElements, because both
// test or write the elements found here.
CharacterNamingSection::CharacterNamingSection(CharacterScreen& screen)
    : CharacterScreenSection(screen, kLayoutKey, kRoot)
{
    if (m_rootElement == nullptr) return;
    // FindDescendant only matches the id; the IsA step leaves the pointer null if the layout has
    // an element of another class under that id, instead of casting it wrongly.
    if (UIElement* list = m_rootElement->FindDescendant(kPresetList))
        m_presetList = static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
    if (UIElement* list = m_rootElement->FindDescendant(kOptionList))
        m_optionList = static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
    if (UIElement* box = m_rootElement->FindDescendant(kNameBox))
        m_nameBox = static_cast<UIElement_Text*>(box->IsA(UIElement_Text::kClassNumber));
    m_flaggedCreateButton = m_rootElement->FindDescendant(kFlaggedCreateButton);
    m_createButton = m_rootElement->FindDescendant(kCreateButton);
    m_altCreateGroup = m_rootElement->FindDescendant(kAltCreateGroup);
    m_restrictedInfo = m_rootElement->FindDescendant(kRestrictedInfo);
    m_restrictedPanel = m_rootElement->FindDescendant(kRestrictedPanel);
    m_restrictedText = m_rootElement->FindDescendant(kRestrictedText);
    m_restrictedCreateButton = m_rootElement->FindDescendant(kRestrictedCreateButton);
    m_optionCheckbox = m_rootElement->FindDescendant(kOptionCheckbox);
    m_optionCheckbox2 = m_rootElement->FindDescendant(kOptionCheckbox2);
    const std::int32_t limit = m_screen.Ports().GetNameLengthLimit();
    // A limit of zero or less sets nothing, so the box keeps whatever length its layout gave it.
    if (m_nameBox != nullptr && limit > 0) m_nameBox->SetIntProperty(kMaxLength, limit);
    InitOptionCheckboxes();
    SetUpRestrictedElements();
    SetChildElementVisible(m_rootElement, kSuggestButton, m_screen.Ports().NameSuggestionOffered());
}

// Sets both boxes alike, so that whichever one StoreOptionCheckbox reads later gives the same
// default. When the option is not offered, the ticks and the record stay as they are and only the
// visibility is refreshed.
void CharacterNamingSection::InitOptionCheckboxes()
{
    if (m_optionCheckbox == nullptr || m_optionCheckbox2 == nullptr) return;
    CharacterScreenPorts& ports = m_screen.Ports();
    const bool offered =
        !ports.AccountRestricted() && ports.OptionOffered(static_cast<std::int32_t>(m_screen.GetCharacterCount()));
    if (offered) {
        bool option = false;
        // The return value tells whether the world has a setting at all, so a world value of false
        // still wins over an account value of true. The account is asked only when the world has
        // none, and without either the option starts as false.
        if (!ports.GetWorldBool(kWorldOptionDefault, option)) ports.GetAccountBool(kAccountOptionDefault, option);
        m_optionCheckbox->SetBoolProperty(kTicked, option);
        m_optionCheckbox2->SetBoolProperty(kTicked, option);
        m_screen.GetCreationRecord().option = option;
    }
    UpdateOptionVisibility();
}

// The two groups exclude each other, since one needs the restricted mode off and the other needs
// it on. A restricted account sees neither.
void CharacterNamingSection::UpdateOptionVisibility()
{
    CharacterScreenPorts& ports = m_screen.Ports();
    const bool restricted = ports.AccountRestricted();
    const bool restrictedMode = ports.GameOption(kRestrictedOption);
    const bool offered = ports.OptionOffered(static_cast<std::int32_t>(m_screen.GetCreationRecord().characterCount));
    SetChildElementVisible(m_rootElement, kOptionGroup, !restricted && !restrictedMode && offered);
    SetChildElementVisible(m_rootElement, kRestrictedOptionGroup, !restricted && restrictedMode);
}

// Reads the box of the group that UpdateOptionVisibility shows for the current mode. If the box is
// missing or has no tick property, the record keeps its earlier value.
void CharacterNamingSection::StoreOptionCheckbox()
{
    UIElement* box = m_screen.Ports().GameOption(kRestrictedOption) ? m_optionCheckbox2 : m_optionCheckbox;
    bool ticked = false;
    if (box != nullptr && box->GetBoolProperty(kTicked, ticked)) m_screen.GetCreationRecord().option = ticked;
}

void CharacterNamingSection::SetUpRestrictedElements()
{
    // UpdateButtons touches the panel and the info only in restricted mode, so hiding them here is
    // what keeps them out of sight in the ordinary mode.
    SetElementHidden(m_restrictedPanel, true);
    SetElementHidden(m_restrictedInfo, true);
    SetElementText(m_flaggedCreateButton, NamingToken(kFlaggedToken));
    SetElementText(m_restrictedCreateButton, NamingToken(kRestrictedCreateToken));
    SetElementText(m_restrictedText, NamingToken(kRestrictedTextToken, kRestrictedTextTable));
    UpdateButtons();
}

// A failed lookup or a limit of 0 means there is no cap, and belowLimit stays true. With a limit
// of 1 and one listed character of kRestrictedKind, count is 1 and 1 < 1 is false, so the limit is
// reached. The port writes allowed directly, so it can be set even when no cap applies.
void CharacterNamingSection::CheckRestrictedLimit(bool& allowed, bool& belowLimit)
{
    allowed = false;
    belowLimit = true;
    std::int32_t limit = 0;
    if (!m_screen.Ports().GetRestrictedLimit(limit, allowed) || limit == 0) return;
    std::int32_t count = 0;
    for (const FrontEndCharacter& entry : GetFrontEndData().GetCharacterList())
        if (entry.kind == kRestrictedKind) ++count;
    belowLimit = count < limit;
}

// Recomputes the whole button state from the ports instead of tracking changes, so it can be
// called at any time and repeatedly. If one of the four tested elements is missing it returns at
// once, which also skips the option groups and the storing of the checkbox.
void CharacterNamingSection::UpdateButtons()
{
    if (m_restrictedPanel == nullptr || m_flaggedCreateButton == nullptr || m_restrictedInfo == nullptr ||
        m_restrictedText == nullptr)
        return;
    CharacterScreenPorts& ports = m_screen.Ports();
    if (ports.GameOption(kRestrictedOption)) {
        SetElementHidden(m_createButton, true);
        SetElementHidden(m_altCreateGroup, false);
        bool allowed = false, belowLimit = true;
        CheckRestrictedLimit(allowed, belowLimit);
        // Being full shows in two ways. If allowed is set and the limit is reached, the info and
        // its text replace the panel and the flagged button. If allowed is not set and the limit
        // is reached, the button stays visible but is disabled and carries the kFlaggedFullToken
        // text.
        const bool blocked = allowed && !belowLimit;
        SetElementHidden(m_restrictedInfo, !blocked);
        SetElementHidden(m_restrictedText, !blocked);
        SetElementHidden(m_restrictedPanel, blocked);
        SetElementHidden(m_flaggedCreateButton, blocked);
        m_flaggedCreateButton->SetBoolProperty(kDisabled, !belowLimit);
        SetElementText(m_flaggedCreateButton, NamingToken(belowLimit ? kFlaggedToken : kFlaggedFullToken));
    } else {
        SetElementHidden(m_createButton, false);
        // The account's list always passes its check here; the world's block names itself only
        // where the check fails.
        SetElementDisabledReason(m_createButton, StringInfo());
        SetElementHidden(m_altCreateGroup, true);
    }
    UpdateOptionVisibility();
    // The mode decides which checkbox counts, so after a mode change the record has to be read
    // again from the box that is now shown.
    StoreOptionCheckbox();
}

// Only asks each row to draw a value; nothing is written to the record here. A row's value reaches
// the record through ApplyOptionValue.
void CharacterNamingSection::RandomiseOptions()
{
    if (m_optionList == nullptr) return;
    for (std::int32_t i = 0; i < m_optionList->GetItemCount(); ++i)
        if (UIElement* item = m_optionList->GetItem(i); item != nullptr && item->IsA(kOptionRowClass) != nullptr)
            static_cast<AppearanceOptionElement*>(item->IsA(kOptionRowClass))->Randomise();
}

// Keeps the preview character and the record's appearance choices in step: what is shown is also
// what the creation request will carry. An unbound value changes neither.
void CharacterNamingSection::ApplyOptionValue(const PropertyValue& value)
{
    if (!value.IsBound()) return;
    CharacterCreationRecord& record = m_screen.GetCreationRecord();
    const InstanceID preview = m_screen.GetFocusEntity();
    // This value is not stored as given. The port applies it to the preview and hands back the
    // resulting appearance, and that result goes into the record. If the port fails or returns
    // nothing bound, the record keeps its previous appearance.
    if (value.GetPropertyID() == kAppearanceValue) {
        PropertyValue appearance;
        if (m_screen.Ports().ApplyPreviewAppearance(preview, value, appearance) && appearance.IsBound())
            record.appearance.Set(appearance);
        return;
    }
    m_screen.Ports().SetPreviewProperty(preview, value);
    record.appearance.Set(value);
}

// The suggestion depends on the record's character count and variant. The name box gets the focus
// even when no name was found, so the player can go on typing.
void CharacterNamingSection::SuggestName()
{
    if (m_nameBox == nullptr) return;
    const CharacterCreationRecord& record = m_screen.GetCreationRecord();
    RefWString name;
    if (m_screen.Ports().SuggestName(static_cast<std::int32_t>(record.characterCount),
                                     static_cast<std::int32_t>(record.variant), name))
        m_nameBox->SetLiteralText(name);
    m_screen.Ports().SetKeyboardFocus(m_nameBox);
}

// A page can be destroyed while it is still active, without OnDeactivate having run. Both
// registrations hold this object's address, so they must be gone before it is. StopListening goes
// through m_screen's ports, so the screen has to outlive the section.
CharacterNamingSection::~CharacterNamingSection()
{
    if (m_subscribed) ECM_Session::Unsubscribe(ECM_Session::kId_00000008, this);
    StopListening();
}

// Does nothing when not listening, so OnDeactivate and the destructor may both call it. The world
// drops all of this observer's registrations in one call, while the account's are removed id by id
// and must match the list used in OnActivate.
void CharacterNamingSection::StopListening()
{
    if (!m_listening) return;
    CharacterScreenPorts& ports = m_screen.Ports();
    ports.StopListeningToWorld(this);
    for (PropertyID id : kWatchedAccountProperties) ports.StopListeningToAccountProperty(id, this);
    m_listening = false;
}

// The arguments of the three observer callbacks are ignored because UpdateButtons reads the
// current state itself.
void CharacterNamingSection::OnPropertyAdded(void*, const PropertyValue&)
{
    if (IsActive()) UpdateButtons();
}

void CharacterNamingSection::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    if (IsActive()) UpdateButtons();
}

void CharacterNamingSection::OnPropertyRemoved(void*, const PropertyValue&)
{
    if (IsActive()) UpdateButtons();
}

std::u16string CharacterNamingSection::NameText() const
{
    if (m_nameBox == nullptr) return std::u16string();
    const RefWString text = m_nameBox->GetText();
    return std::u16string(text.CStr(), text.Length());
}

void CharacterNamingSection::OnActivateNavigation()
{
    m_screen.SetNextButtonVisible(false);
    SetChildElementVisible(m_screen.GetRootElement(), CharacterScreen::kLeaveButton, false);
}

// The order matters: FillPresetList writes the preset and its option values to the record, and
// InitOptionCheckboxes must set the ticks before UpdateButtons, which copies the shown box's tick
// into the record. A renewed activation therefore starts with an empty name and default ticks.
void CharacterNamingSection::OnActivate()
{
    if (m_nameBox != nullptr) m_nameBox->SetLiteralText(RefWString());
    FillPresetList();
    InitOptionCheckboxes();
    UpdateButtons();
    CharacterScreenPorts& ports = m_screen.Ports();
    const InstanceID preview = m_screen.GetFocusEntity();
    ports.Stage().SetEntityEnum(preview, kCreationKindProperty, kNamingCreationKind);
    ports.Stage().SetEntityEnum(preview, kHighlightProperty, kNoHighlight);
    // The flag prevents a second registration if the page is activated twice without a
    // deactivation between.
    if (!m_listening) {
        for (PropertyID id : kWatchedWorldProperties) ports.ListenToWorldProperty(id, this);
        // The property behind the restricted option is known only at run time, so it is asked for
        // here in addition to the fixed list. An id of 0 means there is nothing to watch.
        if (const PropertyID named = ports.GameOptionProperty(kRestrictedOption); named != 0)
            ports.ListenToWorldProperty(named, this);
        for (PropertyID id : kWatchedAccountProperties) ports.ListenToAccountProperty(id, this, false);
        m_listening = true;
    }
    // The answer to a creation request arrives as this notice, so it is heard only while the page
    // is subscribed.
    if (!m_subscribed) ECM_Session::Subscribe(ECM_Session::kId_00000008, this);
    m_subscribed = true;
    ports.SetKeyboardFocus(m_nameBox);
}

// Both flags are cleared so that the next OnActivate registers again and the destructor does not
// unregister twice.
void CharacterNamingSection::OnDeactivate()
{
    if (m_subscribed) ECM_Session::Unsubscribe(ECM_Session::kId_00000008, this);
    m_subscribed = false;
    StopListening();
}

// Only starts the move and notes the intention; the page is left in OnCameraTransitionDone, once
// the camera has arrived. The focus marker stays hidden during the ride.
void CharacterNamingSection::OnBack()
{
    m_screen.StartCameraTransition(0.0f);
    m_goingBack = true;
    SetChildElementVisible(m_screen.GetRootElement(), kFocusMarker, false);
}

void CharacterNamingSection::OnCameraTransitionDone()
{
    // The flag is cleared before GoBack so that the end of a later camera move is not taken for
    // another step back.
    if (m_goingBack) {
        m_goingBack = false;
        m_screen.GoBack();
    }
    SetChildElementVisible(m_screen.GetRootElement(), kFocusMarker, true);
    m_screen.RefreshCameraButtons();
}

// FormatTypedName works on text and caret in place and returns whether there is something to write
// back; if not, the box is left untouched. A missing or negative length limit is passed on as 0.
void CharacterNamingSection::NormalizeName()
{
    if (m_nameBox == nullptr) return;
    std::u16string text = NameText();
    std::size_t caret = m_nameBox->GetCaret();
    std::int32_t limit = 0;
    m_nameBox->GetIntProperty(kMaxLength, limit);
    if (!charnaming::FormatTypedName(text, caret, limit > 0 ? static_cast<std::size_t>(limit) : 0)) return;
    m_nameBox->SetLiteralText(RefWString(text.c_str()));
    // The caret is set after the text because it is a position in the new, formatted text.
    m_nameBox->SetCaret(static_cast<std::uint32_t>(caret), 0);
}

// Puts the caret behind the last character, where typing would leave it, before formatting, so
// that the formatter adjusts a realistic position.
void CharacterNamingSection::TypeName(const std::u16string& text)
{
    if (m_nameBox == nullptr) return;
    m_nameBox->SetLiteralText(RefWString(text.c_str()));
    m_nameBox->SetCaret(static_cast<std::uint32_t>(text.size()), 0);
    NormalizeName();
}

// Checks only that something was typed; all other judgement of the name comes with the creation
// result. The record's name is replaced only on success, so a submit must follow a successful
// call.
bool CharacterNamingSection::ValidateName()
{
    const std::u16string name = NameText();
    if (name.empty()) {
        m_screen.ShowErrorDialog(NamingText("ID_Character_Err_NoName"));
        return false;
    }
    m_screen.GetCreationRecord().name = name;
    return true;
}

// Returns true only if the request was sent, not that the character exists; that is told later by
// OnCreationResult. An incomplete record ends it silently, before the busy message is shown.
bool CharacterNamingSection::SubmitCreation()
{
    const CharacterCreationRecord& record = m_screen.GetCreationRecord();
    if (!record.IsComplete()) return false;
    // Whether or not it left, the player sees that the request is being made; a request that
    // could not be sent is answered at once as a failure, so the busy message never stays.
    m_screen.ShowMessageDialog(NamingText("ID_Character_Creating"));
    if (!m_screen.Ports().SendCreationRequest(record)) {
        // The same code that OnCreationResult uses for an answer without a character, so both
        // cases give the player the same message.
        OnCreationResult(0x8CDB0013, nullptr, 0);
        return false;
    }
    return true;
}

void CharacterNamingSection::Create()
{
    if (ValidateName()) SubmitCreation();
}

// The flag lives in the shared record only for the length of this submit. SubmitCreation hands the
// record to the port before it returns, and the reset keeps a later plain Create from carrying the
// flag.
void CharacterNamingSection::CreateWithFlag()
{
    if (m_flaggedCreateButton == nullptr || !ValidateName()) return;
    m_screen.GetCreationRecord().flags = kFlaggedCreation;
    SubmitCreation();
    m_screen.GetCreationRecord().flags = 0;
}

void CharacterNamingSection::RecvNotice_00000008(std::uint32_t result, CharacterDesc* character, std::uint32_t detail)
{
    OnCreationResult(result, character, detail);
}

// Success needs both a zero result and a character. In the other cases an error dialog is shown
// and the record is left alone, so the player can change the name and submit again.
void CharacterNamingSection::OnCreationResult(std::uint32_t result, const CharacterDesc* character,
                                              std::uint32_t detail)
{
    if (result != 0 || character == nullptr) {
        StringInfo message;
        // A result of 0 without a character has no error text of its own, so the message is looked
        // up under 0x8CDB0013 instead.
        message.SetTokenAndTable(charnaming::CreationResultToken(result != 0 ? result : 0x8CDB0013, detail),
                                 CharacterScreen::kTable);
        message.SetIntVariable(NameHash("response"), static_cast<std::int64_t>(result));
        message.SetStringVariable(NameHash("weenieError"), RefWString());
        m_screen.ShowErrorDialog(message);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen: the creation was refused (result 0x%08X, detail %u); the naming page "
                         "shows message 0x%08X\n",
                         static_cast<unsigned>(result), static_cast<unsigned>(detail),
                         static_cast<unsigned>(message.GetToken()));
        return;
    }
    const CharacterCreationRecord& record = m_screen.GetCreationRecord();
    // The id and the name come from the server's answer, while race, variant and class are taken
    // from the record as the player chose them. A new character starts at level 1.
    FrontEndCharacter entry;
    entry.id = character->id;
    entry.name.assign(character->name.CStr(), character->name.Length());
    entry.selectors[0] = record.race;
    entry.selectors[1] = record.variant;
    entry.classValue = record.classValue;
    entry.level = 1;
    // The front end's list gets the entry before its id is handed on for entering the world.
    GetFrontEndData().AddCharacter(entry);
    m_screen.EnterWorldWithCharacter(character->id, false);
    // With the rows gone, the next RebuildOptionRows finds no colours to carry over, so they do
    // not pass from this character to the next.
    if (m_optionList != nullptr) m_optionList->ClearItems();
}

// ApplyPresetSelection uses the list's index to look into m_presets, so both must hold the same
// presets in the same order. That is why a preset is tested completely before it is added to
// either.
void CharacterNamingSection::FillPresetList()
{
    m_presets.clear();
    if (m_presetList != nullptr) m_presetList->ClearItems();
    CharacterCreationRecord& record = m_screen.GetCreationRecord();
    std::vector<std::uint32_t> offered;
    // On failure the preset list stays empty, while the option rows and the record's preset are
    // left as they were.
    if (!m_screen.Ports().GetPresets(record.presetSource, offered)) return;
    std::int32_t select = 0;
    for (std::uint32_t preset : offered) {
        // A preset without its name or its icon is not offered.
        StringInfo name, description;
        if (!m_screen.Ports().GetPresetInfo(preset, name, description)) continue;
        const DID icon = m_screen.Ports().GetPresetIcon(preset);
        if (icon == InvalidDID) continue;
        // Taken before the push, the size is the index this preset is about to get. Offered 5, 7
        // and 9 with no icon for 7, a record preset of 9 gives select 1, not 2. If the record's
        // preset is not offered, select stays 0.
        if (preset == record.preset) select = static_cast<std::int32_t>(m_presets.size());
        m_presets.push_back(preset);
        if (m_presetList == nullptr) continue;
        if (UIElement* item = m_presetList->CreateItemFromTemplateAt(0, nullptr)) {
            item->SetEnumProperty(kPresetProperty, preset);
            SetChildText(item, kPresetChild, name);
            if (UIElement* picture = FindChildElement(item, kPresetItemIcon)) picture->SetImageWithMode(icon, kIconDrawMode);
        }
    }
    if (m_presetList != nullptr && !m_presets.empty()) m_presetList->SelectIndex(select, false);
    // Called directly, so the record and the option rows follow the selection even without a list
    // element. When no preset qualified, its range check rejects index 0.
    ApplyPresetSelection(select);
}

// Negative indices, such as a list may report for no selection, are rejected before the cast to an
// unsigned type could turn them into huge ones.
void CharacterNamingSection::ApplyPresetSelection(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_presets.size()) return;
    const std::uint32_t preset = m_presets[static_cast<std::size_t>(index)];
    ShowPresetInfo(preset);
    // Must precede RebuildOptionRows, which asks the ports for the options of the record and so of
    // the preset stored in it.
    m_screen.GetCreationRecord().preset = preset;
    RebuildOptionRows();
}

// Works in three steps: it saves the colours of the present rows by label, clears the list, then
// makes one row per usable option record. Each new row's value is applied at once, so that preview
// and record match the rows even if the player touches none.
void CharacterNamingSection::RebuildOptionRows()
{
    if (m_optionList == nullptr) return;
    // The rows carry no expansion of their own; what a row keeps across a rebuild is its colour.
    std::map<std::u16string, std::int32_t> colours;
    for (std::int32_t i = 0; i < m_optionList->GetItemCount(); ++i) {
        UIElement* item = m_optionList->GetItem(i);
        AppearanceOptionElement* row = AsOptionRow(item);
        if (row == nullptr) continue;
        if (UIElement* colour = item->IsA(kColourRowClass))
            colours[RowKey(*row)] = static_cast<AppearanceColourOption*>(colour)->GetChoiceIndex();
    }
    // The colours have to be read before this, as the old rows are not available afterwards. If
    // the records cannot be fetched, the list stays empty.
    m_optionList->ClearItems();

    PropertyValue records;
    std::uint32_t count = 0;
    if (!m_screen.Ports().GetOptionRecords(m_screen.GetCreationRecord(), records) || !records.GetArraySize(count))
        return;
    WorldEntity* preview = GetEntityByInstanceID(m_screen.GetFocusEntity());
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record;
        if (!records.GetArrayElement(i, record)) continue;
        const PropertyCollection* fields = record.GetSubCollection();
        if (fields == nullptr) continue;
        bool gate = false;
        // A record without the gate passes, one with the gate set to true passes, and one whose
        // gate is false or unreadable is skipped.
        if (fields->Contains(kOptionGate) && !(fields->GetBool(kOptionGate, gate) && gate)) continue;
        // The loop does not stop at a match, so for a record holding several of the keys the last
        // one in kOptionRowKinds decides the row.
        const OptionRowKind* kind = nullptr;
        for (const OptionRowKind& candidate : kOptionRowKinds)
            if (fields->Contains(candidate.key)) kind = &candidate;
        if (kind == nullptr) continue;
        UIElement* element = m_screen.Ports().CreateLayout(*this, m_optionList, kLayoutKey, kind->element);
        AppearanceOptionElement* row = AsOptionRow(element);
        // A non-null row implies a non-null element, which is why the class test comes second. An
        // element of the wrong class never enters the list, so it has to be released here.
        if (row == nullptr || element->IsA(kind->classId) == nullptr) {
            m_screen.Ports().ReleaseLayout(*this, element);
            continue;
        }
        row->Initialize(record, preview);
        m_optionList->AppendItem(element);
        if (UIElement* colour = element->IsA(kColourRowClass)) {
            // A colour row takes over the index the player had chosen under the same label; a
            // label not seen before keeps the row's initial colour.
            const auto kept = colours.find(RowKey(*row));
            if (kept != colours.end()) {
                auto* picker = static_cast<AppearanceColourOption*>(colour);
                picker->SetChoiceIndex(kept->second);
                picker->Apply();
            }
        }
        PropertyValue value;
        // Read only after the kept colour was applied; earlier, the preview and the record would
        // get the row's initial colour instead.
        if (row->GetValue(value)) ApplyOptionValue(value);
    }
}

// The name texts, the detail and the icon are looked up independently. Where a lookup fails, that
// part of the page keeps what it showed before. The detail also depends on the record's variant.
void CharacterNamingSection::ShowPresetInfo(std::uint32_t preset)
{
    CharacterScreenPorts& ports = m_screen.Ports();
    StringInfo name, description, detail;
    if (ports.GetPresetInfo(preset, name, description)) {
        SetChildText(m_rootElement, kPresetName, name);
        SetChildText(m_rootElement, kPresetDescription, description);
        StringInfo summary = NamingToken(kPresetSummaryToken);
        summary.SetVariableStringInfo(kPresetNameVariable, name);
        SetChildText(m_rootElement, kPresetSummary, summary);
    }
    if (ports.GetPresetDetail(preset, m_screen.GetCreationRecord().variant, detail))
        SetChildText(m_rootElement, kPresetDetail, detail);
    const DID icon = ports.GetPresetIcon(preset);
    UIElement* picture = FindChildElement(m_rootElement, kPresetIcon);
    if (picture != nullptr && icon != InvalidDID) picture->SetImageWithMode(icon, kIconDrawMode);
}

// An inactive page returns 0 and does not pass the message to the base class. Otherwise the tests
// are not exclusive, and each message still reaches the base handler after the page's own work.
int CharacterNamingSection::HandleMessage(UIMessage& message)
{
    if (!IsActive()) return 0;
    if (message.type == kTextChanged && message.targetId == kNameBox) NormalizeName();
    if (message.type == kActivated) {
        if (message.targetId == kCreateButton || message.targetId == kRestrictedCreateButton) Create();
        if (message.targetId == kOptionCheckbox || message.targetId == kOptionCheckbox2) StoreOptionCheckbox();
        if (message.targetId == kSuggestButton) SuggestName();
        if (message.targetId == kFlaggedCreateButton) CreateWithFlag();
        // Runs after the button's own action, for any activated element, so the buttons show the
        // state that action left.
        UpdateButtons();
    }
    if (message.type == kActivated && message.targetId == kRandomiseButton) RandomiseOptions();
    if (message.type == kOptionChanged && message.param1 != 0) {
        // The message carries the changed row as a pointer in param1, hence the zero test. The
        // class check then filters out elements that are not option rows.
        auto* row = reinterpret_cast<UIElement*>(message.param1);
        PropertyValue value;
        if (UIElement* option = row->IsA(kOptionRowClass);
            option != nullptr && static_cast<AppearanceOptionElement*>(option)->GetValue(value))
            ApplyOptionValue(value);
    }
    if (message.type == kSelectionChanged && message.targetId == kPresetList && m_presetList != nullptr)
        ApplyPresetSelection(m_presetList->GetCurrentIndex());
    return CharacterScreenSection::HandleMessage(message);
}
