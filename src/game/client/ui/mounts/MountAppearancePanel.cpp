/*
 * Lets the player try on, choose and save mount traits, with a list of traits, a preview, value
 * pickers and buttons for several saved sets. UpdateChildren collects the slots and pickers from
 * the layout, and the ready notice then fills the trait list and the set buttons. Activating a
 * list item puts its trait into the slot with the same key; slots report back through
 * OnBindingChanged and OnBindingCleared. These keep m_chosen, m_triedOn and m_changesPending, from
 * which RefreshSaveButtons derives the save and revert buttons. Saving and renaming go through
 * dialogs whose answers arrive later as a notice.
 */
#include "game/client/ui/mounts/MountAppearancePanel.h"

#include <algorithm>

#include "core/console/Console.h"
#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/mounts/MountAppearancePicker.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "platform/crt/Utf16.h"

namespace {

// The filter lambdas in ApplySearch capture nothing, so they read the search from here. It is
// shared by all panels and outlives them.
RefWString g_mountSearchText;

UIElement_TreeView* PanelList(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_TreeView*>(element->IsA(UIElement_TreeView::kClassNumber))
                              : nullptr;
}

InfoBlockSlotElement* IconOf(const UIElement* item)
{
    if (item == nullptr) return nullptr;
    UIElement* icon = item->FindDescendant(MountAppearancePanel::kItemIcon);
    // IsA selects the class by number and dynamic_cast then confirms the C++ type, so a mismatch
    // in either gives null.
    return icon != nullptr ? dynamic_cast<InfoBlockSlotElement*>(icon->IsA(InfoBlockSlotElement::kClassId)) : nullptr;
}

bool IconName(const InfoBlockSlotElement* icon, RefWString& out)
{
    StringInfo name;
    // An empty name counts as no name, which CompareItems relies on. The icon must not be null.
    return icon->GetDisplayName(name) && name.GetText(out, false) && !out.GetView().empty();
}

RefWString TextOf(const UIElement* element)
{
    // IsA is not const, hence the cast; the element is only read. Anything that is not a text
    // element gives an empty string.
    UIElement* self = const_cast<UIElement*>(element);
    auto* text = self != nullptr ? static_cast<UIElement_Text*>(self->IsA(UIElement_Text::kClassNumber)) : nullptr;
    return text != nullptr ? text->GetText() : RefWString();
}

// Hides an item whose search text does not hold every word of the search.
bool ItemHidden(const UIElement* item)
{
    if (item == nullptr) return true;
    const RefWString& search = MountAppearancePanel::GetSearchText();
    if (search.GetView().empty()) return false;
    StringInfo text;
    RefWString own;
    // An item without a readable search text stays visible during any search, because there is
    // nothing to compare.
    if (!item->GetStringInfoProperty(gameuiprop::kSearchText, text) || !text.GetText(own, false)) return false;
    return !TextMatchesFilter(&search, &own);
}

// Hides a section that holds no item at all (a filtered-out item still counts).
bool SectionHidden(const UIElement* element)
{
    if (element == nullptr) return true;
    auto* list = PanelList(const_cast<UIElement*>(element));
    // An element that is not a tree view is kept, as this test only judges lists.
    return list != nullptr && list->GetItemCount() < 1;
}

} // namespace

const RefWString& MountAppearancePanel::GetSearchText()
{
    return g_mountSearchText;
}

MountAppearancePanel::MountAppearancePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    BindWatcher();
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
}

MountAppearancePanel::~MountAppearancePanel()
{
    UnbindWatcher();
    if (m_saveDialog != 0) CloseUIDialog(m_saveDialog);
    if (m_renameDialog != 0) CloseUIDialog(m_renameDialog);
    // The console was given the address of m_showRider, so the variable must be gone before the
    // panel's memory is.
    if (m_variableRegistered) Console::UnregisterVariable(RefString(kShowRiderVariable));
    // The player is looked up again by its instance id instead of through m_player, so an entity
    // that no longer exists is skipped and not dereferenced.
    if (m_player != nullptr)
        if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
    DetachAll();
}

// --------------------------------------------------------------------------- layout

void MountAppearancePanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // The flag keeps a repeated call from registering the variable twice, and tells the destructor
    // that there is one to remove.
    if (!m_variableRegistered) {
        // A saved value waiting from the preferences is taken over, and the variable is saved again.
        Console::RegisterPreference(&m_showRider, RefString(kShowRiderVariable), RefString(""));
        m_variableRegistered = true;
    }
    // This comes after the registration, which may have put the saved value into m_showRider.
    if (UIElement* box = Child(kRiderBox)) box->SetBoolProperty(kChecked, m_showRider);
    m_sectionList = PanelList(Child(kSectionList));
    m_searchBox = Child(kSearchBox);
    // Typed search characters pass the name rules' character test.
    if (auto* box = m_searchBox != nullptr ? static_cast<UIElement_Text*>(m_searchBox->IsA(UIElement_Text::kClassNumber))
                                           : nullptr)
        box->SetCharacterFilter(&NameCharFilter128);
    CollectItems();
    for (const UIElementID id : kPickers) {
        UIElement* found = Child(id);
        auto* picker = found != nullptr ? dynamic_cast<MountAppearancePicker*>(found->IsA(MountAppearancePicker::kClassId))
                                        : nullptr;
        // A picker's mode serves as its key and is the same number as the key of the slot it
        // belongs to; ShowPicker and SetPickerValue depend on that.
        if (picker != nullptr) m_pickers.emplace(static_cast<std::uint32_t>(picker->GetMode()), found);
    }
    UpdateSetAvailability();
}

