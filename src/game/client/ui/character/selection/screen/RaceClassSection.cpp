/*
 * Runs the race and class page of character creation: fills both lists from the screen's ports,
 * writes choices into the shared creation record and keeps a matching model on the stage. On
 * activation the first race selection calls RebuildModel, which requests the model, and
 * OnModelCreated later puts it on the stage. Later race or variant choices only change the record
 * and close the overlay's menu; the rebuild is done in OnMenuClosed. Class choices are applied to
 * the standing model, or held in m_classPending until it arrives. Validate decides whether the
 * next button can be used.
 */
#include "game/client/ui/character/selection/screen/RaceClassSection.h"

#include <algorithm>
#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "core/container/Buffer.h"
#include "core/file/DebugTrace.h"
#include "core/log/LogSystem.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/character/selection/screen/CharacterCreationRecord.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/frontend/PregameOverlay.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

UIElement_ListBox* FindRaceClassList(UIElement* root, UIElementID id)
{
    // Gives null both for a missing element and for one that is not a list box, so the callers
    // guard their use of it and the page still works on its data.
    UIElement* element = FindChildElement(root, id);
    return element != nullptr ? static_cast<UIElement_ListBox*>(element->IsA(UIElement_ListBox::kClassNumber))
                              : nullptr;
}

StringInfo RaceTableToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, CharacterScreen::kTable);
    return text;
}

} // namespace

RaceClassSection::RaceClassSection(CharacterScreen& screen) : CharacterScreenSection(screen, kLayoutKey, kRoot)
{
    m_raceList = FindRaceClassList(m_rootElement, kRaceList);
    m_classList = FindRaceClassList(m_rootElement, kClassList);
    m_modelHolder = new CharacterModelHolder(*this);
    for (PropertyID id : kWatchedAccountProperties) screen.Ports().ListenToAccountProperty(id, this, false);
}

RaceClassSection::~RaceClassSection()
{
    // The ports were given this section as a listener, so it has to be taken off for the same ids
    // before it goes away. The holder was built with a reference to the section too, hence Cancel
    // before the holder is released.
    for (PropertyID id : kWatchedAccountProperties) m_screen.Ports().StopListeningToAccountProperty(id, this);
    m_modelHolder->Cancel();
    m_modelHolder->Release();
}

void RaceClassSection::OnActivateStage()
{
    const CharacterCreationRecord& record = m_screen.GetCreationRecord();
    DID stage = InvalidDID;
    std::uint32_t nearMarker = 0, farMarker = 0;
    // Without a stage for this race and variant, the screen keeps the stage and markers it already
    // has.
    if (!m_screen.Ports().GetCreationStage(record.race, record.variant, stage, nearMarker, farMarker)) return;
    m_screen.SetStage(stage, nearMarker);
    m_screen.SetFarMarker(farMarker);
}

void RaceClassSection::OnActivateNavigation()
{
    SetChildElementVisible(m_screen.GetRootElement(), CharacterScreen::kBackButton, false);
    SetChildElementVisible(m_screen.GetRootElement(), CharacterScreen::kLeaveButton, true);
}

void RaceClassSection::OnActivate()
{
    // Raised before the lists are filled, so that SelectRace builds the model at once and keeps
    // the appearance already in the record. The classes come before the races because FillRaceList
    // can reach RebuildModel and through it RefreshClassAvailability, which walks m_classes.
    m_firstSelection = true;
    FillClassList();
    FillRaceList();
    RefreshClassAvailability();
    RefreshInfoButtons();
    SetChildElementDisabled(m_screen.GetRootElement(), CharacterScreen::kNextButton, true);
}

