/*
 * Turns storage notices into group sections of item rows and keeps counts, meter and columns in
 * step. RecvNotice methods decode records and hand them to On... methods, which drop notices for
 * any container other than m_container. Opening a repository stores its container and requests the
 * contents; their arrival sets m_ready, which the add, remove and change handlers require. Each
 * item has two rows, one per display mode: the slot of the shown row is in m_items, while the
 * hidden row waits in the map AsideMap() picks. Those two maps and m_showText must therefore
 * change together.
 */
#include "game/client/ui/items/storage/BankRepositoryPanel.h"

#include <algorithm>

#include "core/console/Console.h"
#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/StorageNoticeRecords.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/items/storage/BankGroupSection.h"
#include "game/client/ui/items/storage/BankPanelText.h"

namespace {

using namespace bank_panel_detail;

constexpr std::uint32_t kBankUpdateKind = 6;
constexpr std::uintptr_t kResetArgument = 0x100001CE;
constexpr std::uint32_t kCountTokenTable = BankRepositoryPanel::kCountTable;

// Gives a reference into the notice's own record rather than a copy, and dereferences without a
// check. Callers test the object for null first, and OnRepositoryOpened copies the target into
// m_container because it is needed after the notice.
const EntityTarget& NoticeTarget(NoticeObject* object)
{
    return *ReadStorageNoticeContainer(object);
}

void ReadNames(const EnumNameOverrides* overrides, HashMap<HashMapNode<std::uint32_t, StringInfo>>& out)
{
    // Null means that no names came along, and leaves the output table as it was.
    if (overrides == nullptr) return;
    for (const auto& node : overrides->names) {
        StringInfo name;
        name.SetLiteral(node.value, false);
        out.Set(node.key, name);
    }
}

ProgramBankRepositoryServices& ProgramServices()
{
    // Built on first use and shared by all panels that were given no services of their own.
    static ProgramBankRepositoryServices services;
    return services;
}

} // namespace

BankRepositoryServices& GetProgramBankRepositoryServices()
{
    return ProgramServices();
}

BankRepositoryPanel::BankRepositoryPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

BankRepositoryPanel::~BankRepositoryPanel()
{
    // The order matters for what still points here: notices are detached first, then the maps, the
    // console variable, the update request and an open quantity dialog are let go.
    DetachAll();
    // The rows kept aside are the panel's own children and go with it.
    m_textAside.Clear();
    m_iconAside.Clear();
    // The console was given the address of m_showText, so the variable has to go before the panel
    // does. The name is worked out from the kind again, which means the kind property must still
    // read as it did at registration.
    if (m_variableRegistered && Console::Exists()) Console::UnregisterVariable(RefString(VariableNameOfKind(GetKind())));
    RemoveUpdateRequest(kBankUpdateKind);
    if (m_pendingQuantity != 0 && m_services != nullptr) m_services->CloseQuantityDialog(m_pendingQuantity);
    else if (m_pendingQuantity != 0) ProgramServices().CloseQuantityDialog(m_pendingQuantity);
}

BankRepositoryServices& BankRepositoryPanel::Services() const
{
    return m_services != nullptr ? *m_services : ProgramServices();
}

bool BankRepositoryPanel::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Type14::DescribeProperties(out);
    DeclareElementProperties(out, {kKindProperty});
    return base;
}

// Yields 0 when the property is not set, because the local starts at 0 and the result of the read
// is ignored.
std::uint32_t BankRepositoryPanel::GetKind() const
{
    std::uint32_t kind = 0;
    GetEnumProperty(kKindProperty, kind);
    return kind;
}

// Kinds 1 and 2 have names of their own; any other value, including the 0 of a panel without a
// kind, falls through to the housing name. Panels of the same kind therefore share one variable
// name.
const char* BankRepositoryPanel::VariableNameOfKind(std::uint32_t kind)
{
    if (kind == 1) return "UI.BankRepositoryCharacterItemDisplayShowText";
    if (kind == 2) return "UI.BankRepositoryAccountItemDisplayShowText";
    return "UI.BankRepositoryHousingItemDisplayShowText";
}

// ---------------------------------------------------------------------------------------- set-up

