/*
 * Fills two kinds of collection panel with one item per data entry, narrows them by check boxes
 * and a search text, and shows details and a preview of the current item. The base class runs the
 * shared flow: showing the panel fills an empty list, Populate hands each listed entry to the
 * derived FillItem, and the installed filter asks the derived Hidden about each item. FillItem
 * copies the facts that filtering and sorting need onto the item as properties, so those steps do
 * not go back to the database. The command panel reads its owned set from the player's property
 * list and activates an entry as a chat line; the scripted panel receives its owned set by notice
 * and activates through a script. Both reach the world through the replaceable CollectionServices.
 */
#include "game/client/ui/items/storage/CollectionPanels.h"

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/items/storage/BankPanelText.h"
#include "game/client/ui/items/storage/EntryViews.h"

namespace {

constexpr std::uint32_t kSourceSelector = 10;
constexpr PropertyID kOwnedList = 0x10000051, kLayoutHookKey = 0x10004FC3, kColumns = 514;
constexpr std::uint32_t kSearchMessageA = 40, kSearchMessageB = 63, kListSelect = 4, kListCurrent = 60,
                        kListResized = 19, kCollectionAction = 50, kButtonMessage = 53;
constexpr std::uintptr_t kActivateCode = 51, kAltActivateCode = 76;
constexpr std::uint32_t kCollectionTable = 0x100000B5;
constexpr std::uint32_t kOwnedVariable = 0x48A2, kListedVariable = 0x59485C;

CollectionServices g_programCollection;
// Stays non-null, because SetCollectionServices turns null into the program's instance.
// GetCollectionServices relies on that when it dereferences the pointer.
CollectionServices* g_collection = &g_programCollection;

// A missing item, a missing property and a stored false all read as false, so an item has to carry
// only the flags that are set.
bool FlagOf(const UIElement* item, PropertyID id)
{
    bool on = false;
    return item != nullptr && item->GetBoolProperty(id, on) && on;
}

// Zero stands for absent. The script filters depend on this, since FillItem leaves the property
// off an item that has no usable script.
std::uint32_t EnumOf(const UIElement* item, PropertyID id)
{
    std::uint32_t value = 0;
    if (item != nullptr) item->GetEnumProperty(id, value);
    return value;
}

bool ValidIdOf(const UIElement* item, PropertyID id)
{
    DataID value;
    return item != nullptr && item->GetDataIDProperty(id, value) && value.IsValid();
}

bool FactFlag(const PropertyCollection& facts, PropertyID id)
{
    bool on = false;
    return facts.GetBool(id, on) && on;
}

StringInfo FactText(const PropertyCollection& facts, PropertyID id)
{
    StringInfo text;
    facts.GetStringInfo(id, text);
    return text;
}

// InvalidDID is the answer for a missing property, and callers compare against it before they set
// an icon, a link or a model.
DID FactId(const PropertyCollection& facts, PropertyID id)
{
    std::uint32_t value = InvalidDID;
    facts.GetUInt(id, value);
    return value;
}

StringInfo CollectionToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kCollectionTable);
    return text;
}

// The search starts at the parent, so an element is not found as its own panel. It ends at the
// nearest ancestor of the class, even if the cast to Panel gives null there.
template <class Panel> Panel* FindPanelAbove(const UIElement* element, std::uint32_t classId)
{
    for (UIElement* at = element != nullptr ? element->GetParent() : nullptr; at != nullptr; at = at->GetParent())
        if (at->IsA(classId) != nullptr) return dynamic_cast<Panel*>(at);
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------------------------------ services

bool ReadDataIdList(const PropertyValue& list, std::vector<DID>& out)
{
    std::uint32_t count = 0;
    // A value that is not an array fails here, before anything is added to out.
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return false;
    bool whole = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t id = 0;
        // A bad element is skipped and does not end the reading. With three elements of which the
        // second is not a UInt32, the first and third are appended and the result is false.
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::UInt32 || !element.GetUInt(id)) {
            whole = false;
            continue;
        }
        out.push_back(id);
    }
    return whole;
}

bool CollectionServices::ReadEntryList(std::uint32_t sourceKey, PropertyID listProperty, std::vector<DID>& out)
{
    DBPropertiesRef source(sourceKey, kSourceSelector);
    PropertyValue list;
    // False does not mean that out is empty: a list with one bad element still delivers the good
    // ones. Populate ignores the result and lists whatever arrived.
    return source && source.Inq(listProperty, list) && ReadDataIdList(list, out);
}

bool CollectionServices::EntryProperties(DID entry, PropertyCollection& out)
{
    DBPropertiesRef properties(entry);
    // On failure out is left alone. Populate then goes on with empty facts, so the entry is still
    // listed, only without text or icon.
    if (!properties) return false;
    out.Assign(*properties.Get());
    return true;
}

void CollectionServices::OwnedEntries(std::vector<DID>& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue list;
    if (player != nullptr && EntityProperties::Inq(player, kOwnedList, list)) ReadDataIdList(list, out);
}