void RaceClassSection::RefreshInfoButtons()
{
    const CharacterCreationRecord& record = m_screen.GetCreationRecord();
    StringInfo description;
    SetChildText(m_rootElement, kRaceInfoButton, RaceTableToken(kRaceInfoToken));
    // Only whether a description exists matters here; the text is fetched again in HandleMessage
    // when the button is pressed.
    SetChildElementVisible(m_rootElement, kRaceInfoButton,
                           m_screen.Ports().GetRaceDescription(record.race, record.variant, description));
    SetChildText(m_rootElement, kClassInfoButton, RaceTableToken(kClassInfoToken));
    // m_selectedClass is either -1 or an index that was found within m_classes, and FillClassList
    // resets it when m_classes is emptied, so the lookup stays in range.
    const bool classShown = m_selectedClass >= 0 &&
                            m_screen.Ports().GetClassDescription(
                                m_classes[static_cast<std::size_t>(m_selectedClass)].classValue, description);
    SetChildElementVisible(m_rootElement, kClassInfoButton, classShown);
}

void RaceClassSection::OnAccountPropertyChanged()
{
    // An inactive page can ignore the change, because OnActivate works out availability anew.
    // Validate goes first so the button is updated even when no class is allowed; otherwise
    // RefreshClassAvailability selects a class, which validates again if a model is on the stage.
    if (!IsActive()) return;
    Validate();
    RefreshClassAvailability();
}

void RaceClassSection::OnPropertyAdded(void*, const PropertyValue&)
{
    OnAccountPropertyChanged();
}

void RaceClassSection::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    OnAccountPropertyChanged();
}

void RaceClassSection::OnPropertyRemoved(void*, const PropertyValue&)
{
    OnAccountPropertyChanged();
}

void RaceClassSection::OnDeactivate()
{
    m_modelHolder->Cancel();
}

void RaceClassSection::OnMenuClosed()
{
    RebuildModel();
}

void RaceClassSection::OnNext()
{
    m_screen.Advance();
    m_screen.StartCameraTransition(1.0f);
    SetChildElementVisible(m_screen.GetRootElement(), kFocusMarker, false);
}

void RaceClassSection::FillRaceList()
{
    m_races.clear();
    m_selectedRace = -1;
    if (m_raceList != nullptr) m_raceList->ClearItems();
    std::vector<std::uint32_t> races;
    // Failure leaves m_races empty and m_selectedRace at -1, and the record keeps its race.
    if (!m_screen.Ports().GetRaces(races)) return;
    for (std::uint32_t race : races) {
        RaceEntry entry;
        entry.race = race;
        // A race whose variants cannot be read ends the list where it is.
        if (!m_screen.Ports().GetVariants(race, entry.variants)) break;
        m_races.push_back(std::move(entry));
        UIElement* item = m_raceList != nullptr ? m_raceList->CreateItemFromTemplateAt(0, nullptr) : nullptr;
        if (item == nullptr) continue;
        item->SetEnumProperty(kRaceValueProperty, race);
        item->SetBoolProperty(kSeveralVariantsProperty, m_races.back().HasVariants());
        StringInfo name, description;
        if (m_screen.Ports().GetRaceInfo(race, name, description)) SetChildText(item, kRaceItemText, name);
        // A race of one look shows the images of the single variant.
        const std::uint32_t variant =
            m_races.back().HasVariants() ? m_screen.GetCreationRecord().variant : kSingleVariant;
        for (const auto& [id, image] : {std::pair{kRaceItemImage, m_screen.Ports().GetRaceImage(race, variant)},
                                        std::pair{kRaceItemExtraImage, m_screen.Ports().GetRaceExtraImage(race, variant)}})
            if (UIElement* picture = FindChildElement(item, id); picture != nullptr && image != InvalidDID)
                picture->SetImageWithMode(image, kImageSourceKind);
    }
    if (m_races.empty()) return;
    const std::uint32_t wanted = m_screen.GetCreationRecord().race;
    const auto found = std::find_if(m_races.begin(), m_races.end(), [wanted](const RaceEntry& r) {
        return r.race == wanted;
    });
    // The record's race wins if it is offered; otherwise row 0 is selected, and SelectRace writes
    // that race into the record.
    SelectRace(found != m_races.end() ? static_cast<std::int32_t>(found - m_races.begin()) : 0);
}