void BankRepositoryPanel::MeasureRows()
{
    // One measurement is enough: as soon as either width is known, later calls return at once.
    // This also keeps the section's indent from being added a second time when UpdateChildren runs
    // again.
    if (m_textRowWidth != 0 || m_iconRowWidth != 0) return;
    BankRepositoryServices& services = Services();
    // The rows and the section made here serve only as samples. Each is measured and then
    // destroyed, and none enters the item or group maps.
    if (UIElement* row = services.CreateFromLayout(this, kTextRowLayout)) {
        m_textRowWidth = row->GetWidth();
        row->DestroyLater();
    }
    if (UIElement* row = services.CreateFromLayout(this, kIconRowLayout)) {
        m_iconRowWidth = row->GetWidth();
        row->DestroyLater();
    }
    if (UIElement* section = services.CreateFromLayout(this, kSectionLayout)) {
        if (UIElement* list = section->FindDescendant(BankGroupSection::kList)) {
            std::int32_t indent = 0;
            list->GetIntProperty(kRowIndent, indent);
            // The indent is added to both widths, so ItemsPerRow divides by the space a row really
            // takes. A row of 110 with an indent of 10 counts as 120.
            m_textRowWidth += indent;
            m_iconRowWidth += indent;
            std::int32_t margin = 1;
            section->GetIntProperty(kSectionMargin, margin);
            m_margin = margin;
        }
        section->DestroyLater();
    }
}

// Looks up the child elements by id and caches them, then fills them. Each lookup may fail, which
// leaves a null pointer that later code tests for, so a layout can do without some of the
// elements. Sections are built before the tabs, and the busy element is found before ShowBusy uses
// it.
void BankRepositoryPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    MeasureRows();
    // The flag keeps a repeated call from registering twice and tells the destructor whether there
    // is something to unregister. The mode selector is set further down from m_showText, after the
    // registration.
    if (Console::Exists() && !m_variableRegistered) {
        Console::RegisterPreference(&m_showText, RefString(VariableNameOfKind(GetKind())), RefString(""));
        m_variableRegistered = true;
    }
    UIElement* list = FindDescendant(kGroupList);
    m_groupList = list != nullptr && list->IsA(UIElement_TreeView::kClassNumber) != nullptr
                      ? dynamic_cast<UIElement_TreeView*>(list)
                      : nullptr;
    GiveDropSettings(m_groupList);
    BuildSections();
    UIElement* category = FindDescendant(kCategoryMenu);
    m_categoryMenu = category != nullptr && category->IsA(UIElement_Menu::kClassNumber) != nullptr
                         ? dynamic_cast<UIElement_Menu*>(category)
                         : nullptr;
    UIElement* sort = FindDescendant(kSortMenu);
    m_sortMenu = sort != nullptr && sort->IsA(UIElement_Menu::kClassNumber) != nullptr ? dynamic_cast<UIElement_Menu*>(sort)
                                                                                        : nullptr;
    UIElement* selector = FindDescendant(kModeSelector);
    m_modeSelector = selector != nullptr ? selector->IsA(1) : nullptr;
    if (m_modeSelector != nullptr) m_modeSelector->SetEnumProperty(kSelectedTab, m_showText ? kTextMode : kIconMode);
    UIElement* search = FindDescendant(kSearchBox);
    m_searchBox = search != nullptr && search->IsA(UIElement_Text::kClassNumber) != nullptr
                      ? dynamic_cast<UIElement_Text*>(search)
                      : nullptr;
    // The toggle's element id is itself a property of the layout; 0 or a missing property means
    // the panel has no toggle, and the pointer stays as it is.
    std::uint32_t toggle = 0;
    if (GetEnumProperty(kOwnershipToggleProperty, toggle) && toggle != 0) {
        UIElement* element = FindDescendant(toggle);
        m_ownershipToggle = element != nullptr ? element->IsA(9) : nullptr;
    }
    m_emptyNotice = FindDescendant(kEmptyNotice);
    m_busy = FindDescendant(kBusy);
    UIElement* strip = FindDescendant(kTabStrip);
    m_tabStrip = strip != nullptr ? strip->IsA(1) : nullptr;
    BuildTabs();
    m_groupDrop = FindDescendant(kGroupDrop);
    GiveDropSettings(m_groupDrop);
    FillSortMenu();
    RebuildCategoryMenu();
    ShowCounts(0, 0);
    ShowBusy();
    // A panel made after the session began hears no session notice: it takes the notices now.
    if (Services().HasLocalPlayer()) SubscribeAll();
}