UIElement* CollectionServices::CreateItem(UIElement* list, std::uint32_t layoutId)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(list, CollectionPanel::kItemLayoutKey, layoutId)
                              : nullptr;
}

void CollectionServices::SendChatLine(const RefWString& line)
{
    RunChatCommand(line);
}

void CollectionServices::RunEntryScript(DID entry)
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        InvokeEntityScript_017A_0016(player, static_cast<std::int32_t>(entry));
}

void CollectionServices::AnnounceOpen(bool open)
{
    ECM_Game82::SendNotice_100000E7(open);
}

void CollectionServices::RunOpenHook(UIElement& panel)
{
    std::uint32_t key = 0;
    // Only a panel whose layout carries this property has an opening script; for others the call
    // does nothing.
    if (panel.GetEnumProperty(kLayoutHookKey, key)) InvokeScript_0126_0001(static_cast<std::int32_t>(key));
}

void CollectionServices::ApplyStatTreeLink(UIElement* link, DID target)
{
    // The link element's class takes the link; an element of another class shows nothing of it.
    if (auto* linked = dynamic_cast<DataLinkTarget*>(link)) linked->ApplyStatTreeLink(target);
}

namespace {

ModelPreviewElement* PreviewOf(UIElement* view)
{
    return ModelElementOfView(view);
}

// Where a view's camera role goes: its model element (a model preview panel's is the preview it
// frames), or the view itself when it has none.
UIElement* ModelOf(UIElement* view)
{
    ModelPreviewElement* model = ModelElementOfView(view);
    return model != nullptr ? static_cast<UIElement*>(model) : view;
}

// The enumeration a preview entity files its preview script under.
constexpr PropertyID kPreviewScriptKey = 0x1000118C, kPreviewEntityFlag = 2832;

} // namespace

bool CollectionServices::ShowPlayerAppearance(UIElement* view)
{
    ModelPreviewElement* preview = PreviewOf(view);
    WorldEntity* player = GetLocalPlayerEntity();
    if (preview == nullptr || player == nullptr) return false;
    // The old preview is dropped only after both the preview element and the player are known to
    // exist, so a failed call does not empty the view.
    preview->DropPreview();
    return preview->ShowEntity(player);
}

InstanceID CollectionServices::ModelEntity(UIElement* view)
{
    ModelPreviewElement* preview = PreviewOf(view);
    return preview != nullptr ? preview->GetPreviewedId() : kInvalidEntityInstanceID;
}

// The entity is passed by id and looked up at the time of the call, since it may have gone since
// the panel asked for it. A vanished entity is passed over.
void CollectionServices::RunPreviewScript(InstanceID entity, std::uint32_t script)
{
    if (WorldEntity* shown = GetEntityByInstanceID(entity)) RunEntityScript(shown, script, ScriptRunParams());
}

// The caller does not say which script to stop. The key comes from the entity's own property, and
// any script filed under that key is stopped; an entity without the property is left alone.
void CollectionServices::StopPreviewScript(InstanceID entity)
{
    WorldEntity* shown = GetEntityByInstanceID(entity);
    PropertyValue value;
    std::uint32_t key = 0;
    if (shown != nullptr && EntityProperties::Inq(shown, kPreviewScriptKey, value) && value.GetEnum(key))
        StopEntityScript(shown, key, kAnyScriptID, 0.0f);
}

void CollectionServices::MarkPreviewEntity(InstanceID entity, bool alternate)
{
    WorldEntity* shown = GetEntityByInstanceID(entity);
    if (shown == nullptr) return;
    PropertyValue flag(kPreviewEntityFlag);
    if (flag.SetBool(true)) EntityProperties::Set(shown, flag);
    // Both views' entities get the flag above, but this script runs only for the one in the
    // alternate view.
    if (alternate) InvokeEntityScript_0D8E_0005(shown, true);
}

CollectionServices& GetCollectionServices()
{
    return *g_collection;
}

// Returns the services in use before, so that a caller can put them back later. Nothing is deleted
// here: the caller keeps ownership, and the object must outlive the time it is installed. Null
// restores the program's own instance.
CollectionServices* SetCollectionServices(CollectionServices* services)
{
    CollectionServices* old = g_collection;
    g_collection = services != nullptr ? services : &g_programCollection;
    return old;
}

ScriptedCollectionPanel* FindScriptedCollectionPanel(const UIElement* element)
{
    return FindPanelAbove<ScriptedCollectionPanel>(element, ScriptedCollectionPanel::kClassId);
}

CommandCollectionPanel* FindCommandCollectionPanel(const UIElement* element)
{
    return FindPanelAbove<CommandCollectionPanel>(element, CommandCollectionPanel::kClassId);
}

// ------------------------------------------------------------------------------------------- base

CollectionPanel::CollectionPanel(LayoutDesc* layout, const ElementDesc& desc, Layout shape)
    : UIElement(layout, desc), m_shape(std::move(shape))
{
}

CollectionPanel::~CollectionPanel()
{
    // The panel can be destroyed while still shown, with the request made in SetShownOnScreen
    // standing. Withdrawing it keeps an update from reaching a dead panel.
    RemoveUpdateRequest(kResetKind);
}