void MountAppearancePanel::CollectItems()
{
    PropertyValue ids;
    std::uint32_t count = 0;
    // The layout lists the slot elements as an array of ids. An entry of the wrong type, or one
    // that leads to no slot element, is skipped without stopping the rest.
    if (!GetProperty(kSlotIds, ids) || !ids.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t id = 0;
        if (!ids.GetArrayElement(i, entry)) continue;
        if (entry.GetType() != PropertyType::Enum && entry.GetType() != PropertyType::UInt32) continue;
        if (!entry.GetEnum(id) && !entry.GetUInt(id)) continue;
        UIElement* found = Child(id);
        auto* slot = found != nullptr ? dynamic_cast<StatTreeBindingSlotElement*>(
                                            found->IsA(StatTreeBindingSlotElement::kStatClassId))
                                      : nullptr;
        if (slot == nullptr) continue;
        const std::uint32_t key = slot->GetFilter();
        // The slot's filter value is its key. If two slots share the filter 3, the first is kept
        // and m_slotOrder gets a single 3. m_slotOrder preserves the layout's order for the later
        // walks over the slots.
        if (m_slots.emplace(key, found).second) m_slotOrder.push_back(key);
    }
}

// --------------------------------------------------------------------------- player

void MountAppearancePanel::OnEntityAttached(WorldEntity* player)
{
    m_player = player;
    // The id is kept beside the pointer so that the destructor can check whether the entity still
    // exists.
    m_playerId = player != nullptr ? player->instanceID : 0;
    Entity* source = AsNoticeEntity(player);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    // Trait, set name and appearance notices are taken from this player alone; the plain Subscribe
    // calls name no source.
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_100001EF, this);
    ECM_Game64::Subscribe(ECM_Game64::kId_10000464, this);
    ECM_Game98::SubscribeToSource(source, ECM_Game98::kId_10000466, this);
    ECM_Game98::SubscribeToSource(source, ECM_Game98::kId_10000469, this);
    for (const PropertyID id : {kCurrentSet, kWatchA, kWatchB}) EntityProperties::AddListener(player, id, this, false);
}

void MountAppearancePanel::OnEntityDetached(WorldEntity* player)
{
    StopListening(AsNoticeEntity(player));
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    // Only the player in use is forgotten, so a late detach of a former one does not drop its
    // successor. The id stays for the destructor.
    if (player == m_player) m_player = nullptr;
}

void MountAppearancePanel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // A newly added property has no old value; the new one stands in for it, which works because
    // OnPropertyChanged does not read the old value.
    OnPropertyChanged(owner, value, value);
}

void MountAppearancePanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kWatchA || id == kWatchB)
        UpdateSetAvailability();
    else if (id == kCurrentSet)
        UpdateCurrentSet(false);
}

// --------------------------------------------------------------------------- sets

void MountAppearancePanel::RecvNotice_10000169()
{
    LogNoticeHeard("MountAppearancePanel", *this, "the player is ready");
    // The sections have to exist before single traits can be added, so m_traitsLoaded is set only
    // afterwards. Until then RecvNotice_100001EF ignores its notices.
    RebuildTraits();
    BuildSetButtons();
    m_traitsLoaded = true;
    m_changesPending = false;
    RefreshSaveButtons();
}

void MountAppearancePanel::BuildSetButtons()
{
    if (m_setsBuilt) return;
    for (std::uint32_t i = 0; i < kSetCount; ++i) {
        // A set owns a block of four ids. For i = 2 the button is kFirstSetButton + 8, the label +
        // 9 and the alternate + 10, except that the last set takes kLastAlternate. Missing
        // elements are stored as null, so the index stays the set number.
        const UIElementID base = kFirstSetButton + 4 * i;
        m_setButtons.push_back(Child(base));
        m_setLabels.push_back(Child(base + 1));
        m_setAlternates.push_back(Child(i + 1 < kSetCount ? base + 2 : kLastAlternate));
    }
    if (UIElement* rename = Child(kRenameButton)) {
        SetElementDisabled(rename, false);
        rename->SetVisible(true);
    }
    // Both updates below return at once while this is false. The second is forced, because
    // m_currentSet may already equal the player's set although no button shows it yet.
    m_setsBuilt = true;
    UpdateSetAvailability();
    UpdateCurrentSet(true);
    GetMountScripts().SetsShown(kKind);
}