void BankRepositoryPanel::GiveDropSettings(UIElement* element)
{
    if (element == nullptr) return;
    element->SetBoolProperty(kDropTarget, true);
    element->SetBoolProperty(kDropA, false);
    element->SetBoolProperty(kDropB, false);
    element->SetMouseEnabled(true);
    element->SetDropPredicate(&BankRepositoryPanel::AcceptsDrop);
}

// Decides from the dragged element's properties alone. Kinds 2, 8 and 10 may drop, and kind 2 must
// also carry a valid item id: a kind 8 element without an id passes, a kind 2 element without one
// does not. The pointer arrives untyped and is cast without a check, so it must really be a
// UIElement.
bool BankRepositoryPanel::AcceptsDrop(const void* dragged, const UIElement&)
{
    const auto* element = static_cast<const UIElement*>(dragged);
    if (element == nullptr) return false;
    std::uint32_t kind = 0;
    if (!element->GetEnumProperty(kDragKind, kind) || (kind != 2 && kind != 8 && kind != 10)) return false;
    std::int32_t stopper = 0;
    // Having the property is enough to refuse the drop; its value is read but not looked at.
    if (element->GetIntProperty(kDragStopper, stopper)) return false;
    if (kind == 2) {
        std::uint64_t id = kInvalidEntityInstanceID;
        if (!element->GetInstanceIDProperty(kDraggedItem, id) || id == kInvalidEntityInstanceID) return false;
    }
    return true;
}

// Makes a section for each group the services list, leaving out kAllGroups, which stands for no
// particular group. Clearing m_groups only forgets the entries, so Clear() destroys the old
// section elements before it calls here.
void BankRepositoryPanel::BuildSections()
{
    if (m_groupList == nullptr) return;
    m_groups.Clear();
    std::vector<std::uint32_t> groups;
    Services().GroupIds(groups);
    for (std::uint32_t group : groups)
        if (group != kAllGroups) SectionOf(group);
    // The list's filter says what to keep while SectionHidden says what to hide, hence the
    // negation. The lambda holds a bare pointer to the panel and so is valid only as long as the
    // panel is.
    m_groupList->SetFilter([this](const UIElement* section) { return !SectionHidden(section); });
    m_groupList->SetCurrentItem(nullptr, false);
}

BankGroupSection* BankRepositoryPanel::FindSection(std::uint32_t group) const
{
    UIElement* section = m_groups.Find(group);
    return section != nullptr ? dynamic_cast<BankGroupSection*>(section) : nullptr;
}

// Finds the section or makes it on demand, so a group the services did not list still gets one
// when an item or a move names it. Returns null without a group list or when the layout gives an
// element of another class; callers must handle that.
BankGroupSection* BankRepositoryPanel::SectionOf(std::uint32_t group)
{
    if (BankGroupSection* found = FindSection(group)) return found;
    if (m_groupList == nullptr) return nullptr;
    UIElement* made = Services().CreateFromLayout(m_groupList, kSectionLayout);
    auto* section = made != nullptr && made->IsA(BankGroupSection::kClassId) != nullptr
                        ? dynamic_cast<BankGroupSection*>(made)
                        : nullptr;
    if (section == nullptr) {
        // An element of the wrong class is destroyed here, since no map would lead back to it.
        if (made != nullptr) made->DestroyLater();
        return nullptr;
    }
    section->SetOwnerPanel(this);
    section->SetGroupId(group);
    m_groupList->AppendItem(section);
    m_groups.Set(group, section);
    return section;
}

// An unknown group gives an empty StringInfo, not an error.
StringInfo BankRepositoryPanel::GroupName(std::uint32_t group) const
{
    StringInfo name;
    m_groupNames.Get(group, name);
    return name;
}

// ------------------------------------------------------------------------------------------ notices

void BankRepositoryPanel::RecvNotice_LoginFinished()
{
    SubscribeAll();
}