void RaceClassSection::FillClassList()
{
    m_classes.clear();
    m_selectedClass = -1;
    if (m_classList != nullptr) m_classList->ClearItems();
    for (std::uint32_t value : m_screen.Ports().GetClasses()) {
        ClassEntry entry;
        entry.classValue = value;
        // Sort values 3, 1, 3 put the second class first and leave the other two as they were,
        // since the stable sort below keeps ties in the order the ports listed them.
        entry.sortValue = m_screen.Ports().GetClassSortValue(value);
        m_classes.push_back(entry);
    }
    // The list keeps its rows in the order of their sort values.
    std::stable_sort(m_classes.begin(), m_classes.end(),
                     [](const ClassEntry& a, const ClassEntry& b) { return a.sortValue < b.sortValue; });
    for (const ClassEntry& entry : m_classes) {
        const std::uint32_t value = entry.classValue;
        UIElement* item = m_classList != nullptr ? m_classList->CreateItemFromTemplateAt(0, nullptr) : nullptr;
        if (item == nullptr) continue;
        item->SetEnumProperty(kClassValueProperty, value);
        item->SetIntProperty(kClassSortProperty, static_cast<std::int32_t>(entry.sortValue));
        // Each step needs the one before: an unoffered class shows no name, a missing name
        // element or an invalid image ends the item's steps.
        StringInfo name, description;
        if (!m_screen.Ports().GetClassInfo(value, name, description)) continue;
        UIElement* text = FindChildElement(item, kClassItemText);
        if (text == nullptr) continue;
        SetChildText(item, kClassItemText, name);
        const DID image = m_screen.Ports().GetClassImage(value);
        if (image == InvalidDID) continue;
        if (UIElement* picture = FindChildElement(item, kClassItemImage)) picture->SetImageWithMode(image, kImageSourceKind);
        const DID extra = m_screen.Ports().GetClassExtraImage(value);
        if (extra == InvalidDID) continue;
        if (UIElement* picture = FindChildElement(item, kClassItemExtraImage)) picture->SetImageWithMode(extra, kImageSourceKind);
    }
}

void RaceClassSection::RefreshClassAvailability()
{
    CharacterCreationRecord& record = m_screen.GetCreationRecord();
    std::vector<std::uint32_t> allowed;
    // An empty list marks every class as refused, and then no class is selected.
    m_screen.Ports().GetAllowedClasses(record.race, allowed);
    std::int32_t select = -1, firstAllowed = -1;
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        ClassEntry& entry = m_classes[i];
        entry.allowed = std::find(allowed.begin(), allowed.end(), entry.classValue) != allowed.end();
        UIElement* row = m_classList != nullptr ? m_classList->GetItem(static_cast<std::int32_t>(i)) : nullptr;
        SetChildElementVisible(row, kClassRefusedMark, !entry.allowed);
        if (UIElement* mark = FindChildElement(row, kClassStoreMark)) {
            mark->SetVisible(false);
            // Asks about a copy of the record with this class put in, so the player's own choice
            // is untouched. The mark shows for a class that the race allows but MayCreate refuses
            // while the store is offered; a class the race does not allow gets only the refused
            // mark.
            CharacterCreationRecord asked = record;
            asked.classValue = entry.classValue;
            if (entry.allowed && m_screen.Ports().StoreOffered() && !m_screen.Ports().MayCreate(asked)) {
                mark->SetEnumProperty(kStoreLinkProperty, kStoreLinkValue);
                mark->SetVisible(true);
            }
        }
        if (!entry.allowed) continue;
        if (firstAllowed < 0) firstAllowed = static_cast<std::int32_t>(i);
        if (entry.classValue == record.classValue) select = static_cast<std::int32_t>(i);
    }
    // With rows refused, allowed, allowed, a record class in row 2 keeps row 2, while one in row 0
    // moves to row 1, the first allowed. SelectClass then writes that class into the record, so
    // changing the race can change the class.
    if (select < 0) select = firstAllowed;
    if (select >= 0) SelectClass(select);
}