// Looked up on each call and not cached, so a rebuilt layout leaves no dangling pointer. Null
// means the element is missing or is no tree view, and callers must check for it.
UIElement_TreeView* CollectionPanel::GetList() const
{
    UIElement* list = FindDescendant(m_shape.list);
    return list != nullptr && list->IsA(UIElement_TreeView::kClassNumber) != nullptr
               ? dynamic_cast<UIElement_TreeView*>(list)
               : nullptr;
}

bool CollectionPanel::IsChecked(UIElementID box) const
{
    return FlagOf(FindDescendant(box), kChecked);
}

RefWString CollectionPanel::SearchText() const
{
    UIElement* search = FindDescendant(m_shape.search);
    auto* text = search != nullptr ? dynamic_cast<UIElement_Text*>(search) : nullptr;
    // A missing search box reads as empty text, which both filters take as no search at all.
    return text != nullptr ? text->GetText() : RefWString();
}

// The sort key is the item's label, set by FillItem. Sorting and searching share it, and an item
// without one sorts as empty text.
RefWString CollectionPanel::ItemSortKeyText(const UIElement* item)
{
    StringInfo key;
    RefWString text;
    if (item != nullptr && item->GetStringInfoProperty(kItemSortKey, key)) key.GetText(text, false);
    return text;
}

void CollectionPanel::SetChildText(UIElementID id, const StringInfo& text)
{
    if (UIElement* child = FindDescendant(id)) ShowElementText(child, text);
}

void CollectionPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    // The search box takes only the characters a name may hold.
    if (auto* search = dynamic_cast<UIElement_Text*>(FindDescendant(m_shape.search)))
        search->SetCharacterFilter(&NameCharFilter128);
    // One plain item is made just to learn how wide items are, then given up for later
    // destruction. If none can be made, the width known before stays in use.
    if (UIElement* probe = GetCollectionServices().CreateItem(this, kPlainItemLayout)) {
        m_itemWidth = probe->GetWidth();
        probe->DestroyLater();
    }
    // Must follow the probe, because the column count is worked out from the width just measured.
    FitColumns();
}

void CollectionPanel::FitColumns()
{
    UIElement* grid = GetList();
    if (grid == nullptr) return;
    // Whole items only: a grid 500 wide with items 120 wide gets 4 columns. The test for a
    // positive width prevents a division by zero when no item has been measured.
    std::int32_t columns = m_itemWidth > 0 ? grid->GetWidth() / m_itemWidth : 0;
    // Reached when the width is unknown or the grid is narrower than one item, such as 100 against
    // 120. The grid then gets two columns.
    if (columns == 0) columns = 2;
    grid->SetIntProperty(kColumns, columns);
}

// The bar and the text are drawn from the same two counters, so whoever changes m_ownedCount or
// m_listedCount must call this afterwards to keep the display in step.
void CollectionPanel::ShowCount()
{
    SetProgressValue(FindDescendant(m_shape.progress), static_cast<std::int32_t>(m_ownedCount),
                     static_cast<std::int32_t>(m_listedCount));
    StringInfo text = CollectionToken(m_shape.countToken);
    text.SetIntVariable(kOwnedVariable, m_ownedCount);
    text.SetIntVariable(kListedVariable, m_listedCount);
    SetChildText(m_shape.countText, text);
}

// Gives the index of the exclusive group that holds the box, or -1 for an element that is no
// filter box. In the command panel 0x10003D7F lies in the second group, so the result is 1.
std::int32_t CollectionPanel::GroupOf(UIElementID id) const
{
    for (std::size_t g = 0; g < m_shape.groups.size(); ++g)
        for (UIElementID member : m_shape.groups[g])
            if (member == id) return static_cast<std::int32_t>(g);
    return -1;
}

void CollectionPanel::InstallFilter()
{
    if (UIElement_TreeView* list = GetList()) {
        // The tree's filter says what to keep while Hidden says what to drop, hence the negation.
        // The function reads the boxes and the search text when it runs, not when it is installed.
        // It holds the panel by bare pointer, so it must not be called once the panel is gone.
        list->SetFilter([this](const UIElement* item) { return !Hidden(item); });
        // Asks for a new layout so that the items are arranged again under the filter.
        list->MarkLayoutNeeded();
    }
}

void CollectionPanel::ToggleFilter(UIElementID box)
{
    if (box == m_shape.reset) {
        ResetFilters();
        return;
    }
    const std::int32_t group = GroupOf(box);
    // HandleMessage sends the button messages of any element inside the panel here, so ids that
    // belong to no group are dropped.
    if (group < 0) return;
    // Checking a box clears the rest of its group. With 0x10003D6E checked, checking 0x10003D71
    // clears 0x10003D6E. Unchecking a box touches no other, so a group may have none checked.
    if (IsChecked(box))
        for (UIElementID other : m_shape.groups[static_cast<std::size_t>(group)])
            if (other != box)
                if (UIElement* element = FindDescendant(other)) element->SetBoolProperty(kChecked, false);
    InstallFilter();
}