// Runs when the login finishes, or from UpdateChildren when a local player already exists. Most
// ids are heard from any sender, but 100003BE and 100003C4 are tied to the player's entity as
// their source.
void BankRepositoryPanel::SubscribeAll()
{
    for (std::uint32_t id : {ECM_Game25::kId_100003C5, ECM_Game25::kId_100003C6, ECM_Game25::kId_100003BC,
                             ECM_Game25::kId_100003BD, ECM_Game25::kId_100003B9})
        ECM_Game25::Subscribe(id, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100003D4, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Entity* source = AsNoticeEntity(player);
        // Remembering the source prevents a second subscription to the same player and still
        // subscribes to a new one when the player entity has changed.
        if (source != m_playerSource) {
            ECM_Game25::SubscribeToSource(source, ECM_Game25::kId_100003BE, this);
            ECM_Game24::SubscribeToSource(source, ECM_Game24::kId_100003C4, this);
            m_playerSource = source;
        }
    }
    AddUpdateRequest(kBankUpdateKind);
}

void BankRepositoryPanel::RecvNotice_100003B9(NoticeObject* container, std::int32_t capacity)
{
    // A negative capacity is dropped here, while the item notices below raise negative numbers to
    // 0.
    if (container != nullptr && capacity >= 0)
        OnCapacityChanged(NoticeTarget(container), static_cast<std::uint32_t>(capacity));
}

void BankRepositoryPanel::RecvNotice_100003C6(NoticeObject* container, NoticeObjectList* contents, std::uint32_t used,
                                              std::uint32_t capacity, NoticeObject* names)
{
    if (container == nullptr) return;
    std::vector<BankItemFacts> items;
    if (const List<ItemSlotRecord>* list = ReadStorageNoticeContents(contents))
        for (const ItemSlotRecord& record : *list) {
            BankItemFacts facts;
            ReadBankItemRecord(record, facts);
            items.push_back(std::move(facts));
        }
    NameTable table{23};
    ReadNames(ReadStorageNoticeNames(names), table);
    // The table is passed only when the notice had a names object. Null keeps the present group
    // names, whereas an empty table would clear them all in ApplyGroupNames.
    OnContentsReceived(NoticeTarget(container), items, used, capacity, names != nullptr ? &table : nullptr);
}

void BankRepositoryPanel::RecvNotice_100003BC(NoticeObject* container, std::int32_t used, std::int32_t capacity,
                                              NoticeObject* item)
{
    if (container == nullptr || item == nullptr) return;
    BankItemFacts facts;
    ReadBankItemRecord(*ReadStorageNoticeItem(item), facts);
    // Clamping comes before the cast because a negative number would turn into a huge unsigned
    // one: -1 would become 4294967295 instead of 0.
    OnItemAdded(NoticeTarget(container), static_cast<std::uint32_t>(std::max(used, 0)),
                static_cast<std::uint32_t>(std::max(capacity, 0)), facts);
}

void BankRepositoryPanel::RecvNotice_100003BD(NoticeObject* container, std::int32_t used, std::int32_t capacity,
                                              std::uint64_t item)
{
    if (container == nullptr) return;
    OnItemRemoved(NoticeTarget(container), static_cast<std::uint32_t>(std::max(used, 0)),
                  static_cast<std::uint32_t>(std::max(capacity, 0)), item);
}

void BankRepositoryPanel::RecvNotice_100003BE(Entity*, EntityTarget* container, std::int32_t used,
                                              std::int32_t capacity, std::uint64_t item, std::int32_t quantity,
                                              std::int32_t group)
{
    if (container == nullptr) return;
    OnItemChanged(*container, static_cast<std::uint32_t>(std::max(used, 0)),
                  static_cast<std::uint32_t>(std::max(capacity, 0)), item, quantity, static_cast<std::uint32_t>(group));
}

void BankRepositoryPanel::RecvNotice_100003C5(std::uint64_t repository, NoticeObject* container)
{
    if (container != nullptr) OnRepositoryOpened(repository, NoticeTarget(container));
}

// The container is compared here because ApplyGroupNames takes only the names and cannot tell
// whose they are.
void BankRepositoryPanel::RecvNotice_100003C4(Entity*, EntityTarget* container, NoticeTextVariables* names)
{
    if (container == nullptr || !(*container == m_container)) return;
    NameTable table{23};
    ReadNames(names, table);
    ApplyGroupNames(table);
}