void RaceClassSection::SelectRace(std::int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_races.size()) return;
    m_selectedRace = row;
    const RaceEntry& race = m_races[static_cast<std::size_t>(row)];
    SetChildElementVisible(m_rootElement, kVariantGroup, race.HasVariants());
    CharacterCreationRecord& record = m_screen.GetCreationRecord();
    const bool sameRace = record.race == race.race;
    const bool hasVariant =
        std::find(race.variants.begin(), race.variants.end(), record.variant) != race.variants.end();
    std::uint32_t variant = kSingleVariant;
    // A race with variants 1 and 2 keeps a record variant of 2, but a record variant of 3 becomes
    // 1, the first in its list. The call to front() needs a non-empty list whenever HasVariants is
    // true.
    if (race.HasVariants()) variant = hasVariant ? record.variant : race.variants.front();
    // The first selection after activation builds the model here and leaves the appearance alone,
    // so choices already in the record survive a return to this page. The flag is dropped before
    // RebuildModel, which can reach ApplyClassToModel, where the same flag is read.
    if (m_firstSelection) {
        m_firstSelection = false;
        record.race = race.race;
        record.variant = variant;
        RebuildModel();
        return;
    }
    // Appearance choices belong to one race and variant; picking the same pair again keeps them.
    if (!sameRace || variant != record.variant) record.appearance.Clear();
    record.race = race.race;
    record.variant = variant;
    // The record is complete before the menu closes, since OnMenuClosed rebuilds the model from
    // it.
    m_screen.GetOverlay().CloseMenu();
}

void RaceClassSection::SelectVariant(std::uint32_t variant)
{
    CharacterCreationRecord& record = m_screen.GetCreationRecord();
    // An unchanged variant must not get past this point, or pressing the current option would wipe
    // the chosen appearance.
    if (variant == record.variant) return;
    record.appearance.Clear();
    record.variant = variant;
    m_screen.GetOverlay().CloseMenu();
}

bool RaceClassSection::SelectClass(std::int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_classes.size()) return false;
    CharacterCreationRecord& record = m_screen.GetCreationRecord();
    const ClassEntry& entry = m_classes[static_cast<std::size_t>(row)];
    if (!entry.allowed) {
        // A refused class leaves the record alone and moves the selection back to the row of the
        // record's class. If that class is not listed, m_selectedClass becomes -1 and the list
        // element is left as it is.
        const auto back = std::find_if(m_classes.begin(), m_classes.end(), [&record](const ClassEntry& c) {
            return c.classValue == record.classValue;
        });
        m_selectedClass = back != m_classes.end() ? static_cast<std::int32_t>(back - m_classes.begin()) : -1;
        if (m_classList != nullptr && m_selectedClass >= 0) m_classList->SelectIndex(m_selectedClass, false);
        return false;
    }
    m_selectedClass = row;
    record.classValue = entry.classValue;
    StringInfo name, description;
    if (m_screen.Ports().GetClassInfo(entry.classValue, name, description)) {
        SetChildText(m_rootElement, kClassNameText, name);
        SetChildText(m_rootElement, kClassDescriptionText, description);
    }
    ApplyClassToModel();
    return true;
}

void RaceClassSection::ApplyClassToModel()
{
    const InstanceID model = m_screen.GetFocusEntity();
    // Without a model on the stage the choice is only remembered; the class is already in the
    // record, and OnModelCreated calls back here.
    if (model == kInvalidEntityInstanceID || !m_screen.IsOnStage(model)) {
        m_classPending = true;
        return;
    }
    // The first class comes with the model itself; a later one is played out on it.
    if (!m_firstSelection) m_screen.Ports().RunClassChangeScript(model);
    m_firstSelection = false;
    m_screen.Ports().ApplyModelVisual(model, RecordVisual());
    m_screen.Ports().Stage().SetEntityEnum(model, kClassProperty, m_screen.GetCreationRecord().classValue);
    Validate();
}

VisualDesc RaceClassSection::RecordVisual()
{
    VisualDesc visual;
    DescriptionChoiceList choices;
    // If the ports give no appearance, the default-constructed VisualDesc is returned.
    if (m_screen.Ports().GetRecordAppearance(m_screen.GetCreationRecord(), choices)) choices.ApplyTo(visual);
    return visual;
}