void MountAppearancePanel::UpdateSetAvailability()
{
    if (!m_setsBuilt) return;
    std::vector<std::uint32_t> values;
    // A list of another length cannot be matched to the buttons by index, so it changes nothing.
    if (!GetMountScripts().SetAvailability(kKind, values) || values.size() != m_setButtons.size()) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Only the value 1 means available. With the values 1 and 0, set 0 shows its button and
        // set 1 shows its alternate, so the two elements of a set are not visible together.
        const bool available = values[i] == 1;
        if (UIElement* button = m_setButtons[i]) {
            SetElementDisabled(button, !available);
            button->SetVisible(available);
        }
        if (UIElement* alternate = m_setAlternates[i]) {
            SetElementDisabled(alternate, available);
            alternate->SetVisible(!available);
        }
    }
}

void MountAppearancePanel::UpdateCurrentSet(bool force)
{
    if (!m_setsBuilt) return;
    // A player without the property counts as using set 0.
    std::int32_t current = 0;
    PropertyValue value;
    if (m_player != nullptr && EntityProperties::Inq(m_player, kCurrentSet, value)) value.GetInt(current);
    const std::int32_t previous = m_currentSet;
    // The new number is stored before its range is checked, so the previous one can be out of
    // range on the next call and is checked separately below.
    m_currentSet = current;
    if (!force && previous == current) return;
    if (current < 0 || static_cast<std::size_t>(current) >= m_setButtons.size()) return;
    // The old button is reset before the new one is selected. In a forced update both can be the
    // same button, and this order leaves it selected.
    if (previous >= 0 && static_cast<std::size_t>(previous) < m_setButtons.size() && m_setButtons[previous] != nullptr)
        m_setButtons[previous]->SetState(kNormal);
    if (m_setButtons[current] != nullptr) m_setButtons[current]->SetState(kSelected);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MountAppearancePanel 0x%08X: the player's set %d is current, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(current),
                     m_setButtons[current] != nullptr ? "its button selected" : "no button of it");
}

void MountAppearancePanel::RecvNotice_10000466(Entity*, std::uint32_t kind, NoticeObjectList* names)
{
    if (static_cast<std::int32_t>(kind) != kKind || names == nullptr) return;
    // A list of texts travels as the list of its values.
    const auto* list = reinterpret_cast<const List<StringInfo>*>(names);
    std::vector<const StringInfo*> texts;
    for (auto it = list->Begin(); it != list->End(); ++it) texts.push_back(&*it);
    // Names belong to the sets by position, so a list of a different length is refused as a whole.
    // A single empty name just leaves that label as it is.
    if (texts.size() != m_setLabels.size()) return;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        RefWString text;
        if (texts[i] == nullptr || m_setLabels[i] == nullptr || !texts[i]->GetText(text, false) ||
            text.GetView().empty())
            continue;
        m_setLabels[i]->SetStringInfoProperty(kLabelText, *texts[i]);
    }
}

void MountAppearancePanel::RecvNotice_10000469(Entity*, std::int32_t)
{
    // The old choices go first, then the slots are filled from the current traits, then the picker
    // values follow. The pending flag is cleared once more at the end, so that whatever a slot or
    // picker reported along the way does not count as a change by the player.
    ClearChoices();
    ReloadChoices();
    ApplyPlayerAppearance();
    m_changesPending = false;
    RefreshSaveButtons();
}

void MountAppearancePanel::SelectSetByButton(UIElement* button)
{
    std::int32_t index = 0;
    // The set number comes from the button's own property, not from its place in m_setButtons; a
    // button without it selects nothing.
    if (button != nullptr && button->GetIntProperty(kSetIndex, index)) GetMountScripts().SelectSet(kKind, index);
}

// --------------------------------------------------------------------------- trait sections

UIElement_TreeView* MountAppearancePanel::FindSection(std::uint32_t category) const
{
    const auto found = m_sections.find(category);
    return found != m_sections.end() ? found->second : nullptr;
}

void MountAppearancePanel::RebuildTraits()
{
    if (m_sectionList == nullptr) return;
    const std::vector<MountTraitRecord> records = GetMountScripts().TraitRecords();
    // These containers hold bare pointers to elements of the list that is being cleared, so all
    // five are emptied before new sections are built.
    m_headers.clear();
    m_sections.clear();
    m_sectionList->ClearItems();
    m_sectionLists.clear();
    m_newItems.clear();
    BuildSections();
    for (const MountTraitRecord& record : records)
        if (record.category != 0) AddTraitItem(record, false);
    ApplySearch();
}