// Clears the search text and the boxes of all groups first and installs the filter once at the
// end, so the list is not filtered anew for each box.
void CollectionPanel::ResetFilters()
{
    UIElement* search = FindDescendant(m_shape.search);
    if (auto* text = search != nullptr ? dynamic_cast<UIElement_Text*>(search) : nullptr) text->ResetContent();
    for (const auto& group : m_shape.groups)
        for (UIElementID box : group)
            if (UIElement* element = FindDescendant(box)) element->SetBoolProperty(kChecked, false);
    InstallFilter();
}

void CollectionPanel::Populate()
{
    UIElement_TreeView* list = GetList();
    CollectionServices& services = GetCollectionServices();
    // The details start over: the collection's header, no entry's text and no link.
    SetChildText(kHeaderText, CollectionToken(m_shape.headerToken));
    if (auto* detail = dynamic_cast<UIElement_Text*>(FindDescendant(kDetailText))) detail->ResetContent();
    if (UIElement* link = FindDescendant(kLinkElement)) link->SetVisible(false);
    if (list != nullptr && RemovesItemsFirst()) list->ClearItems();
    std::vector<DID> entries;
    services.ReadEntryList(m_shape.sourceKey, m_shape.sourceList, entries);
    m_ownedCount = 0;
    // Starts from all entries read, and hidden ones are taken off in the loop. Ten entries with
    // two hidden and three owned end as 3 of 8.
    m_listedCount = static_cast<std::uint32_t>(entries.size());
    for (DID entry : entries) {
        PropertyCollection facts;
        services.EntryProperties(entry, facts);
        if (FactFlag(facts, m_shape.hiddenFlag)) {
            --m_listedCount;
            continue;
        }
        bool owned = false;
        // Without a list the loop still runs, so hidden entries are taken off the listed total,
        // but nothing is filled and the owned count stays 0.
        if (list == nullptr) continue;
        // The derived class reports ownership through the last argument. It stays false when no
        // item could be made, so such an entry is not counted as owned.
        FillItem(*list, entry, facts, owned);
        if (owned) ++m_ownedCount;
    }
    if (list != nullptr) {
        // Items are ordered by label without regard to case, whatever order the data lists them
        // in.
        list->SetSortFunction(
            [](const UIElement* a, const UIElement* b) {
                const RefWString x = ItemSortKeyText(a), y = ItemSortKeyText(b);
                return CompareNoCase(x, y);
            },
            0);
        InstallFilter();
    }
    // Comes after the loop, since both counters change until the last entry is done.
    ShowCount();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Collection panel 0x%08X: %u entries listed, %u owned\n",
                     GetElementID(), m_listedCount, m_ownedCount);
    // The derived class's turn once the items and counts are complete; the command panel resets
    // its two preview views here.
    PopulateEnd();
}

void CollectionPanel::Activate(UIElement* item)
{
    DataID entry;
    if (item == nullptr || !item->GetDataIDProperty(kItemEntry, entry) || !entry.IsValid()) return;
    PropertyCollection facts;
    // The item holds only some of the facts, so the full set is read again by entry id before the
    // derived class acts on it.
    GetCollectionServices().EntryProperties(entry.did, facts);
    ActivateEntry(entry.did, facts);
}

int CollectionPanel::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    // A message may come without a target element, in which case its recorded id is used. The
    // search branch below compares only this id, so it works in both cases.
    const UIElementID id = target != nullptr ? target->GetElementID() : message.targetId;
    UIElement_TreeView* list = GetList();
    // Comparing with the list itself keeps messages from other trees inside the panel from
    // changing the details.
    if ((message.type == kListSelect || message.type == kListCurrent) && list != nullptr && target == list) ShowDetails();
    else if (message.type == kListResized && list != nullptr && target == list) FitColumns();
    else if ((message.type == kSearchMessageA || message.type == kSearchMessageB) && id == m_shape.search) InstallFilter();
    else if (message.type == kCollectionAction && (message.param1 == kActivateCode || message.param1 == kAltActivateCode) &&
             target != nullptr && target != this && target->IsDescendantOf(this)) {
        // The target may be a part of an item, such as its icon or label. The loop climbs until an
        // element carries the entry property; arriving at the panel or at null means that the
        // action was not on an item.
        UIElement* item = target;
        DataID entry;
        while (item != nullptr && item != this && !item->GetDataIDProperty(kItemEntry, entry)) item = item->GetParent();
        if (item != nullptr && item != this) Activate(item);
    } else if (message.type == kButtonMessage && target != nullptr && target != this && target->IsDescendantOf(this))
        ToggleFilter(id);
    // The base class sees the message even when a branch above acted on it, and its result is the
    // one returned.
    return UIElement::HandleMessage(message);
}