bool RaceClassSection::Validate()
{
    const bool allowed = m_screen.Ports().MayCreate(m_screen.GetCreationRecord());
    // Undoes what an earlier refusal may have hidden; the button is hidden again below only if the
    // store is offered and the page has a hint element. In other refusals it stays visible but
    // disabled.
    m_screen.SetNextButtonVisible(true);
    SetChildElementDisabled(m_screen.GetRootElement(), CharacterScreen::kNextButton, !allowed);
    m_screen.SetNextButtonText(RaceTableToken(allowed ? kAllowedToken : kRefusedToken));
    if (UIElement* hint = FindChildElement(m_rootElement, kRefusalHint)) {
        hint->SetVisible(false);
        if (!allowed) hint->SetFlags1(UIElement::kF1SaveVisibility, true);
        // A refused choice points to the store instead of the next page.
        if (!allowed && m_screen.Ports().StoreOffered()) {
            hint->SetEnumProperty(kStoreLinkProperty, kStoreLinkValue);
            SetElementText(hint, RaceTableToken(kRefusedToken));
            hint->SetVisible(true);
            m_screen.SetNextButtonVisible(false);
        }
    }
    return allowed;
}

void RaceClassSection::RebuildModel()
{
    if (m_screen.GetFocusEntity() != kInvalidEntityInstanceID) m_screen.RemoveStageEntity(m_screen.GetFocusEntity());
    SetChildElementDisabled(m_screen.GetRootElement(), CharacterScreen::kNextButton, true);
    SetChildElementVisible(m_rootElement, kFirstLoadingMark, true);
    SetChildElementVisible(m_rootElement, kSecondLoadingMark, true);
    OnActivateStage();
    // This can replace the record's class by one the new race allows, so it has to run before the
    // class is written into the creation info below.
    RefreshClassAvailability();
    FillRaceTraits();
    const CharacterCreationRecord& record = m_screen.GetCreationRecord();
    const DID description = m_screen.Ports().GetModelDescription(record.race, record.variant);
    // No model comes: nothing is loading.
    if (description == InvalidDID) {
        SetChildElementVisible(m_rootElement, kFirstLoadingMark, false);
        SetChildElementVisible(m_rootElement, kSecondLoadingMark, false);
        return;
    }
    auto* info = new EntityCreationInfo();
    info->dataID = description;
    // A stage model moves as it is shown; a description made for anything else is taken as one.
    const std::uint32_t type = m_screen.Ports().GetDescriptionCreationType(description);
    if (ClassifyCreationType(type) != 1 || GetMobilityClass(type) != 3) {
        RefString name;
        GetEntityCreationTypeName(type, name);
        DebugTrace("Chargen entities should be dynamic mobile! This one has creation type '%s'.", name.CStr());
        info->SetCreationType(kStageModelCreationType);
    }
    info->initialProperties.SetBool(kStageModelFlag, true);
    // The appearance the player chose so far goes with the model.
    Buffer<PropertyValue> chosen;
    if (record.appearance.GetValues(chosen))
        for (std::uint32_t i = 0; i < chosen.Count(); ++i) info->initialProperties.Set(chosen[i]);
    // Written after the player's values, so for a property that appears in both, the value set
    // here is the last one.
    info->initialProperties.SetEnum(kCreationKindProperty, 1);
    info->initialProperties.SetEnum(CharacterScreen::kHighlightProperty, CharacterScreen::kHighlightOff);
    info->initialProperties.SetEnum(kClassProperty, record.classValue);
    // The class is part of the new model, and its look is the description dressed as the scripts
    // say the record's choices look.
    m_classPending = false;
    // An earlier request is cancelled before the new one is made, and the visual has to be in the
    // holder by the time Request is called.
    m_modelHolder->Cancel();
    m_modelHolder->SetVisual(RecordVisual());
    m_modelHolder->Request(info);
    info->Release();
}

namespace {

// The element of the class among the row and its children.
UIElement* ElementOfClass(UIElement* row, std::uint32_t classId)
{
    // The row itself is tried before its direct children; deeper descendants are not searched. A
    // null row gives null, which ends the loop in FillRaceTraits.
    if (row == nullptr) return nullptr;
    if (UIElement* own = row->IsA(classId)) return own;
    for (UIElement* child = row->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement* found = child->IsA(classId)) return found;
    return nullptr;
}

} // namespace