void MountAppearancePanel::BuildSections()
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    for (const std::uint32_t category : kCategories) {
        UIElement* made = manager->CreateElementFromMappedLayout(m_sectionList, kLayoutKey, kSectionElement);
        UIElement_TreeView* section = PanelList(made);
        if (section == nullptr) {
            // One failure ends the building. Categories after it get no section, and AddTraitItem
            // then skips their traits.
            if (made != nullptr) made->DestroyLater();
            return;
        }
        section->SetSortFunction(&MountAppearancePanel::CompareItems, 0);
        // CreateSectionHeader appends the header itself, so it has to run before the section is
        // appended for the title to stand above its items.
        UIElement* header = CreateSectionHeader(category);
        m_sectionList->AppendItem(section);
        m_sectionLists.push_back(section);
        m_sections.emplace(category, section);
        if (header != nullptr) m_headers.emplace(category, header);
    }
}

UIElement* MountAppearancePanel::CreateSectionHeader(std::uint32_t category)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* header = manager != nullptr ? manager->CreateElementFromMappedLayout(m_sectionList, kLayoutKey,
                                                                                     kHeaderElement)
                                           : nullptr;
    if (header == nullptr) return nullptr;
    StringInfo name;
    // An unknown category still gets its header, with the text the layout gave it.
    if (EnumMapper::LookupStringInfo(kCategoryEnum, category, name))
        if (UIElement* text = header->FindDescendant(kHeaderText)) SetElementText(text, name);
    m_sectionList->AppendItem(header);
    return header;
}

void MountAppearancePanel::AddTraitItem(const MountTraitRecord& record, bool isNew)
{
    UIElement_TreeView* section = FindSection(record.category);
    UIElementManager* manager = GetUIElementManager();
    if (section == nullptr || manager == nullptr) return;
    UIElement* item = manager->CreateElementFromMappedLayout(section, kLayoutKey, kItemElement);
    InfoBlockSlotElement* icon = IconOf(item);
    if (icon == nullptr) {
        // The new item is not in the list yet, so without an icon it is destroyed here instead of
        // being left behind.
        if (item != nullptr) item->DestroyLater();
        return;
    }
    icon->SetRecordById(record.trait, 0);
    icon->SetDataIDProperty(kTraitId, DataID(record.trait));
    // OnItemActivated reads the trait and the slot key from one and the same element, and the item
    // carries both. The category doubles as the slot key.
    item->SetDataIDProperty(kTraitId, DataID(record.trait));
    item->SetEnumProperty(kSlotKey, record.category);
    if (isNew) SetNewMarker(item, true);
    section->AppendItem(item);
    const auto header = m_headers.find(record.category);
    if (header != m_headers.end()) {
        RefWString name;
        record.name.GetText(name, false);
        StringInfo search;
        // The section title is added to the name so that a search can match it too. The name "Red"
        // under the title "Manes" gives "RedManes".
        const std::u16string joined =
            std::u16string(name.GetView()) + std::u16string(TextOf(header->second->FindDescendant(kHeaderText)).GetView());
        search.SetLiteral(RefWString(joined.c_str()), false);
        SetElementSearchText(item, search);
    }
}

void MountAppearancePanel::SetNewMarker(UIElement* item, bool shown)
{
    if (item == nullptr) return;
    if (UIElement* marker = item->FindDescendant(kNewMarker)) marker->SetVisible(shown);
    // The item is remembered so that its marker can be taken away when the panel leaves the
    // screen.
    if (shown) m_newItems.push_back(item);
}