void CollectionPanel::SetShownOnScreen(bool shown)
{
    UIElement::SetShownOnScreen(shown);
    UIElement_TreeView* list = GetList();
    CollectionServices& services = GetCollectionServices();
    if (shown) {
        services.RunOpenHook(*this);
        // The item count serves as the mark for a filled panel, so a repeated show of a filled
        // list neither fills nor announces it again. The opening hook above runs on each show
        // regardless.
        if (list != nullptr && list->GetItemCount() == 0) {
            services.AnnounceOpen(true);
            Populate();
            AddUpdateRequest(kResetKind);
        }
    } else if (list != nullptr && list->GetItemCount() > 0) {
        // Undoes the opening: the items go first, so OnHidden runs against an emptied list, then
        // the closing is announced and the reset request withdrawn.
        list->ClearItems();
        OnHidden();
        services.AnnounceOpen(false);
        RemoveUpdateRequest(kResetKind);
    }
}

void CollectionPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement::OnUpdateRequest(kind, argument);
    // Both kind and argument must match. Only the filters are reset; the items stay as they are.
    if (kind == kResetKind && argument == kResetArgument) ResetFilters();
}

// --------------------------------------------------------------------------------------- command

namespace {

// Values are given in the field order of Layout, and many share a plain integer type, so a
// misplaced one may still compile. The box ids in the groups appear again as literals in
// CommandCollectionPanel::Hidden, and both places must change together.
CollectionPanel::Layout CommandShape()
{
    return {0x10003D67, 0x10003D82, 0x10003D80, 0x10003D84, 0x10003D85,
            {{0x10003D6E, 0x10003D71}, {0x10003D73, 0x10003D7F, 0x10003D77}, {0x10003D79, 0x10003D7B, 0x10003D7D}},
            0x10000098, 0x10000EEC, 0x100063A6, CommandCollectionPanel::kOwned, CommandCollectionPanel::kCommandText,
            0x100002FE, 5, 0x0CAC3204, 0x090F6C5C};
}

// Follows the same field order. It has two exclusive groups, one about ownership and one about the
// link, whose ids ScriptedCollectionPanel::Hidden repeats.
CollectionPanel::Layout ScriptedShape()
{
    return {0x10004076, 0x1000406D, 0x1000406B, 0x1000406F, 0x10004070,
            {{0x1000405C, 0x1000405E}, {0x10004062, 0x10004064}},
            0x10000097, 0x1000648D, 0x1000648F, ScriptedCollectionPanel::kOwned, 0x10000B83,
            ScriptedCollectionPanel::kIconData, 6, 0x0CDB8794, 0x016537BC};
}

} // namespace

CommandCollectionPanel::CommandCollectionPanel(LayoutDesc* layout, const ElementDesc& desc)
    : CollectionPanel(layout, desc, CommandShape())
{
}

void CommandCollectionPanel::FillItem(UIElement& list, DID entry, const PropertyCollection& facts, bool& owned)
{
    // The player's list is read at the first item and the set is reused for the rest. If the list
    // gives no ids the set stays empty, and the next item asks again.
    if (m_owned.IsEmpty()) {
        std::vector<DID> ids;
        GetCollectionServices().OwnedEntries(ids);
        for (DID id : ids) m_owned.InsertKey(id);
    }
    const bool acquiring = FactFlag(facts, kNeedsAcquiring);
    const bool variant = FactFlag(facts, kVariant);
    // An entry that needs no acquiring gets the plain layout even if its variant flag is set.
    // Among those that do need it, the flag decides between the variant and the acquired layout.
    const std::uint32_t layout = !acquiring ? kPlainItemLayout : (variant ? kVariantItemLayout : kAcquiredItemLayout);
    UIElement* item = GetCollectionServices().CreateItem(&list, layout);
    auto* tree = dynamic_cast<UIElement_TreeView*>(&list);
    if (item == nullptr || tree == nullptr) return;
    tree->AppendItem(item);
    item->SetDataIDProperty(kItemEntry, DataID(entry));
    item->SetEnumProperty(kItemKind, m_shape.itemKind);
    const DID icon = FactId(facts, m_shape.iconProperty);
    if (UIElement* iconChild = item->FindDescendant(kIcon); iconChild != nullptr && icon != InvalidDID)
        iconChild->SetImageSource(icon, 4);
    const StringInfo label = FactText(facts, kCommandText);
    if (UIElement* labelChild = item->FindDescendant(kLabel)) ShowElementText(labelChild, label);
    item->SetStringInfoProperty(kItemSortKey, label);
    // An entry that needs no acquiring counts as owned without a look at the set. Only the others
    // are checked against the player's list below.
    owned = !acquiring;
    if (acquiring) {
        item->SetBoolProperty(kNeedsAcquiring, true);
        owned = m_owned.Contains(entry);
    }
    if (owned) {
        item->SetBoolProperty(kOwned, true);
    } else {
        if (UIElement* overlay = item->FindDescendant(kNotOwnedOverlay)) overlay->SetVisible(true);
        // An unowned item shows the overlay and loses flag 0x2. OnEntryAcquired reverses both, so
        // a further mark added here needs its counterpart there.
        item->SetFlags2(0x2, false);
    }
    if (variant) item->SetBoolProperty(kVariant, true);
    if (const DID link = FactId(facts, kLink); link != InvalidDID) item->SetDataIDProperty(kLink, DataID(link));
    for (PropertyID script : {kScriptA, kScriptB}) {
        std::uint32_t value = 0;
        // Zero and 0x100001C0 are not copied. The item then reads as 0 for that script, which the
        // filters and ShowDetails treat as having none.
        if (facts.GetEnum(script, value) && value != 0 && value != 0x100001C0) item->SetEnumProperty(script, value);
    }
}