void RaceClassSection::FillRaceTraits()
{
    const std::uint32_t race = m_screen.GetCreationRecord().race;
    UIElement_ListBox* traits = FindRaceClassList(m_rootElement, kRaceTraits);
    if (traits != nullptr) traits->ClearItems();
    UIElement* descriptionRow = traits != nullptr ? traits->CreateItemFromTemplateAt(0, nullptr) : nullptr;
    StringInfo name, description;
    if (m_screen.Ports().GetRaceInfo(race, name, description)) {
        SetChildText(m_rootElement, kRaceNameText, name);
        SetElementText(descriptionRow, description);
    }
    // A page without the traits list or a trait row without its slot shows the traits it can; the
    // model is built all the same.
    std::vector<DID> ids;
    // The name and description have been handled by now, so a missing list or trait answer costs
    // only the trait rows.
    if (traits == nullptr || !m_screen.Ports().GetRaceTraits(race, ids)) return;
    for (DID id : ids) {
        // An invalid id skips just that trait, while a missing slot ends the loop, as the
        // remaining traits would use the same template.
        if (id == InvalidDID) continue;
        UIElement* slot = ElementOfClass(traits->CreateItemFromTemplateAt(1, nullptr), kTraitSlotClass);
        if (slot == nullptr) break;
        slot->SetDataIDProperty(kTraitRecordProperty, DataID(id));
    }
}

void RaceClassSection::OnModelCreated(WorldEntity* entity)
{
    SetChildElementVisible(m_rootElement, kFirstLoadingMark, false);
    SetChildElementVisible(m_rootElement, kSecondLoadingMark, false);
    // With no entity the loading marks are still cleared above, but the focus entity and the next
    // button are left as they were.
    if (entity == nullptr) return;
    m_screen.AddStageEntity(entity->instanceID, kStageMarker);
    // Stage and focus are set before ApplyClassToModel, which checks both and would otherwise put
    // the class back on hold.
    m_screen.SetFocusEntity(entity->instanceID);
    if (m_screen.IsOnStage(entity->instanceID))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen: the race page's model (description 0x%08X, creation type %d) stands on the "
                         "stage 0x%08X\n",
                         entity->GetDataID(), entity->creationType, m_screen.GetStage());
    Validate();
    // A class chosen while the model was on its way is shown on it now.
    if (m_classPending) {
        // Cleared before the call, because ApplyClassToModel sets it again when the model is not
        // on the stage; the other order would lose that.
        m_classPending = false;
        ApplyClassToModel();
    }
}

int RaceClassSection::HandleMessage(UIMessage& message)
{
    // An inactive page returns 0 without passing the message to the base class.
    if (!IsActive()) return 0;
    if (message.type == kSelectionChanged && message.targetId == kRaceList && m_raceList != nullptr) {
        SelectRace(m_raceList->GetCurrentIndex());
        RefreshInfoButtons();
    }
    if (message.type == kSelectionChanged && message.targetId == kClassList && m_classList != nullptr) {
        SelectClass(m_classList->GetCurrentIndex());
        RefreshInfoButtons();
    }
    if (message.type == kActivated && (message.targetId == kRaceInfoButton || message.targetId == kClassInfoButton)) {
        const CharacterCreationRecord& record = m_screen.GetCreationRecord();
        StringInfo description;
        const bool found = message.targetId == kRaceInfoButton
                               ? m_screen.Ports().GetRaceDescription(record.race, record.variant, description)
                               : m_screen.Ports().GetClassDescription(record.classValue, description);
        if (found) m_screen.GetOverlay().ShowDescription(description);
    }
    if (message.type == kActivated &&
        (message.targetId == kFirstVariantOption || message.targetId == kSecondVariantOption) &&
        message.target != nullptr) {
        std::uint32_t variant = 0;
        // The variant comes from the pressed option's own property, so both options share this
        // branch; an option without the property changes nothing.
        if (message.target->GetEnumProperty(kVariantProperty, variant)) SelectVariant(variant);
    }
    return CharacterScreenSection::HandleMessage(message);
}