int MountAppearancePanel::CompareItems(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return 0;
    const InfoBlockSlotElement* ia = IconOf(a);
    const InfoBlockSlotElement* ib = IconOf(b);
    RefWString na, nb;
    // Rows without icon or name first, equal among themselves, so the order stays strict.
    const bool namedA = ia != nullptr && IconName(ia, na), namedB = ib != nullptr && IconName(ib, nb);
    if (!namedA) return namedB ? -1 : 0;
    if (!namedB) return 1;
    const int order = platform::WcsICmp(na.CStr(), nb.CStr());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void MountAppearancePanel::ApplySearch()
{
    if (m_sectionList == nullptr || m_searchBox == nullptr) return;
    // The text must be stored before the filters are set, since ItemHidden reads it from there.
    // Sections are filtered and laid out before the outer list that holds them.
    g_mountSearchText = TextOf(m_searchBox);
    for (UIElement_TreeView* section : m_sectionLists) {
        section->SetFilter([](const UIElement* item) { return !ItemHidden(item); });
        section->Layout();
    }
    m_sectionList->SetFilter([](const UIElement* element) { return !SectionHidden(element); });
    m_sectionList->Layout();
}

void MountAppearancePanel::RecvNotice_100001EF(Entity*, NoticeObject* record)
{
    // Traits that arrive before the first build need no handling, as RebuildTraits reads the whole
    // list.
    if (record == nullptr || !m_traitsLoaded) return;
    const MountTraitRecord trait = ReadMountTraitRecord(*static_cast<const GameInfoBlock*>(record));
    if (trait.type != kTraitType) return;
    AddTraitItem(trait, true);
    ApplySearch();
}

// --------------------------------------------------------------------------- shown, preview

void MountAppearancePanel::OnShownOnScreenChanged(bool shown)
{
    // RefreshPreview can dress the preview and write picker values. Restoring the flag afterwards
    // keeps showing or hiding the panel from looking like a change by the player.
    const bool pending = m_changesPending;
    UIElement_Type14::OnShownOnScreenChanged(shown);
    RefreshPreview();
    // A trait counts as new until the panel next leaves the screen.
    if (!shown) {
        for (UIElement* item : m_newItems)
            if (UIElement* marker = item->FindDescendant(kNewMarker)) marker->SetVisible(false);
        m_newItems.clear();
    }
    m_changesPending = pending;
    RefreshSaveButtons();
}

void MountAppearancePanel::RefreshPreview()
{
    UIElement* preview = Child(kPreview);
    if (preview == nullptr) return;
    const bool visible = IsVisibleOnScreen();
    preview->SetVisible(visible);
    // A preview that is already dressed and has the right rider setting needs nothing. If the
    // setting changed while the panel was hidden, m_riderShown still differs and the rider is
    // updated at the next showing.
    if (!visible || (m_previewBuilt && m_riderShown == m_showRider)) return;
    if (!m_previewBuilt) {
        GetMountScripts().DressPreview(preview);
        ApplyPlayerAppearance();
        // The panel is shown for a moment when its window is made, before the player comes: a
        // preview dressed then shows nothing and is dressed again the next time it shows.
        m_previewBuilt = m_player != nullptr;
    }
    GetMountScripts().ShowRider(preview, m_showRider);
    m_riderShown = m_showRider;
    // The angle is applied again because SetRotation may have stored it while there was no preview
    // to turn.
    GetMountScripts().TurnPreview(preview, m_rotation);
    preview->SetMouseEnabled(true);
}

void MountAppearancePanel::SetRotation(float angle)
{
    // The angle is kept even without a preview, and it is not wrapped at 360.
    m_rotation = angle;
    if (UIElement* preview = Child(kPreview)) {
        GetMountScripts().TurnPreview(preview, angle);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MountAppearancePanel: the preview turns to %.0f degrees\n",
                         static_cast<double>(angle));
    }
}

void MountAppearancePanel::DragRotate(const UIMessage& message)
{
    const auto x = static_cast<std::int32_t>(message.param1);
    const auto y = static_cast<std::int32_t>(message.param2);
    if (!m_dragging) {
        // The first message of a drag only records where it began and turns nothing.
        m_dragStartX = x;
        m_dragStartY = y;
        m_dragStartAngle = m_rotation;
        m_dragging = true;
        return;
    }
    // The angle is worked out from the start of the drag, not added up step by step, so rounding
    // does not build up. Starting at x = 200 with 30 degrees, x = 260 gives 60 * kDragFactor + 30.
    SetRotation(static_cast<float>(x - m_dragStartX) * kDragFactor + m_dragStartAngle);
}

// --------------------------------------------------------------------------- messages

int MountAppearancePanel::HandleMessage(UIMessage& message)
{
    UIElement* sender = message.target;
    // Without a sender the id is 0. Whatever is handled below, the message goes on to the base
    // class at the end.
    const UIElementID id = sender != nullptr ? sender->GetElementID() : 0;
    const bool fromPreviewOrPanel = sender == this || id == kPreview;
    switch (message.type) {
    case 14:
        // The next message of type 37 then takes a new starting point instead of jumping from the
        // old one.
        if (fromPreviewOrPanel) m_dragging = false;
        break;
    case 37:
        if (fromPreviewOrPanel) DragRotate(message);
        break;
    case 15:
        if (sender != nullptr) OnItemActivated(sender);
        break;
    case 25:
    case 50: {
        DataID trait;
        // Only elements with a trait id lose their marker here. Type 50 also activates the item,
        // but only with a first parameter of 51 or 76.
        if (sender != nullptr && sender->GetDataIDProperty(kTraitId, trait)) {
            if (UIElement* marker = sender->FindDescendant(kNewMarker)) marker->SetVisible(false);
            if (message.type == 50 && (message.param1 == 51 || message.param1 == 76)) OnItemActivated(sender);
        }
        break;
    }
    case 41:
    case 53:
        if (id == kRiderBox) {
            // A box whose property cannot be read counts as not ticked. m_showRider has to be set
            // before RefreshPreview compares it with the shown state.
            bool ticked = false;
            sender->GetBoolProperty(kChecked, ticked);
            m_showRider = ticked;
            Console::SetVariable(RefString(kShowRiderVariable), ticked);
            RefreshPreview();
        } else if (id == kSaveButton) {
            AskSave();
        } else if (id == kRevertButton) {
            // Reverting uses the same three steps in the same order as the notice for a changed
            // appearance, and then resets the pose.
            ClearChoices();
            ReloadChoices();
            ApplyPlayerAppearance();
            if (UIElement* preview = Child(kPreview)) GetMountScripts().ResetPreviewPose(preview);
        } else if (id == kPickerButton) {
            // The button id alone does not tell which picker it belongs to, so the parents are
            // searched for the nearest picker and the popups of the others are closed.
            for (UIElement* up = sender; up != nullptr; up = up->GetParent())
                if (up->IsA(MountAppearancePicker::kClassId) != nullptr) {
                    HidePickersExcept(up);
                    break;
                }
        } else if (id == kRenameButton) {
            AskRename();
        } else if (id == kRotateLeft) {
            SetRotation(m_rotation + kRotateStep);
        } else if (id == kRotateRight) {
            SetRotation(m_rotation - kRotateStep);
        } else if (std::find(m_setButtons.begin(), m_setButtons.end(), sender) != m_setButtons.end()) {
            SelectSetByButton(sender);
        }
        if (id == kSearchBox) ApplySearch();
        break;
    case 40:
    case 63:
        if (id == kSearchBox) ApplySearch();
        break;
    default: break;
    }
    return UIElement_Type14::HandleMessage(message);
}