// Each checked box can only hide items, so boxes from different groups narrow the list together:
// an item must pass all of them and the search text too.
bool CommandCollectionPanel::Hidden(const UIElement* item) const
{
    if (IsChecked(0x10003D6E) && !FlagOf(item, kOwned)) return true;
    if (IsChecked(0x10003D71) && FlagOf(item, kOwned)) return true;
    if (IsChecked(0x10003D73) && FlagOf(item, kNeedsAcquiring)) return true;
    if (IsChecked(0x10003D7F) && !ValidIdOf(item, kLink)) return true;
    // Leaves the entries that need acquiring and are not variants. A plain item fails the first
    // test and a variant fails the second.
    if (IsChecked(0x10003D77) && (!FlagOf(item, kNeedsAcquiring) || FlagOf(item, kVariant))) return true;
    const std::uint32_t a = EnumOf(item, kScriptA), b = EnumOf(item, kScriptB);
    // The three script boxes by example: an item with no first script and a second one of 5 passes
    // this box and 0x10003D7D, but is hidden by 0x10003D7B.
    if (IsChecked(0x10003D79) && a == 0 && b == 0) return true;
    if (IsChecked(0x10003D7B) && (a != 0 || b != 0)) return true;
    if (IsChecked(0x10003D7D) && b == 0) return true;
    const RefWString search = SearchText();
    if (search.Length() > 0) {
        const RefWString key = ItemSortKeyText(item);
        if (!TextMatchesFilter(&search, &key)) return true;
    }
    return false;
}

void CommandCollectionPanel::ShowDetails()
{
    UIElement_TreeView* list = GetList();
    UIElement* item = list != nullptr ? list->GetCurrentItem() : nullptr;
    DataID entry;
    // Without a current item the details shown before stay in place.
    if (item == nullptr || !item->GetDataIDProperty(kItemEntry, entry)) return;
    PropertyCollection facts;
    GetCollectionServices().EntryProperties(entry.did, facts);
    SetChildText(kHeaderText, FactText(facts, kDetailTitle));
    SetChildText(kDetailText, FactText(facts, kCommandText));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Collection panel 0x%08X: entry 0x%08X shown\n", GetElementID(),
                     entry.did);
    if (UIElement* link = FindDescendant(kLinkElement)) {
        // The link is offered only for an entry that is not owned and has a valid target.
        const bool hide = FlagOf(item, kOwned) || !ValidIdOf(item, kLink);
        link->SetVisible(!hide);
        DataID target;
        if (!hide && item->GetDataIDProperty(kLink, target)) GetCollectionServices().ApplyStatTreeLink(link, target.did);
    }
    // The entry's preview script; the second one plays in the alternate view.
    std::uint32_t script = 0;
    item->GetEnumProperty(kScriptA, script);
    bool useAlternate = false;
    // The second script is tried only when the first is absent. An item with both plays the first
    // in the normal view; one with neither keeps the normal view and plays nothing.
    if (script == 0) {
        item->GetEnumProperty(kScriptB, script);
        useAlternate = script != 0;
    }
    UIElement* normal = FindDescendant(kNormalView);
    UIElement* alternate = FindDescendant(kAlternateView);
    UIElement* view = useAlternate ? alternate : normal;
    if (normal != nullptr) normal->SetVisible(!useAlternate);
    if (alternate != nullptr) alternate->SetVisible(useAlternate);
    // Stands ahead of the early returns below, so that the last entry's script stops even when the
    // new entry has no script or no view. Only one running script is remembered, so it must also
    // stop before another starts.
    StopPreviewScript();
    if (view == nullptr) return;
    ResetViewParameter(view);
    if (!useAlternate) {
        std::uint32_t role = 0;
        PropertyValue value;
        // A missing role, a value that is no enumeration and a role of 0 all fall back to the
        // default. Only the normal view is given a role here.
        if (!facts.Get(kEntryRole, value) || !value.GetEnum(role) || role == 0) role = kDefaultRole;
        ModelOf(view)->SetEnumProperty(kModelRole, role);
    }
    if (script == 0) return;
    const InstanceID shown = GetCollectionServices().ModelEntity(view);
    if (shown == kInvalidEntityInstanceID) return;
    GetCollectionServices().RunPreviewScript(shown, script);
    // Noted only after a script has been started, so a view without a previewed entity leaves
    // nothing to stop later.
    m_previewScriptEntity = shown;
}

void CommandCollectionPanel::StopPreviewScript()
{
    if (m_previewScriptEntity == kInvalidEntityInstanceID) return;
    GetCollectionServices().StopPreviewScript(m_previewScriptEntity);
    // Clearing the id makes a second call do nothing, so callers need not know whether a script is
    // running.
    m_previewScriptEntity = kInvalidEntityInstanceID;
}