void BankRepositoryPanel::OnCapacityChanged(const EntityTarget& container, std::uint32_t capacity)
{
    if (!(container == m_container)) return;
    // This notice carries no used count, so the number of items the panel holds stands in for it.
    ShowCounts(m_items.Count(), capacity);
}

void BankRepositoryPanel::OnContentsReceived(const EntityTarget& container, const std::vector<BankItemFacts>& items,
                                             std::uint32_t used, std::uint32_t capacity,
                                             const HashMap<HashMapNode<std::uint32_t, StringInfo>>* names)
{
    if (!(container == m_container)) {
        // Every panel hears every storage's contents; telling which ones it left is what shows a
        // panel that lost its container apart from one that never heard.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BankRepositoryPanel 0x%08X: kind %u leaves the contents of another container\n",
                         GetElementID(), GetKind());
        return;
    }
    LogNoticeHeard("BankRepositoryPanel", *this, "the contents of its container came");
    // Set first, as item notices are ignored until this point: a change that came earlier would
    // have no rows to work on.
    m_ready = true;
    if (m_busy != nullptr) m_busy->SetVisible(false);
    RebuildRows(items);
    // Names follow the rows because RebuildRows throws the old sections away and makes new ones,
    // and the headers have to be set on those.
    if (names != nullptr) ApplyGroupNames(*names);
    ShowCounts(used, capacity);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "BankRepositoryPanel: kind %u contents received: %u items in %u sections, %u of %u used\n",
                     GetKind(), m_items.Count(), m_groups.Count(), used, capacity);
}

void BankRepositoryPanel::OnItemAdded(const EntityTarget& container, std::uint32_t used, std::uint32_t capacity,
                                      const BankItemFacts& item)
{
    if (!(container == m_container) || !m_ready) return;
    // An item that already has rows is not placed again, but the filters and counts below are
    // still brought up to date.
    if (!m_items.Contains(item.item)) {
        PlaceRows(item, true);
        AddCategory(item.category);
    }
    const std::uint32_t tab = SelectedTabGroup();
    // The selected tab, the category and the search text are moved out of the way so that none of
    // them hides the new item. With tab 3 selected and an item arriving in group 5, tab 5 is
    // selected; kAllGroups already includes it and stays.
    if (tab != kAllGroups && tab != item.group) SelectTab(item.group);
    if (m_filter.category != 0 && m_filter.category != item.category) SelectCategory(item.category);
    if (m_searchBox != nullptr) m_searchBox->ResetContent();
    Refilter();
    ShowCounts(used, capacity);
}

void BankRepositoryPanel::OnItemRemoved(const EntityTarget& container, std::uint32_t used, std::uint32_t capacity,
                                        InstanceID item)
{
    if (!(container == m_container) || !m_ready) return;
    // The slot leaves m_items first and is then used to find its section and row. The hidden row
    // of the other mode has to go too, or it would stay behind as a child of the panel for an item
    // that is gone.
    UIElement* slotElement = m_items.Take(item);
    if (auto* slot = slotElement != nullptr ? dynamic_cast<BankItemSlot*>(slotElement) : nullptr)
        if (BankGroupSection* section = FindSection(slot->GetGroupId()))
            if (UIElement* row = section->RemoveRowOfSlot(slot)) row->DestroyLater();
    if (UIElement* aside = AsideMap().Take(item)) aside->DestroyLater();
    Refilter();
    ShowCounts(used, capacity);
}