void MountAppearancePanel::HidePickersExcept(UIElement* picker)
{
    for (const auto& [mode, element] : m_pickers) {
        (void)mode;
        if (element == picker) continue;
        // Only the popup inside the picker is hidden; the picker itself stays, as its visibility
        // follows the chosen trait.
        if (UIElement* popup = element->FindDescendant(kPickerPopup)) popup->SetVisible(false);
    }
}

// --------------------------------------------------------------------------- choices

void MountAppearancePanel::MarkChange()
{
    // When a change is already pending the buttons are not refreshed. Callers that also alter
    // m_triedOn therefore refresh them themselves.
    if (m_changesPending) return;
    m_changesPending = true;
    RefreshSaveButtons();
}

void MountAppearancePanel::ShowPicker(std::uint32_t key, bool shown)
{
    const auto found = m_pickers.find(key);
    if (found != m_pickers.end()) found->second->SetVisible(shown);
}

void MountAppearancePanel::OnItemActivated(UIElement* element)
{
    DataID trait;
    std::uint32_t key = 0;
    // Both properties are needed: the trait to put on and the key of the slot that takes it. An
    // element without either is ignored.
    if (!element->GetDataIDProperty(kTraitId, trait) || !element->GetEnumProperty(kSlotKey, key)) return;
    const auto slot = m_slots.find(key);
    if (slot == m_slots.end()) return;
    auto* binding = static_cast<StatTreeBindingSlotElement*>(slot->second->IsA(StatTreeBindingSlotElement::kStatClassId));
    if (binding == nullptr) return;
    // A trait that is tried on is selected and marks a change at once. Otherwise it is assigned
    // and recorded, and this branch does not mark a change itself.
    if (GetMountScripts().TriesOn(trait.did)) {
        binding->Select(trait.did);
        m_chosen[key] = trait.did;
        MarkChange();
    } else {
        binding->Assign(trait.did);
        m_chosen[key] = trait.did;
    }
}

void MountAppearancePanel::OnBindingChanged(std::uint32_t slotKey, DID trait)
{
    // The slot holds the try-on before it tells the panel, so the save buttons see it.
    m_triedOn.insert(slotKey);
    m_chosen[slotKey] = trait;
    MountTraitRecord record;
    GetMountScripts().TraitRecord(trait, record);
    ShowPicker(slotKey, record.picker);
    // A different trait starts with picker value 0, which is also passed on to the player's
    // appearance.
    SetPickerValue(0, static_cast<std::int32_t>(slotKey));
    // MarkChange would skip the refresh if a change was already pending, but the new entry in
    // m_triedOn has to reach the buttons.
    m_changesPending = true;
    RefreshSaveButtons();
}

void MountAppearancePanel::OnBindingCleared(std::uint32_t slotKey)
{
    m_triedOn.erase(slotKey);
    m_chosen.erase(slotKey);
    ShowPicker(slotKey, false);
    // Clearing a slot is a change as well. With the flag already set, MarkChange would return
    // early, so the refresh is called directly.
    if (m_changesPending)
        RefreshSaveButtons();
    else
        MarkChange();
}

MountAppearancePicker* MountAppearancePanel::FindPicker(std::uint32_t mode) const
{
    const auto found = m_pickers.find(mode);
    return found != m_pickers.end() ? dynamic_cast<MountAppearancePicker*>(found->second->IsA(MountAppearancePicker::kClassId))
                                    : nullptr;
}

void MountAppearancePanel::SetPickerValue(std::int32_t value, std::int32_t mode)
{
    MountAppearancePicker* picker = FindPicker(static_cast<std::uint32_t>(mode));
    // Without a picker for the mode nothing is sent to the player's appearance either.
    if (picker == nullptr) return;
    if (m_player != nullptr) GetMountScripts().SetAppearanceValue(m_player, value, mode);
    // A picker that already has the value is not set again.
    if (value != picker->GetValue()) picker->SetValue(value);
}