void CommandCollectionPanel::PopulateEnd()
{
    // Must come before the player is shown again, because ShowPlayerAppearance drops the preview
    // on which the script was started.
    StopPreviewScript();
    CollectionServices& services = GetCollectionServices();
    UIElement* normal = FindDescendant(kNormalView);
    UIElement* alternate = FindDescendant(kAlternateView);
    // Without a local player the views keep what they show.
    if (services.ShowPlayerAppearance(normal)) {
        ModelOf(normal)->SetEnumProperty(kModelRole, kPlayerRole);
        services.MarkPreviewEntity(services.ModelEntity(normal), false);
    }
    if (services.ShowPlayerAppearance(alternate)) services.MarkPreviewEntity(services.ModelEntity(alternate), true);
    // A fresh fill starts in the normal view, whichever view the last entry used.
    if (normal != nullptr) normal->SetVisible(true);
    if (alternate != nullptr) alternate->SetVisible(false);
}

// Takes the command text from the facts and not from the item. A text of dance goes out as /dance.
void CommandCollectionPanel::ActivateEntry(DID, const PropertyCollection& facts)
{
    RefWString text;
    FactText(facts, kCommandText).GetText(text, false);
    // The entry's text is the argument of the slash form, never a format of its own.
    RefWString line(u"/");
    line.AppendString(text);
    GetCollectionServices().SendChatLine(line);
}

// The panel's listener answers an entry acquired, but nothing says which notice brings it, so the
// subscription is left unmade and nothing in the client calls this yet; the owned marks are read
// afresh from the player's list (0x10000051) each time the panel is filled, and go stale only
// between fills. What was looked through: the class table gives this class its own id and no
// notice. The family the scripted panel hears its owned set from (ECM_Game13, 0x10000172) has
// eight notices of a single int: 0x1000019B, 0x100003AC, 0x1000019A, 0x1000013C and 0x100001E4
// are the shortcut slot's and the keyed text's notices from the player, 0x100000E9 is a global
// one the mode text hears, and 0x1000013A and 0x100000B4 have no named listener (the tree gives
// them to the dual slot panel). None is named for this panel, and an int that turned out to be
// another's would mark entries owned that are not. Notice 0x10000051 is no candidate either: it
// shares the owned list's id but carries a float.
void CommandCollectionPanel::OnEntryAcquired(DID entry)
{
    UIElement_TreeView* list = GetList();
    // A missing list ends the loop at once, and the search stops at the first item that carries
    // the entry.
    for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
        UIElement* item = list->GetItem(i);
        DataID id;
        if (item == nullptr || !item->GetDataIDProperty(kItemEntry, id) || id.did != entry) continue;
        // Reverses what FillItem did for an unowned item, so the list need not be filled again.
        item->SetBoolProperty(kOwned, true);
        if (UIElement* overlay = item->FindDescendant(kNotOwnedOverlay)) overlay->SetVisible(false);
        item->SetFlags2(0x2, true);
        ++m_ownedCount;
        ShowCount();
        // The item's ownership has changed, so a checked ownership box may now decide differently
        // about it.
        InstallFilter();
        return;
    }
}

// -------------------------------------------------------------------------------------- scripted

ScriptedCollectionPanel::ScriptedCollectionPanel(LayoutDesc* layout, const ElementDesc& desc)
    : CollectionPanel(layout, desc, ScriptedShape())
{
}

ScriptedCollectionPanel::~ScriptedCollectionPanel()
{
    // Ends the notice subscriptions made below, so that no notice is delivered to a destroyed
    // panel.
    DetachAll();
}

void ScriptedCollectionPanel::UpdateChildren()
{
    CollectionPanel::UpdateChildren();
    // Laid out again on every layout change: the login listener is subscribed once.
    if (m_heardLogin) return;
    m_heardLogin = true;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Login may be over before the panel exists, so the handler is also called directly. Without a
    // player it returns, and the notice does the work later.
    RecvNotice_LoginFinished();
}

// Listens to this one player entity as the source, for its owned set and for notice 0x1F, whose
// handler ends both subscriptions.
void ScriptedCollectionPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_10000172, this);
}

// Both subscriptions were made on this source together and are dropped together. The next finished
// login subscribes to the player present then.
void ScriptedCollectionPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game13::UnsubscribeFromSource(source, ECM_Game13::kId_10000172, this);
}

void ScriptedCollectionPanel::RecvNotice_10000172(Entity*, std::uint32_t mode, NoticeObjectList* records)
{
    std::vector<std::pair<std::uint32_t, DID>> owned;
    // The notice's list is in fact a buffer of ScriptRecord455, hence the cast. A null list gives
    // no pairs, which in mode 1 empties the owned set.
    if (const auto* list = reinterpret_cast<const Buffer<ScriptRecord455>*>(records))
        for (const ScriptRecord455& record : *list) owned.emplace_back(record.word, record.dataId1);
    OnOwnedSet(mode, owned);
}