// Updates both rows of the item, the shown one and the one kept aside, so that a later change of
// display mode shows the same quantity and group.
void BankRepositoryPanel::OnItemChanged(const EntityTarget& container, std::uint32_t used, std::uint32_t capacity,
                                        InstanceID item, std::int32_t quantity, std::uint32_t group)
{
    if (!(container == m_container) || !m_ready) return;
    BankItemSlot* slot = FindSlot(item);
    BankItemSlot* asideSlot = RowSlot(AsideMap().Find(item));
    if (slot != nullptr) slot->SetQuantity(quantity);
    if (asideSlot != nullptr) asideSlot->SetQuantity(quantity);
    if (slot != nullptr && slot->GetGroupId() != group) {
        // The slot still carries the old group here, which is how its present section is found;
        // SetGroupId must come after the row has been taken out. m_items needs no update, since
        // the same slot moves with its row.
        BankGroupSection* from = FindSection(slot->GetGroupId());
        UIElement* row = from != nullptr ? from->RemoveRowOfSlot(slot) : nullptr;
        if (BankGroupSection* to = SectionOf(group); row != nullptr && to != nullptr) {
            to->InsertRow(row);
            to->SelectRow(row);
        }
        slot->SetGroupId(group);
        if (asideSlot != nullptr) asideSlot->SetGroupId(group);
        Refilter();
    }
    ShowCounts(used, capacity);
}

// Requests contents only when needed. Opening the same container of kind 1 twice sends one
// request, as m_requested is still set the second time; another container clears the flags and
// asks again. The kind must match, since panels of every kind hear this notice.
void BankRepositoryPanel::OnRepositoryOpened(InstanceID repository, const EntityTarget& container)
{
    if (GetKind() != container.GetKind()) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BankRepositoryPanel 0x%08X: kind %u leaves a storage of kind %u opened\n", GetElementID(),
                         GetKind(), container.GetKind());
        return;
    }
    // Kind 3 starts afresh on each opening, even for the same container: rows are dropped at once
    // and the contents are requested again.
    if (GetKind() == 3) {
        Clear();
        m_ready = false;
        m_requested = false;
    }
    if (!(container == m_container)) {
        m_ready = false;
        m_requested = false;
    }
    m_repository = repository;
    m_container = container;
    ShowBusy();
    if (!m_requested) {
        m_requested = true;
        Services().RequestContents(repository, container);
    }
}

// Replaces the whole set of names instead of merging. A group missing from the new table loses its
// old name, and its section and tab are given the empty one.
void BankRepositoryPanel::ApplyGroupNames(const HashMap<HashMapNode<std::uint32_t, StringInfo>>& names)
{
    m_groupNames.Clear();
    for (const auto& node : names) m_groupNames.Set(node.key, node.value);
    for (auto& node : m_groups.Nodes()) {
        auto* section = node.value != nullptr ? dynamic_cast<BankGroupSection*>(node.value) : nullptr;
        if (section == nullptr) continue;
        const StringInfo name = GroupName(section->GetGroupId());
        section->SetHeaderText(name);
        LabelTab(section->GetGroupId(), TextOf(name));
    }
}

// -------------------------------------------------------------------------------------------- rows

void BankRepositoryPanel::Clear()
{
    if (m_groupList == nullptr) return;
    m_groupList->ClearItems();
    for (auto& node : m_groups.Nodes())
        if (node.value != nullptr) node.value->DestroyLater();
    m_groups.Clear();
    BuildSections();
    m_items.Clear();
    Relayout();
    for (auto& node : AsideMap().Nodes())
        if (node.value != nullptr) node.value->DestroyLater();
    AsideMap().Clear();
}

// Builds the rows for both modes at once, returns the one to show and stores the other in the
// aside map. If either layout fails, both are destroyed and nothing is stored. On success the
// caller owns the placing of the returned row, whose slot comes back in shownSlot.
UIElement* BankRepositoryPanel::MakeRows(const BankItemFacts& item, BankItemSlot*& shownSlot)
{
    shownSlot = nullptr;
    BankRepositoryServices& services = Services();
    UIElement* textRow = services.CreateFromLayout(this, kTextRowLayout);
    UIElement* iconRow = services.CreateFromLayout(this, kIconRowLayout);
    BankItemSlot* textSlot = RowSlot(textRow);
    BankItemSlot* iconSlot = RowSlot(iconRow);
    if (textSlot == nullptr || iconSlot == nullptr) {
        if (textRow != nullptr) textRow->DestroyLater();
        if (iconRow != nullptr) iconRow->DestroyLater();
        return nullptr;
    }
    textSlot->FillRow(item, m_container);
    textSlot->SetSortKey(item.sortKey);
    iconSlot->FillRow(item, m_container);
    // The key is copied from the text slot so both rows sort alike and the order survives a change
    // of mode.
    iconSlot->SetSortKey(textSlot->GetSortKey());
    if (m_showText) {
        // The maps are named after the mode being shown, not after the rows inside: m_textAside
        // holds icon rows while text rows are on screen, and m_iconAside holds text rows.
        KeepAside(m_textAside, item.item, iconRow);
        shownSlot = textSlot;
        return textRow;
    }
    KeepAside(m_iconAside, item.item, textRow);
    shownSlot = iconSlot;
    return iconRow;
}