void MountAppearancePanel::RecvNotice_10000464(std::int32_t id)
{
    std::int32_t value = 0, key = 0;
    // The script translates the id into a trait and the key of its slot; a trait of 0 means there
    // is nothing to put on.
    if (!GetMountScripts().AppliedTrait(id, value, key) || value == 0) return;
    const auto slot = m_slots.find(static_cast<std::uint32_t>(key));
    if (slot == m_slots.end()) return;
    if (UIElement* preview = Child(kPreview); preview != nullptr && !m_previewBuilt) {
        GetMountScripts().DressPreview(preview);
        m_previewBuilt = m_player != nullptr;
    }
    if (auto* binding = static_cast<StatTreeBindingSlotElement*>(slot->second->IsA(StatTreeBindingSlotElement::kStatClassId)))
        binding->SelectWithLink(static_cast<DID>(value), static_cast<DID>(id));
    // The trait no longer counts as tried on. This follows the selection, so an entry added by a
    // report during it goes too. When no other try-on is left, pending changes can be saved.
    m_triedOn.erase(static_cast<std::uint32_t>(key));
    RefreshSaveButtons();
}

void MountAppearancePanel::ClearChoices()
{
    // The slots keep their contents here; only the pickers and the records of choices are reset.
    // ReloadChoices then assigns the current traits.
    for (const std::uint32_t key : m_slotOrder) ShowPicker(key, false);
    m_triedOn.clear();
    m_chosen.clear();
    m_changesPending = false;
    RefreshSaveButtons();
}

void MountAppearancePanel::ReloadChoices()
{
    for (const DID trait : GetMountScripts().CurrentTraits(kTraitType)) {
        if (trait == InvalidDID) continue;
        MountTraitRecord record;
        // A trait without a record is skipped, since its slot could not be determined.
        if (!GetMountScripts().TraitRecord(trait, record)) continue;
        const auto slot = m_slots.find(record.category);
        if (slot != m_slots.end())
            if (auto* binding = static_cast<StatTreeBindingSlotElement*>(
                    slot->second->IsA(StatTreeBindingSlotElement::kStatClassId)))
                binding->Assign(record.trait);
        ShowPicker(record.category, record.picker);
    }
    RefreshSaveButtons();
}

void MountAppearancePanel::ApplyPlayerAppearance()
{
    if (m_player == nullptr) return;
    PropertyValue appearance(kPlayerAppearance);
    EntityProperties::Inq(m_player, kPlayerAppearance, appearance);
    // The property becomes a table from slot key to value. An entry with key 3 and value 5 leads
    // to SetPickerValue(5, 3); a slot without an entry keeps its picker value.
    const std::unordered_map<std::uint32_t, std::uint32_t> values =
        BuildValueMap(appearance, kAppearanceSlotKey, kAppearanceValue);
    for (const std::uint32_t key : m_slotOrder) {
        const auto slot = m_slots.find(key);
        auto* binding = slot != m_slots.end() ? static_cast<StatTreeBindingSlotElement*>(
                                                    slot->second->IsA(StatTreeBindingSlotElement::kStatClassId))
                                              : nullptr;
        // Slots whose layout flag is off take no part, so neither their picker's visibility nor
        // its value is changed.
        if (binding == nullptr || !binding->GetLayoutFlag()) continue;
        MountTraitRecord record;
        if (const auto chosen = m_chosen.find(key); chosen != m_chosen.end() && chosen->second != InvalidDID)
            GetMountScripts().TraitRecord(chosen->second, record);
        ShowPicker(key, record.picker);
        if (const auto value = values.find(key); value != values.end())
            SetPickerValue(static_cast<std::int32_t>(value->second), static_cast<std::int32_t>(key));
    }
}

void MountAppearancePanel::RefreshSaveButtons()
{
    UIElement* save = Child(kSaveButton);
    UIElement* revert = Child(kRevertButton);
    // Without a save button the revert button is left alone too.
    if (save == nullptr) return;
    StringInfo text;
    // The order of the tests matters: a try-on blocks saving even when changes are pending, while
    // reverting stays possible. Without a try-on, pending changes allow both, and with neither
    // both buttons are off.
    if (!m_triedOn.empty()) {
        text.SetTokenAndTable(kTryOnReason, kPanelTable);
        SetElementDisabledReason(save, text);
        SetElementDisabled(save, true);
        if (revert != nullptr) SetElementDisabled(revert, false);
    } else if (m_changesPending) {
        SetElementDisabled(save, false);
        text.SetTokenAndTable(kSaveTooltip, kPanelTable);
        SetElementTooltipText(save, text);
        if (revert != nullptr) SetElementDisabled(revert, false);
    } else {
        text.SetTokenAndTable(kNothingReason, kPanelTable);
        SetElementDisabledReason(save, text);
        SetElementDisabled(save, true);
        if (revert != nullptr) SetElementDisabled(revert, true);
    }
}