// Unlike the command panel, it uses one layout for all entries, and ownership rests solely on the
// set delivered by notice.
void ScriptedCollectionPanel::FillItem(UIElement& list, DID entry, const PropertyCollection& facts, bool& owned)
{
    UIElement* item = GetCollectionServices().CreateItem(&list, kAcquiredItemLayout);
    auto* tree = dynamic_cast<UIElement_TreeView*>(&list);
    if (item == nullptr || tree == nullptr) return;
    tree->AppendItem(item);
    item->SetDataIDProperty(kItemEntry, DataID(entry));
    item->SetEnumProperty(kItemKind, m_shape.itemKind);
    // The name is kept on the item beside the label because the search matches either of them.
    item->SetStringInfoProperty(kName, FactText(facts, kName));
    const DID icon = FactId(facts, kIconData);
    if (UIElement* iconChild = item->FindDescendant(kIcon); iconChild != nullptr && icon != InvalidDID)
        iconChild->SetImageSource(icon, 4);
    const StringInfo label = FactText(facts, m_shape.labelProperty);
    if (UIElement* labelChild = item->FindDescendant(kLabel)) ShowElementText(labelChild, label);
    item->SetStringInfoProperty(kItemSortKey, label);
    owned = m_ownedIds.Contains(entry);
    if (owned) {
        item->SetBoolProperty(kOwned, true);
    } else {
        if (UIElement* overlay = item->FindDescendant(kNotOwnedOverlay)) overlay->SetVisible(true);
        item->SetFlags2(0x2, false);
    }
    if (const DID link = FactId(facts, kLink); link != InvalidDID) item->SetDataIDProperty(kLink, DataID(link));
}

bool ScriptedCollectionPanel::Hidden(const UIElement* item) const
{
    // An item that does not sit below a scripted panel is hidden before any box is looked at.
    if (FindScriptedCollectionPanel(item) == nullptr) return true;
    if (IsChecked(0x1000405C)) {
        if (!FlagOf(item, kOwned)) return true;
    } else if (IsChecked(0x1000405E) && FlagOf(item, kOwned)) {
        return true;
    }
    if (IsChecked(0x10004062)) {
        if (!ValidIdOf(item, kLink)) return true;
    } else if (IsChecked(0x10004064) && ValidIdOf(item, kLink)) {
        return true;
    }
    const RefWString search = SearchText();
    if (search.Length() > 0) {
        const RefWString key = ItemSortKeyText(item);
        StringInfo name;
        RefWString nameText;
        if (item->GetStringInfoProperty(kName, name)) name.GetText(nameText, false);
        // Hidden only if neither text matches. An item found by its name stays even when its label
        // does not contain the search.
        return !TextMatchesFilter(&search, &key) && !TextMatchesFilter(&search, &nameText);
    }
    return false;
}

void ScriptedCollectionPanel::ShowDetails()
{
    UIElement_TreeView* list = GetList();
    UIElement* item = list != nullptr ? list->GetCurrentItem() : nullptr;
    DataID entry;
    // An invalid entry id also ends here, and the details keep what they showed.
    if (item == nullptr || !item->GetDataIDProperty(kItemEntry, entry) || !entry.IsValid()) return;
    PropertyCollection facts;
    GetCollectionServices().EntryProperties(entry.did, facts);
    SetChildText(kHeaderText, FactText(facts, kName));
    SetChildText(kDetailText, FactText(facts, 0x10000B83));
    if (UIElement* link = FindDescendant(kLinkElement)) {
        const bool hide = FlagOf(item, kOwned) || !ValidIdOf(item, kLink);
        link->SetVisible(!hide);
        DataID target;
        if (!hide && item->GetDataIDProperty(kLink, target)) GetCollectionServices().ApplyStatTreeLink(link, target.did);
    }
    if (UIElement* view = FindDescendant(0x10004054)) {
        const DID model = FactId(facts, 0x10006099);
        // An entry without a model hides the view, yet ShowModel below is still called, with the
        // invalid id.
        view->SetVisible(model != InvalidDID);
        std::uint32_t kind = 0;
        // An absent kind and a kind of 0 are both replaced by 0x1000001E.
        if (!facts.GetEnum(0x100060E1, kind) || kind == 0) kind = 0x1000001E;
        GetEntryViewServices().ShowModel(view, model, kind);
    }
}

void ScriptedCollectionPanel::ActivateEntry(DID entry, const PropertyCollection&)
{
    GetCollectionServices().RunEntryScript(entry);
}

void ScriptedCollectionPanel::OnOwnedSet(std::uint32_t mode, const std::vector<std::pair<std::uint32_t, DID>>& records)
{
    // Only mode 1 is taken as a full set; other modes change nothing.
    if (mode != 1) return;
    // The records replace the old set and are not added to it, so an id missing from the new
    // records is no longer owned. Records of another kind are skipped.
    m_ownedIds.Clear();
    for (const auto& [kind, id] : records)
        if (kind == kOwnedRecordKind) m_ownedIds.InsertKey(id);
    UIElement_TreeView* list = GetList();
    // Only a visible list is rebuilt at once. Otherwise the new set simply waits in m_ownedIds for
    // the next fill, where FillItem reads it.
    if (list != nullptr && list->IsVisibleOnScreen()) {
        list->ClearItems();
        Populate();
        InstallFilter();
    }
}