void BankRepositoryPanel::KeepAside(InstanceElementMap& aside, InstanceID item, UIElement* row)
{
    row->SetParent(this);
    row->SetVisible(false);
    aside.Set(item, row);
}

// Expects an item without rows: the callers check m_items first, because storing a second hidden
// row under the same id would replace the entry of the first. Items with the invalid id are
// skipped.
void BankRepositoryPanel::PlaceRows(const BankItemFacts& item, bool select)
{
    if (item.item == kInvalidEntityInstanceID) return;
    BankItemSlot* slot = nullptr;
    UIElement* row = MakeRows(item, slot);
    if (row == nullptr) return;
    BankGroupSection* section = SectionOf(slot->GetGroupId());
    if (section == nullptr) {
        row->DestroyLater();
        // MakeRows has already put the hidden row aside, so giving up means undoing that as well
        // as destroying the shown row.
        if (UIElement* aside = AsideMap().Take(item.item)) aside->DestroyLater();
        return;
    }
    section->InsertRow(row);
    if (select) section->SelectRow(row);
    m_items.Set(item.item, slot);
}

void BankRepositoryPanel::RebuildRows(const std::vector<BankItemFacts>& items)
{
    Clear();
    // When an id occurs twice in the contents, the first record wins.
    for (const BankItemFacts& item : items)
        if (!m_items.Contains(item.item)) PlaceRows(item, false);
    RebuildCategoryMenu();
    Refilter();
}

BankItemSlot* BankRepositoryPanel::FindSlot(InstanceID item) const
{
    UIElement* slot = m_items.Find(item);
    return slot != nullptr ? dynamic_cast<BankItemSlot*>(slot) : nullptr;
}

// Makes the same choice as AsideMap(), written out because that method is not const.
UIElement* BankRepositoryPanel::FindAsideRow(InstanceID item) const
{
    return (m_showText ? m_textAside : m_iconAside).Find(item);
}

BankItemSlot* BankRepositoryPanel::SlotOfRow(const UIElement* row) const
{
    return RowSlot(row);
}

// Swaps every shown row for its hidden twin instead of rebuilding from the contents. Going from
// text to icons, the icon rows are taken out of m_textAside and the text rows they replace go into
// m_iconAside, after which m_items points at the icon slots.
void BankRepositoryPanel::SetDisplayMode(bool showText)
{
    if (showText == m_showText) return;
    m_showText = showText;
    if (Console::Exists()) Console::SetVariable(RefString(VariableNameOfKind(GetKind())), showText);
    // m_showText has already been flipped, so the new aside map is the one AsideMap() gives from
    // now on, and the old one is where the rows to show are waiting.
    InstanceElementMap& newAside = m_showText ? m_textAside : m_iconAside;
    InstanceElementMap& oldAside = m_showText ? m_iconAside : m_textAside;
    std::vector<std::pair<InstanceID, UIElement*>> items;
    // The entries are copied because the loop below writes to m_items while it goes through them.
    for (auto& node : m_items.Nodes()) items.emplace_back(node.key, node.value);
    for (auto& [id, shown] : items) {
        UIElement* newRow = oldAside.Take(id);
        BankItemSlot* newSlot = RowSlot(newRow);
        auto* oldSlot = shown != nullptr ? dynamic_cast<BankItemSlot*>(shown) : nullptr;
        if (newRow == nullptr || newSlot == nullptr || oldSlot == nullptr) continue;
        BankGroupSection* section = SectionOf(newSlot->GetGroupId());
        if (section == nullptr) continue;
        UIElement* oldRow = section->SwapRows(oldSlot, newRow);
        if (oldRow == nullptr) {
            // The swap did not happen, so the row goes back where it was and m_items keeps the
            // slot still on screen.
            KeepAside(oldAside, id, newRow);
            continue;
        }
        newRow->SetVisible(true);
        KeepAside(newAside, id, oldRow);
        m_items.Set(id, newSlot);
    }
    Relayout();
    if (m_groupList != nullptr && m_groupList->GetItemCount() > 0) m_groupList->ScrollToItem(0);
}