void MountAppearancePanel::AskSave()
{
    // The kept id blocks a second question until OnDialogClosed sets it back to 0.
    if (m_dialogHost == nullptr || m_saveDialog != 0) return;
    PropertyCollection properties;
    properties.SetEnum(dialogprop::kKind, 2);
    StringInfo question;
    question.SetTokenAndTable(kSaveQuestion, kPanelTable);
    properties.SetStringInfo(dialogprop::kQuestionText, question);
    properties.SetBool(dialogprop::kModal, true);
    m_saveDialog = ShowUIDialog(dynamic_cast<UIMessageHandlerBase*>(m_dialogHost), properties);
}

void MountAppearancePanel::AskRename()
{
    PropertyCollection properties;
    properties.SetEnum(dialogprop::kKind, 4);
    properties.SetBool(dialogprop::kModal, true);
    properties.SetBool(966, true);
    properties.SetInt(29, 10);
    StringInfo question;
    question.SetTokenAndTable(kRenameQuestion, kRenameTable);
    properties.SetStringInfo(967, question);
    // The typed name arrives later through RecvNotice_00000015, which recognises the dialog by
    // this id.
    m_renameDialog = ShowUIDialog(dynamic_cast<UIMessageHandlerBase*>(m_dialogHost), properties);
}

void MountAppearancePanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    // The id 0 stands for no dialog and would otherwise match a member that is 0. Closings of
    // other dialogs are ignored.
    if (request == 0 || (request != m_saveDialog && request != m_renameDialog)) return;
    PropertyCollection result;
    GetClosedUIDialogAnswer(request, result);
    OnDialogClosed(request, result);
}

void MountAppearancePanel::OnDialogClosed(std::uint32_t request, const PropertyCollection& result)
{
    if (request != 0 && request == m_saveDialog) {
        // The id is released before the answer is read, so the question can be asked again
        // whatever the answer was.
        m_saveDialog = 0;
        bool yes = false;
        // Only an explicit yes saves; a missing or unreadable answer counts as no.
        if (const PropertyValue* answer = result.Find(dialogprop::kQuestionAnswer); answer != nullptr && answer->GetBool(yes) && yes)
            SaveAppearance();
        return;
    }
    if (request == 0 || request != m_renameDialog) return;
    m_renameDialog = 0;
    const PropertyValue* typed = result.Find(186);
    StringInfo name;
    RefWString text;
    if (typed == nullptr || !typed->GetStringInfo(name) || !name.GetText(text, false) || text.GetView().empty() ||
        m_player == nullptr)
        return;
    std::int32_t set = 0;
    PropertyValue current;
    // The set to rename is the one current when the dialog closes, and 0 when the player has no
    // such property.
    if (EntityProperties::Inq(m_player, kCurrentSet, current)) current.GetInt(set);
    StringInfo literal;
    // The name is passed on as literal text, so it is stored as typed and not as a reference into
    // a string table.
    literal.SetLiteral(text, false);
    GetMountScripts().RenameSet(kKind, set, literal);
}

void MountAppearancePanel::SaveAppearance()
{
    if (m_player == nullptr) return;
    std::vector<std::pair<std::uint32_t, MountChoiceRecord>> traits;
    for (const std::uint32_t key : m_slotOrder) {
        const auto chosen = m_chosen.find(key);
        if (chosen == m_chosen.end() || chosen->second == InvalidDID) continue;
        // A trait chosen in more than one slot is saved once, for the first slot in layout order.
        // If slots 2 and 5 both hold trait 900, only the pair of 2 and 900 is kept.
        if (std::any_of(traits.begin(), traits.end(), [&](const auto& t) { return t.first == chosen->second; })) continue;
        MountChoiceRecord record;
        record.words[0] = key;
        record.words[1] = chosen->second;
        traits.emplace_back(chosen->second, record);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values;
    for (const auto& [mode, element] : m_pickers) {
        auto* picker = dynamic_cast<MountAppearancePicker*>(element->IsA(MountAppearancePicker::kClassId));
        if (picker != nullptr) values.emplace_back(mode, static_cast<std::uint32_t>(picker->GetValue()));
    }
    // Sorting by mode makes the saved order independent of how m_pickers is walked.
    std::sort(values.begin(), values.end());
    std::int32_t set = 0;
    PropertyValue current;
    if (EntityProperties::Inq(m_player, kCurrentSet, current)) current.GetInt(set);
    GetMountScripts().SaveAppearance(kKind, set, static_cast<std::int32_t>(kTraitType), traits, values);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "MountAppearancePanel: set %d saved with %zu chosen traits and %zu picker values\n", set,
                     traits.size(), values.size());
    // The choices stay in m_chosen and are part of the next save as well; only the pending flag is
    // cleared, which turns the save button off.
    m_changesPending = false;
    RefreshSaveButtons();
}