// ------------------------------------------------------------------------------------ counts, layout

void BankRepositoryPanel::ShowCounts(std::uint32_t used, std::uint32_t capacity)
{
    if (UIElement* text = FindDescendant(kUsedText)) {
        StringInfo count;
        if (capacity != 0) {
            count = Token(kCountToken, kCountTokenTable);
            count.SetIntVariable(kUsedVariable, used);
            count.SetIntVariable(kCapacityVariable, capacity);
        } else {
            count = Token(kNoCapacityToken, kCountTokenTable);
        }
        ShowElementText(text, count);
    }
    for (UIElementID id : {kNoCapacityA, kNoCapacityB})
        if (UIElement* element = FindDescendant(id)) element->SetBoolProperty(kNoCapacityFlag, capacity == 0);
    UIElement* meter = FindDescendant(kFillMeter);
    if (meter == nullptr) return;
    if (capacity == 0) {
        meter->SetState(0);
        meter->SetFloatProperty(kMeterValue, 0.0f);
        return;
    }
    const float fraction = static_cast<float>(used) / static_cast<float>(capacity);
    float low = 0.0f, high = 0.0f;
    meter->GetFloatProperty(kMeterLow, low);
    meter->GetFloatProperty(kMeterHigh, high);
    meter->SetFloatProperty(kMeterValue, static_cast<float>(used));
    // The high mark is tested first, and each mark belongs to the state above it. With marks of
    // 0.5 and 0.9, 45 of 60 gives 0.75 and the middle state, and 54 of 60 gives the high one.
    meter->SetState(fraction >= high ? kMeterStateHigh : (fraction >= low ? kMeterStateMid : kMeterStateLow));
}

// Whole rows that fit beside each other, at least 1. A list 500 wide with a margin of 10 and rows
// of 120 has 490 / 120 = 4 columns; at a width of 100 the division gives 0 and 1 is returned. If
// the margin is as wide as the list, it is left out. An unmeasured row width gives 2.
std::int32_t BankRepositoryPanel::ItemsPerRow() const
{
    if (m_groupList == nullptr) return 1;
    const std::int32_t rowWidth = m_showText ? m_textRowWidth : m_iconRowWidth;
    if (rowWidth == 0) return 2;
    const std::int32_t width = m_groupList->GetWidth();
    const std::int32_t usable = m_margin < width ? width - m_margin : width;
    const std::int32_t columns = usable / rowWidth;
    return columns == 0 ? 1 : columns;
}

void BankRepositoryPanel::Relayout()
{
    const std::int32_t columns = ItemsPerRow();
    for (auto& node : m_groups.Nodes()) {
        auto* section = node.value != nullptr ? dynamic_cast<BankGroupSection*>(node.value) : nullptr;
        if (section == nullptr || section->GetList() == nullptr) continue;
        // The column count is set before the layout runs, and the list is sized to its children
        // only after they have been placed.
        section->GetList()->SetIntProperty(kColumns, columns);
        section->GetList()->Layout();
        SizeElementToChildren(section->GetList(), true, false, false);
    }
}

void BankRepositoryPanel::ShowBusy()
{
    if (m_busy != nullptr) m_busy->SetVisible(!m_ready);
}

void BankRepositoryPanel::SetShownOnScreen(bool shown)
{
    UIElement_Type14::SetShownOnScreen(shown);
    // A quantity dialog must not outlive the view it was opened from. Zeroing the id keeps the
    // destructor from closing it again.
    if (!shown && m_pendingQuantity != 0) {
        Services().CloseQuantityDialog(m_pendingQuantity);
        m_pendingQuantity = 0;
    }
    Services().AnnounceShown(GetKind());
}

void BankRepositoryPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Type14::OnUpdateRequest(kind, argument);
    if (IsVisible() && kind == kBankUpdateKind && argument == kResetArgument) ResetFilters();
}
