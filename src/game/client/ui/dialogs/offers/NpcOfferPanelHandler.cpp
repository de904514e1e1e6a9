// The NPC offer panel as a handler: its elements, notices, modes, lists, builders, status and
// acquisition. The rules it applies live in NpcOfferPanel.cpp.
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"
#include "game/client/ui/items/panels/ScriptRecordText.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {

// Answers for NpcOfferScripts::Get while no replacement has been installed through Set, so callers
// can use the returned reference without a null test.
NpcOfferScripts g_defaultOfferPanelScripts;
NpcOfferScripts* g_offerPanelScripts = nullptr;

// Program-wide: read by the category filter and the record filter.
bool g_filterFlag = false;
// Written by OpenForNpc for each NPC and read by the record filter. The tree filters capture
// nothing, so the cap has to be reachable from here. 0 stands for an NPC that is missing or has no
// readable cap.
std::int32_t g_capValue = 0;

// The first three are compared with a message's type. The two activate codes below are compared
// with param1 of a kMouse message: one acts on the current selection, the other selects the
// clicked entry first.
constexpr std::uint32_t kCommand = 53, kSelectionChanged = 60, kMouse = 50;
constexpr std::uint32_t kActivateCode = 51, kSelectActivateCode = 76;
constexpr std::uint32_t kItemMap = 10, kItemKey = 0x100000F6;
constexpr PropertyID kPanelItemProperty = 0x10002C4F, kCategoryItemProperty = 0x10003792;
constexpr std::uint32_t kGroupEnumeration = 0x1000004E, kCategoryEnumeration = 0x100000BB;
constexpr std::uint32_t kTopToken = 0x09639619, kAlternateTopToken = 0x0ECC0729;
constexpr PropertyID kOptionProperty = 0x100016AF;
// OnPlayerReady adds one listener for each of these on the player, and OnPropertyChanged sorts out
// what changed. The properties that depend on the offers are added separately by WatchProperty.
constexpr std::array<PropertyID, 6> kPlayerProperties = {0x10001011, 0x10000578, 0x100016AF,
                                                         0x1D6,      0x10004A69, 0x1000497B};

// Copies the records in buffer order, so the result outlives the local buffer that each script
// wrapper fills.
std::vector<OfferRecord> ToVector(const Buffer<ScriptRecord379>& buffer)
{
    std::vector<OfferRecord> out;
    out.reserve(buffer.Count());
    for (std::uint32_t i = 0; i < buffer.Count(); ++i) out.push_back(buffer[i]);
    return out;
}

// False covers three cases: no local player yet, a property the player doesn't have, and a value
// that isn't an integer. Builders use this to refuse an entry while the balance can't be read.
bool PlayerInt(PropertyID id, std::int32_t& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    if (player == nullptr || !EntityProperties::Inq(player, id, value)) return false;
    return value.GetInt(out);
}

// Returns the fallback itself on failure, so the result doesn't depend on what a failed read left
// in the local value.
std::int32_t PlayerIntOr(PropertyID id, std::int32_t fallback)
{
    std::int32_t value = fallback;
    return PlayerInt(id, value) ? value : fallback;
}

// The return value says whether the property could be read, not what it holds. Callers start their
// bool at false and test both, as in "EntityBool(...) && hidden". A null entity is allowed and
// gives false.
bool EntityBool(WorldEntity* entity, PropertyID id, bool& out)
{
    PropertyValue value;
    return entity != nullptr && EntityProperties::Inq(entity, id, value) && value.GetBool(out);
}

// The flag comes from the player's instance id and not from a property. It decides which second
// cost display survives, whether the fourth tab is used and where the second balance is read from.
bool PlayerFlag0()
{
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    return InstanceIDHasFlag0(player);
}

// Works in two steps: the key and map give an object, then the property is read from that object.
// Failure in either step gives 0, which OpenForNpc takes as "no item".
std::uint32_t MappedItemProperty(PropertyID id)
{
    DID object = InvalidDID;
    LookupMappedDID(object, kItemKey, kItemMap);
    std::uint32_t value = 0;
    if (object == InvalidDID || !InqDBPropertyUInt(object, id, value)) return 0;
    return value;
}

// Gives 0 for a null entry and for an element without a kId property, such as a header built by
// BuildHeader.
std::uint32_t EntryId(const UIElement* entry)
{
    DataID id;
    if (entry == nullptr || !entry->GetDataIDProperty(NpcOfferPanel::kId, id)) return 0;
    return id.did;
}

// The cached element pointers stay null when the layout has no such element, so visibility changes
// go through this null test.
void SetVisible(UIElement* element, bool shown)
{
    if (element != nullptr) element->SetVisible(shown);
}

// A cost below 1 gives an empty text, so a free offer shows no number at all; a cost of 5 gives
// the cost line with 5 as its variable.
StringInfo CostText(std::int32_t cost)
{
    StringInfo text;
    if (cost < 1) return text;
    text.SetTokenAndTable(NpcOfferPanel::kCostToken, NpcOfferPanel::kTextTable);
    text.SetIntVariable(NpcOfferPanel::kCostVariable, cost);
    return text;
}

} // namespace

// --- The scripts ------------------------------------------------------------------------------

std::vector<OfferRecord> NpcOfferScripts::MainRecords()
{
    Buffer<ScriptRecord379> records;
    InvokeScript_0185_000B(records);
    return ToVector(records);
}

std::vector<OfferRecord> NpcOfferScripts::ThirdRecords()
{
    Buffer<ScriptRecord379> records;
    InvokeScript_0185_000D(records);
    return ToVector(records);
}

// These records share the third list with ThirdRecords, but their entries must be built with
// m_buildWatched set, so the two sets are kept apart until insertion.
std::vector<OfferRecord> NpcOfferScripts::WatchedThirdRecords()
{
    Buffer<ScriptRecord379> records;
    InvokeScript_0185_000E(records);
    return ToVector(records);
}

std::vector<OfferRecord> NpcOfferScripts::FourthRecords()
{
    Buffer<ScriptRecord379> records;
    InvokeScript_0185_000F(records);
    return ToVector(records);
}

// The context is the value OpenForNpc read from the NPC, so the same call gives different records
// for different NPCs.
std::vector<OfferRecord> NpcOfferScripts::CategoryRecords(std::uint32_t context)
{
    Buffer<ScriptRecord379> records;
    InvokeScript_0185_00B5(static_cast<std::int32_t>(context), records);
    return ToVector(records);
}

bool NpcOfferScripts::FourthRecord(std::uint32_t id, OfferRecord& out)
{
    return InvokeScript_0185_008A(static_cast<std::int32_t>(id), out);
}

bool NpcOfferScripts::WatchedThirdRecord(std::uint32_t id, OfferRecord& out)
{
    return InvokeScript_0185_008B(static_cast<std::int32_t>(id), out);
}

// UpdateCategoryEntry reads a false result as "no longer offered" and takes the entry out of its
// list.
bool NpcOfferScripts::CategoryRecord(std::uint32_t id, OfferRecord& out)
{
    return InvokeScript_0185_00AB(static_cast<std::int32_t>(id), out);
}

// Writes the property only when the script ran to its end, so on false the caller's value is
// untouched.
bool NpcOfferScripts::WatchedProperty(std::uint32_t id, PropertyID& out)
{
    std::int32_t property = 0;
    if (InvokeScript_0125_0022(static_cast<std::int32_t>(id), property) != RunStatus::Finished) return false;
    out = static_cast<PropertyID>(property);
    return true;
}

// The run status is not passed on. UpdateThirdListEntry therefore starts both numbers at 0: if the
// script writes nothing, 0 < 0 is false and the entry is not added again.
void NpcOfferScripts::EntryCount(std::uint32_t id, std::int32_t& count, std::int32_t& limit)
{
    InvokeScript_0125_0023(static_cast<std::int32_t>(id), count, limit);
}

// The reverse of WatchedProperty: given a property that has just changed on the player, it finds
// the entry to update.
bool NpcOfferScripts::EntryDependingOn(WorldEntity* player, PropertyID id, std::uint32_t& out)
{
    std::int32_t entry = 0;
    if (InvokeEntityScript_0125_000A(player, static_cast<std::int32_t>(id), entry) != RunStatus::Finished) return false;
    out = static_cast<std::uint32_t>(entry);
    return true;
}

// Used in two ways: the category filter only asks whether it is nonzero, while BuildCategoryEntry
// adds 1 to get the count the next step needs.
std::uint32_t NpcOfferScripts::UnlockedLevel(std::uint32_t id)
{
    return InvokeScript_0125_000B(static_cast<std::int32_t>(id));
}

bool NpcOfferScripts::ThirdListWatched(std::uint32_t id)
{
    // The block's first word of its first group tells the watched records apart.
    GameInfoBlock block;
    InvokeScript_0125_0006(static_cast<std::int32_t>(id), 0, 0, 0, block);
    return block.words1[0] != 0;
}

bool NpcOfferScripts::MainPrerequisite(std::uint32_t id)
{
    return InvokeScript_0185_008D(static_cast<std::int32_t>(id));
}

bool NpcOfferScripts::ThirdPrerequisite(std::uint32_t id)
{
    return InvokeScript_0185_00A0(static_cast<std::int32_t>(id));
}

// Both parts are needed: a script that did not finish counts as "not shown", whatever the flag
// holds.
bool NpcOfferScripts::SecondTabShown()
{
    bool shown = false;
    return InvokeScript_08E0_0008(shown) == RunStatus::Finished && shown;
}

bool NpcOfferScripts::MarksSlot(std::uint32_t id)
{
    return ShortcutSlotAdjusts(id);
}

bool NpcOfferScripts::CategoryLocked(std::uint32_t item)
{
    return InvokeScript_0125_003B(static_cast<std::int32_t>(item));
}

std::int32_t NpcOfferScripts::ItemCount(std::uint32_t item)
{
    return static_cast<std::int32_t>(InvokeScript_092E_0007(static_cast<std::int32_t>(item)));
}

bool NpcOfferScripts::LinkShown()
{
    return InvokeScript_09E7_000C();
}

// Takes no record id: the count, reason and link are the same question for every category entry,
// and each entry compares the count with its own limit.
std::int32_t NpcOfferScripts::CategoryCount(std::int32_t& reason, std::int32_t& link)
{
    return static_cast<std::int32_t>(InvokeScript_09D3_0016(reason, link));
}

bool NpcOfferScripts::ReasonText(std::uint32_t reason, StringInfo& out)
{
    return InvokeScript_010C_000F(static_cast<std::int32_t>(reason), out);
}

void NpcOfferScripts::ReportReason(std::uint32_t reason)
{
    InvokeScript_010C_0001(static_cast<std::int32_t>(reason));
}

// The script number comes from AcquisitionScript, which works from the list's number. A number
// other than these three starts nothing and returns false.
bool NpcOfferScripts::Acquire(std::uint32_t script, InstanceID npc, std::uint32_t id)
{
    const auto record = static_cast<std::int32_t>(id);
    if (script == NpcOfferPanel::kAcquireMain) return InvokeScript_0185_000C(npc, record);
    if (script == NpcOfferPanel::kAcquireThird) return InvokeScript_0185_0010(npc, record);
    if (script == NpcOfferPanel::kAcquireCategory) return InvokeScript_0185_00AC(npc, record);
    return false;
}

void NpcOfferScripts::SetOption(WorldEntity* player, const PropertyValue& value)
{
    InvokeEntityScript_0176_000C(player, value);
}

NpcOfferScripts& NpcOfferScripts::Get()
{
    return g_offerPanelScripts != nullptr ? *g_offerPanelScripts : g_defaultOfferPanelScripts;
}

// Null brings the default scripts back. The pointer is only stored, not owned, so the object must
// stay alive until another call replaces it.
void NpcOfferScripts::Set(NpcOfferScripts* scripts)
{
    g_offerPanelScripts = scripts;
}

bool NpcOfferPanel::GetFilterFlag()
{
    return g_filterFlag;
}

std::int32_t NpcOfferPanel::GetCapValue()
{
    return g_capValue;
}

// --- Construction ------------------------------------------------------------------------------

NpcOfferPanel::NpcOfferPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // A missing root is tolerated: Find then returns null, the lists and elements stay null, and
    // the rest of the constructor still runs.
    m_root = QueryHost(kLayoutKey, kRoot);
    if (m_root != nullptr) {
        for (std::size_t i = 0; i < kLists.size(); ++i) {
            // A missing list or tab leaves null in its place instead of closing the gap, because
            // tab i belongs to list i throughout the class.
            m_lists[i] = dynamic_cast<UIElement_TreeView*>(Find(kLists[i], UIElement_TreeView::kClassNumber));
            m_tabs[i] = Find(kTabs[i], 9);
        }
        m_acquire = Find(kAcquire, 9);
        m_option = Find(kOption, 9);
        m_filterBox = Find(kFilterBox, 9);
        m_display = Find(kDisplay);
        m_categoryElement = Find(kCategoryElement);
        m_link = Find(kLinkElement, 0x10000187);
        // This only ticks the box. The filters read g_filterFlag, which follows the box when
        // ReadFilterToggle runs.
        if (m_filterBox != nullptr) m_filterBox->SetState(kTicked);
        // The lists from index 4 on are the category lists. The map leads from a record's category
        // value to its tree, so the first entry of kListCategories goes to m_lists[4]. A list the
        // layout lacks gets no mapping, and records of that category are skipped.
        for (std::size_t i = 0; i < kListCategories.size(); ++i)
            if (m_lists[4 + i] != nullptr) m_categoryLists[kListCategories[i]] = m_lists[4 + i];
        m_current = m_lists[0];
    }
    const auto header = [this](std::uint32_t group) { return BuildGroupHeader(group); };
    // The first two lists are given the same main records; the last argument of each picks its
    // share, kind 0 here and kind 1 for the second list.
    m_recordLists[0] = std::make_unique<OfferList>(
        m_lists[0], [this](const OfferRecord& r) { return BuildRecordEntry(r, false); }, header,
        [](const OfferRecord& r) { return offer::Kind(r) == 0; });
    // The first list keeps its group headers by requirement kind, under that kind's top header.
    m_recordLists[0]->SetHeaderPlacement(
        [this](const OfferRecord& r) { return GetTopHeader(offer::AlternateRequirement(r)); },
        [](const OfferRecord& r) {
            // The requirement kind goes into the upper 32 bits and the group into the lower ones.
            // Group 7 gives 0x7 for the plain kind and 0x100000007 for the alternate one, so the
            // same group can have a header under both top headers.
            return (std::uint64_t{offer::AlternateRequirement(r) ? 1u : 0u} << 32) | offer::Group(r);
        });
    m_recordLists[1] = std::make_unique<OfferList>(
        m_lists[1], [this](const OfferRecord& r) { return BuildRecordEntry(r, true); }, header,
        [](const OfferRecord& r) { return offer::Kind(r) == 1; });
    // The lambda reads m_buildWatched when an entry is built, not now. Whoever inserts a watched
    // record must set the flag before Insert and clear it afterwards.
    m_recordLists[2] = std::make_unique<OfferList>(
        m_lists[2], [this](const OfferRecord& r) { return BuildThirdListEntry(r, m_buildWatched, false); }, header);
    m_recordLists[3] = std::make_unique<OfferList>(
        m_lists[3], [this](const OfferRecord& r) { return BuildThirdListEntry(r, false, true); }, header);
    SetState(false);
    // These four subscriptions are made once, for as long as the panel exists, because they must
    // arrive while it is closed too; kId_10000146 is what opens it. The ones needed only while
    // open are made in OpenForNpc.
    ECM_Game18::Subscribe(ECM_Game18::kId_10000146, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_10000442, this);
    m_secondBalance = 0;
    UpdateStatus();
    // The in-game root may be made after the login finished: a player already there is a login
    // no notice will announce again.
    if (GetLocalPlayerEntity() != nullptr) OnPlayerReady();
    std::uint32_t lists = 0, tabs = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        lists += m_lists[i] != nullptr ? 1 : 0;
        tabs += m_tabs[i] != nullptr ? 1 : 0;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NPC offer panel: built, %s, %u lists, %u tabs\n",
                     m_root != nullptr ? "root found" : "no root", lists, tabs);
}

NpcOfferPanel::~NpcOfferPanel()
{
    // Runs first so that the range check is cancelled and the notices of an open panel are dropped
    // while the members are still there.
    Close();
    if (m_root != nullptr) NotifyHost(m_root);
    m_npc = kInvalidEntityInstanceID;
    // The listener may sit on entities other than the player (the NPC's records): every entity
    // lets it go.
    StopListeningToAllEntities(this);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    // ApplyFilters may have left a request waiting; without this the manager would call
    // OnUpdateRequest on a destroyed panel.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
}

// The root itself can be the match, which a search of its descendants alone would miss. Class
// number 0 accepts an element of whatever class; another number returns what IsA gives, so an
// element of the wrong class comes back as null.
UIElement* NpcOfferPanel::Find(UIElementID id, std::uint32_t classNumber) const
{
    if (m_root == nullptr) return nullptr;
    UIElement* element = m_root->GetElementID() == id ? m_root : m_root->FindDescendant(id);
    if (element == nullptr || classNumber == 0) return element;
    return element->IsA(classNumber);
}

void NpcOfferPanel::Show(UIElementID id, bool shown) const
{
    SetVisible(Find(id), shown);
}

// Counts from 1 and keeps 0 for "none of the lists": m_lists[2] gives 3. AcquisitionScript is
// called with this number, so it must not be mixed up with the array index.
std::uint32_t NpcOfferPanel::ListNumber(const UIElement_TreeView* list) const
{
    if (list == nullptr) return 0;
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i] == list) return static_cast<std::uint32_t>(i + 1);
    return 0;
}

UIElement* NpcOfferPanel::FindCategoryEntry(std::uint32_t id) const
{
    const auto it = m_categoryEntries.find(id);
    return it != m_categoryEntries.end() ? it->second : nullptr;
}

// Does nothing for a null list or the one already current, so clicking the open tab again keeps
// its scroll position. The status is refreshed because it depends on the current list's selection.
void NpcOfferPanel::MakeCurrent(UIElement_TreeView* list)
{
    if (list == nullptr || list == m_current) return;
    m_current = list;
    m_current->ScrollToRow(0);
    UpdateStatus();
}

// --- Messages and state ------------------------------------------------------------------------

int NpcOfferPanel::HandleMessage(UIMessage& message)
{
    UIElement* element = message.target;
    // A selection change in one of the panel's own lists ends here with 2; one from another
    // element goes on to the base handler.
    if (message.type == kSelectionChanged && element != nullptr) {
        for (UIElement_TreeView* list : m_lists)
            if (list != nullptr && element == list) {
                UpdateStatus();
                return 2;
            }
        return UIMessageHandler::HandleMessage(message);
    }
    // Buttons are told apart by element id, tabs by pointer. Unlike the selection and activation
    // cases, a command is always passed on to the base handler as well, even after it was acted
    // on.
    if (message.type == kCommand) {
        const UIElementID id = message.targetId;
        if (id == kClose) Close();
        else if (id == kAcquire) AcquireSelected();
        else if ((id == kOpenAll || id == kCloseAll) && m_current != nullptr) m_current->ExpandAll(id == kOpenAll);
        else if (id == kOption) ToggleOfferOption();
        else if (id == kFilterBox) {
            // The toggle must be read before the filters run, because the category filter looks at
            // g_filterFlag and not at the box.
            ReadFilterToggle();
            ApplyFilters();
        }
        // Tab i makes list i current, and a missing list is ignored by MakeCurrent.
        if (element != nullptr)
            for (std::size_t i = 0; i < m_tabs.size(); ++i)
                if (m_tabs[i] != nullptr && element == m_tabs[i]) MakeCurrent(m_lists[i]);
        return UIMessageHandler::HandleMessage(message);
    }
    // Both codes end in AcquireSelected. kSelectActivateCode first makes the clicked entry its
    // list's current item; kActivateCode uses the selection that is already there.
    if (message.type == kMouse && element != nullptr &&
        (message.param1 == kActivateCode || message.param1 == kSelectActivateCode)) {
        UIElement* entry = nullptr;
        UIElementID kind = 0;
        // The click may land on a child of an entry, so each candidate id is searched from the
        // target up through its parents. The first id in this order that has a match decides the
        // kind, even if another candidate lies nearer to the target.
        for (UIElementID candidate : {kRecordEntry, kThirdEntry, kSecondEntry}) {
            for (UIElement* at = element; at != nullptr; at = at->GetParent())
                if (at->GetElementID() == candidate) {
                    entry = at;
                    break;
                }
            if (entry != nullptr) {
                kind = candidate;
                break;
            }
        }
        if (entry == nullptr) return UIMessageHandler::HandleMessage(message);
        if (message.param1 == kSelectActivateCode) {
            UIElement_TreeView* list = nullptr;
            if (kind == kRecordEntry) list = m_lists[0];
            else if (kind == kSecondEntry) list = m_lists[1];
            else {
                bool fourth = false;
                // Entries of the third, fourth and category lists share one layout id, so the id
                // can't name the list. Fourth-list entries carry the kFourthList property from
                // BuildThirdListEntry; for the others each remaining list is asked whether it
                // contains the entry.
                if (entry->GetBoolProperty(kFourthList, fourth) && fourth) list = m_lists[3];
                else
                    for (std::size_t i : {2u, 4u, 5u, 6u, 7u})
                        if (m_lists[i] != nullptr && m_lists[i]->ContainsItem(entry)) {
                            list = m_lists[i];
                            break;
                        }
            }
            if (list != nullptr) list->SetCurrentItem(entry, false);
        }
        AcquireSelected();
        return 2;
    }
    return UIMessageHandler::HandleMessage(message);
}

// The state is compared before and after the base call, and the notice goes out only on a real
// change. Close can therefore run on a hidden panel without announcing anything.
void NpcOfferPanel::SetState(bool active)
{
    const bool was = IsShown();
    UIMessageHandler::SetState(active);
    if (m_root != nullptr) m_root->SetVisible(IsShown());
    if (was != IsShown()) ECM_Game82::SendNotice_100000E7(IsShown());
}

// The second half of ApplyFilters: the status and the category tabs are worked out here, after the
// lists were laid out under their new filters. The request is removed at the end, so one request
// leads to one pass until ApplyFilters asks again.
void NpcOfferPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kUpdateKind) return;
    UpdateStatus();
    UpdateCategoryTabs();
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
}

// --- Opening and closing -----------------------------------------------------------------------

void NpcOfferPanel::OpenForNpc(InstanceID npc)
{
    m_npc = npc;
    // The entity may be null. The panel then opens in record mode with a cap of 0, since both the
    // cap and the category context are read from it.
    WorldEntity* entity = GetLiveEntityByInstanceID(npc);
    PropertyValue cap;
    std::int32_t capValue = 0;
    // The conditional covers the whole chain of tests, so a missing entity, a missing property and
    // a value that isn't an integer all give 0. It has to be set before ApplyFilters runs below.
    g_capValue = entity != nullptr && EntityProperties::Inq(entity, kNpcCap, cap) && cap.GetInt(capValue) ? capValue : 0;
    Show(kShownOnOpen, true);
    Show(kHiddenOnOpen, false);
    m_categoryContext = 0;
    std::uint32_t context = 0;
    // A context of 0 counts as none, so only an NPC with a nonzero one puts the panel in category
    // mode.
    if (entity != nullptr && EntityProperties::InqUInt(entity, kNpcCategoryContext, context) && context != 0) {
        m_categoryContext = context;
        m_categoryMode = true;
        RebuildCategoryLists();
        bool ticked = false;
        // The box changes only if the NPC carries a default; otherwise it keeps the state it had.
        // ReadFilterToggle follows in both cases, so the flag matches the box before the filters
        // run.
        if (m_filterBox != nullptr && EntityBool(entity, kNpcFilterDefault, ticked))
            m_filterBox->SetState(ticked ? kTicked : kUnticked);
        ReadFilterToggle();
        const std::uint32_t item = MappedItemProperty(kCategoryItemProperty);
        bool hidden = false;
        const bool npcHides = EntityBool(entity, kNpcCategoryHidden, hidden) && hidden;
        // True takes three things together: a known item, a false answer from CategoryLocked and
        // an NPC that does not set kNpcCategoryHidden. It then swaps the two elements set at the
        // start of the opening, so kHiddenOnOpen shows in place of kShownOnOpen.
        const bool locked = item != 0 && !NpcOfferScripts::Get().CategoryLocked(item) && !npcHides;
        Show(kShownOnOpen, !locked);
        Show(kHiddenOnOpen, locked);
        if (locked) Show(kHiddenOnOpenChild, true);
    } else {
        m_categoryMode = false;
    }
    // Without a player the panel is not shown, and the notices and range check below are not set
    // up.
    if (GetLocalPlayerEntity() == nullptr) return;
    // From here on one value separates the modes: the elements of record mode follow it and those
    // of category mode follow its opposite.
    const bool record = !m_categoryMode;
    SetVisible(m_option, record);
    SetVisible(m_filterBox, !record);
    Show(kRecordOnly, record);
    Show(kCategoryOnly, !record);
    SetVisible(m_display, record);
    // Only touched for players with the flag. OnPlayerReady hides this tab for the others, and
    // setting it without the test would bring it back for them in record mode.
    if (m_tabs[3] != nullptr && PlayerFlag0()) m_tabs[3]->SetVisible(record);
    SetVisible(m_tabs[2], record);
    SetVisible(m_tabs[0], record);
    SetVisible(m_tabs[1], record && NpcOfferScripts::Get().SecondTabShown());
    SetVisible(m_categoryElement, !record);
    for (std::size_t i = 4; i < 8; ++i) SetVisible(m_tabs[i], !record);
    // The tab group names its current tab; a missing or hidden one falls back to the mode's first.
    auto* group = dynamic_cast<UIElement_TabControl*>(Find(kTabGroup, 8));
    UIElement* currentTab = group != nullptr && group->GetCurrentButton() != 0 ? Find(group->GetCurrentButton()) : nullptr;
    if (currentTab == nullptr || !currentTab->IsVisibleOnScreen()) {
        // Index 4 is the first category list, index 0 the first record list. The tab group and
        // m_current are separate, so both have to be moved.
        const std::size_t first = m_categoryMode ? 4 : 0;
        if (group != nullptr) group->SelectTabByButton(kTabs[first]);
        MakeCurrent(m_lists[first]);
    }
    // Held only while the panel is open; Close gives up the same three. A new opening through
    // RecvNotice_10000146 closes the panel first, so they are not taken twice.
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    // Must come before ApplyFilters, which returns at once while the panel is not shown.
    SetState(true);
    ApplyFilters();
    if (m_root != nullptr)
        if (UIElementManager* manager = GetUIElementManager()) manager->ActivateElement(m_root);
    // Walking away from the NPC closes the panel: the proximity reports come as notice 0x100001A0.
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    // Tells Close that the subscription above exists and has to be dropped.
    m_watchingNpc = true;
    // The address of m_npcWatch identifies the check; Close cancels it by the same address.
    ScheduleUseRangeCheck(&m_npcWatch, this, npc);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NPC offer panel: open for 0x%016llX in %s mode\n",
                     static_cast<unsigned long long>(npc), m_categoryMode ? "category" : "record");
}

void NpcOfferPanel::Close()
{
    SetState(false);
    // Only the category lists are emptied, since they belong to one NPC. The four record lists
    // stay filled for the next opening and are kept current by the notices.
    ClearCategoryLists();
    CancelTriggersFor(&m_npcWatch);
    if (m_watchingNpc) ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    m_watchingNpc = false;
    // An invalid id is the mark of a closed panel: the range notice and the property handler both
    // test it before they act.
    m_npc = kInvalidEntityInstanceID;
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100000AF, this);
}

// Can run more than once, first from the constructor if a player already exists. m_playerReady
// guards the subscriptions and property listeners so they are added once; everything below the
// guard is simply done again.
void NpcOfferPanel::OnPlayerReady()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    if (!m_playerReady) {
        ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_10000172, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
        ECM_Game07::SubscribeToSource(source, ECM_Game07::kId_100000F7, this);
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_100001EF, this);
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_10000135, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        for (PropertyID id : kPlayerProperties) EntityProperties::AddListener(player, id, this, true);
    }
    m_playerReady = true;
    // Kept as a member because each category entry shows this item and stores it as its second
    // cost item. It is 0 when the mapping or the property can't be read.
    m_panelItem = MappedItemProperty(kPanelItemProperty);
    // The number keeps the item's record: it writes its count again on the item and count notices.
    if (auto* number = dynamic_cast<ScriptRecordText*>(Find(kPanelItemNumber, ScriptRecordText::kClassId))) {
        number->SetDataIDProperty(kSecondCostItem, DataID(m_panelItem));
        number->SetRecord(m_panelItem);
    }
    if (UIElement* slot = Find(kPanelItemSlot, 0x10000081)) BindElementToDataId(slot, DataID(m_panelItem));
    // The layout holds two versions of the display, and the player's flag decides which one stays.
    const bool flag0 = PlayerFlag0();
    UIElement* keep = Find(flag0 ? kAltDisplay : kDisplay);
    UIElement* drop = Find(flag0 ? kDisplay : kAltDisplay);
    // The constructor stored kDisplay here. For a player with the flag that element is the one
    // destroyed below, so the pointer has to move to the one that stays.
    m_display = keep;
    // On a second run the dropped element has left the tree, is not found again, and nothing
    // happens here.
    if (drop != nullptr) {
        if (UIElement* parent = drop->GetParent()) parent->RemoveChild(drop);
        drop->DestroyLater();
    }
    SetVisible(m_tabs[3], flag0);
    ECM_Game47::Subscribe(ECM_Game47::kId_100002B6, this);
    UpdateSecondTab();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NPC offer panel: the player is ready, %u properties watched\n",
                     static_cast<unsigned>(kPlayerProperties.size()));
}

// The script is asked each time, but only in record mode; in category mode the tab stays hidden
// whatever the answer.
void NpcOfferPanel::UpdateSecondTab()
{
    if (m_tabs[1] != nullptr) m_tabs[1]->SetVisible(!m_categoryMode && NpcOfferScripts::Get().SecondTabShown());
}

// A category tab shows only in category mode and only while its list reports shown rows. The count
// depends on the filter, which is why OnUpdateRequest calls this after ApplyFilters has laid the
// lists out.
void NpcOfferPanel::UpdateCategoryTabs()
{
    for (std::size_t i = 4; i < 8; ++i)
        if (m_tabs[i] != nullptr)
            m_tabs[i]->SetVisible(m_categoryMode && m_lists[i] != nullptr && m_lists[i]->GetShownCount() > 0);
}

// --- Notices -----------------------------------------------------------------------------------

void NpcOfferPanel::RecvNotice_10000146(std::uint64_t npc)
{
    // Closing first drops the subscriptions and the range check of the former NPC, which
    // OpenForNpc would otherwise set up on top of each other.
    if (m_npc != kInvalidEntityInstanceID) Close();
    OpenForNpc(npc);
}

void NpcOfferPanel::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_root == nullptr || !IsShown()) return;
    // 0 addresses every panel, so to speak: it closes this one just as its own root id does. Other
    // ids are ignored.
    if (value == 0 || static_cast<UIElementID>(value) == m_root->GetElementID()) Close();
}

void NpcOfferPanel::RecvNotice_100001A0(std::uint64_t entity)
{
    // Reports about other entities are ignored, as are ones that arrive after the panel was
    // closed.
    if (m_npc == kInvalidEntityInstanceID || entity != m_npc) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NPC offer panel: closed, the player left 0x%016llX\n",
                     static_cast<unsigned long long>(entity));
    Close();
}

// The sort functions go in first, so the trees already have them when RebuildLists fills them.
void NpcOfferPanel::RecvNotice_10000169()
{
    InstallSorting();
    RebuildLists();
}

void NpcOfferPanel::RecvNotice_100001EF(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    // The cast relies on this notice carrying a ScriptRecord379; nothing checks it at run time.
    // recordID is the entry, and word4 tells the third list (1) from the others.
    const auto& notice = *static_cast<const ScriptRecord379*>(record);
    OnEntryRemovedNotice(notice.recordID, notice.word4);
}

void NpcOfferPanel::RecvNotice_10000135(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    const auto& notice = *static_cast<const ScriptRecord379*>(record);
    OnEntryAddedNotice(notice.recordID, notice.word4);
}

void NpcOfferPanel::RecvNotice_0000001F(Entity* entity, std::uint32_t)
{
    // Lets go of all listeners on the entity the notice came from, both the fixed properties and
    // those added by WatchProperty.
    if (entity != nullptr) EntityProperties::RemoveAllListeners(FromNoticeEntity(entity), this);
}

void NpcOfferPanel::RecvNotice_10000442(std::int32_t value, std::int32_t)
{
    // Only used for players with the flag; PlayerValues reads the second balance of other players
    // from a property.
    m_secondBalance = value;
    UpdateStatus();
}

// The fixed properties are tested first, then the sets filled by WatchProperty. A property found
// in both sets is treated as one of the third list.
void NpcOfferPanel::OnPropertyChanged(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    WorldEntity* player = GetLocalPlayerEntity();
    if (id == kLevel || id == kAlternateValue) {
        RefreshAvailability();
        // Refreshing covers the record lists only. Category entries have the level check folded
        // into their enabled property and store a requirement of 0, so a new level reaches them
        // only by building them again.
        if (m_npc != kInvalidEntityInstanceID && m_categoryMode) RebuildCategoryLists();
    } else if (id == kBalance) {
        RefreshAvailability();
    } else if (id == kOptionProperty) {
        if (player == nullptr) return;
        bool on = false;
        if (m_option != nullptr) m_option->SetState(EntityBool(player, kOptionProperty, on) && on ? kTicked : kUnticked);
        // The record filter reads the option from the player itself, so it is enough to run the
        // filters again.
        ApplyFilters();
    } else if (id == kRebuildA || id == kRebuildB) {
        if (m_npc == kInvalidEntityInstanceID || !m_categoryMode) return;
        RebuildCategoryLists();
        // The rows were all replaced, so the old scroll position no longer refers to the same
        // entries.
        if (m_current != nullptr) m_current->ScrollToRow(0);
        UpdateStatus();
    } else if (m_thirdWatched.count(id) != 0) {
        std::uint32_t entry = 0;
        if (player != nullptr && NpcOfferScripts::Get().EntryDependingOn(player, id, entry)) UpdateThirdListEntry(entry);
    } else if (m_categoryWatched.count(id) != 0) {
        if (player == nullptr) return;
        std::uint32_t entry = 0;
        if (NpcOfferScripts::Get().EntryDependingOn(player, id, entry)) UpdateCategoryEntry(entry);
        ApplyFilters();
    }
}

// Only sends the new value. The tick and the filters are brought in line by OnPropertyChanged when
// the player's property changes. Without an option box the value sent is true.
void NpcOfferPanel::ToggleOfferOption()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const bool on = m_option == nullptr || m_option->GetState() != kUnticked;
    PropertyValue option(kOptionProperty);
    // The value takes its type from the property id, and the bool is written only if that type is
    // Bool.
    if (option.GetType() == PropertyType::Bool) option.SetBool(on);
    NpcOfferScripts::Get().SetOption(player, option);
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kOptionProperty), nullptr, 0, false);
}

// A missing box counts as unticked, so the flag becomes false.
void NpcOfferPanel::ReadFilterToggle()
{
    g_filterFlag = m_filterBox != nullptr && m_filterBox->GetState() == kTicked;
}

// --- Lists -------------------------------------------------------------------------------------

void NpcOfferPanel::InstallSorting()
{
    for (std::size_t i = 0; i < 8; ++i) {
        UIElement_TreeView* list = m_lists[i];
        if (list == nullptr) continue;
        // The first list is one level deeper than the others: top header, group header, entry. The
        // rest have headers on level 1 and entries on level 2, and the category lists order their
        // headers with CompareByCategory.
        if (i == 0) {
            list->SetSortFunction(&CompareHeaders, 1);
            list->SetSortFunction(&CompareHeaders, 2);
            list->SetSortFunction(&CompareEntries, 3);
        } else {
            list->SetSortFunction(i < 4 ? &CompareHeaders : &CompareByCategory, 1);
            list->SetSortFunction(&CompareEntries, 2);
        }
    }
}

void NpcOfferPanel::ApplyFilters()
{
    // While the panel is hidden nothing is filtered, so changes made meanwhile take effect when
    // OpenForNpc calls this after showing it.
    if (!IsShown() || GetLocalPlayerEntity() == nullptr) return;
    // The rules answer whether an entry is hidden; the trees keep the rows their filter passes.
    for (std::size_t i = 0; i < 8; ++i) {
        UIElement_TreeView* list = m_lists[i];
        if (list == nullptr) continue;
        if (i < 4) {
            // The player, the option and the cap are looked up on each call rather than captured,
            // so a filter left in the tree works with current values.
            list->SetFilter([](const UIElement* element) {
                WorldEntity* player = GetLocalPlayerEntity();
                bool hide = false;
                EntityBool(player, kOptionProperty, hide);
                return !FilterRecordEntry(element, player != nullptr, g_capValue, hide);
            });
        } else {
            list->SetFilter([](const UIElement* element) {
                return !FilterCategoryEntry(element, g_filterFlag, [](std::uint32_t id) {
                    return NpcOfferScripts::Get().UnlockedLevel(id) != 0;
                });
            });
        }
        // Laid out under its new filter at once, so a selected entry the filter now hides stops
        // being the list's selection before anything reads it.
        list->Layout(-1, -1);
    }
    // The status and the category tabs are left to OnUpdateRequest.
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
}

void NpcOfferPanel::RefreshAvailability()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    std::int32_t balance = 0;
    // Without a readable balance the entries keep their former states. Level and alternate value
    // have fallbacks of 1 and 0 instead.
    if (!PlayerInt(kBalance, balance)) return;
    const std::int32_t level = PlayerIntOr(kLevel, 1), alternate = PlayerIntOr(kAlternateValue, 0);
    const auto main = [](std::uint32_t id) { return NpcOfferScripts::Get().MainPrerequisite(id); };
    const auto third = [](std::uint32_t id) { return NpcOfferScripts::Get().ThirdPrerequisite(id); };
    // The unary plus turns a lambda without captures into a plain function pointer. The main lists
    // share one prerequisite test, the third list has its own, and the fourth passes none.
    RefreshAvailability(*m_recordLists[0], {+main, true, true, true}, level, alternate, balance);
    RefreshAvailability(*m_recordLists[1], {+main, false, false, true}, level, alternate, balance);
    RefreshAvailability(*m_recordLists[2], {+third, true, false}, level, alternate, balance);
    RefreshAvailability(*m_recordLists[3], {}, level, alternate, balance);
    ApplyFilters();
}

void NpcOfferPanel::RebuildLists()
{
    const std::vector<OfferRecord> main = NpcOfferScripts::Get().MainRecords();
    // Forgotten before the rebuild, so that GetTopHeader makes new headers instead of looking for
    // those of the old contents.
    m_plainTopHeader = m_alternateTopHeader = nullptr;
    m_recordLists[0]->Rebuild(main);
    m_recordLists[1]->Rebuild(main);
    m_recordLists[2]->Clear();
    for (const OfferRecord& record : NpcOfferScripts::Get().WatchedThirdRecords()) {
        WatchProperty(offer::Id(record), m_thirdWatched);
        // The list's builder takes only the record, so this flag is how it learns that the record
        // is a watched one. It is cleared right after the insert, so that the plain records below
        // are built as plain.
        m_buildWatched = true;
        m_recordLists[2]->Insert(record);
        m_buildWatched = false;
    }
    for (const OfferRecord& record : NpcOfferScripts::Get().ThirdRecords()) m_recordLists[2]->Insert(record);
    m_recordLists[3]->Rebuild(NpcOfferScripts::Get().FourthRecords());
}

void NpcOfferPanel::MergeMainLists()
{
    const std::vector<OfferRecord> main = NpcOfferScripts::Get().MainRecords();
    // One read of the scripts serves both lists, each of which picks its own kind from it.
    m_recordLists[0]->Merge(main);
    m_recordLists[1]->Merge(main);
    RefreshAvailability();
    ApplyFilters();
}

void NpcOfferPanel::MergeThirdList()
{
    NpcOfferScripts& scripts = NpcOfferScripts::Get();
    std::vector<OfferRecord> records = scripts.ThirdRecords();
    for (const OfferRecord& record : scripts.WatchedThirdRecords()) records.push_back(record);
    // The merge keeps the ids still offered; a new id's builder follows the scripts' answer.
    std::unordered_set<std::uint32_t> known = m_recordLists[2]->GetIds();
    std::vector<OfferRecord> kept;
    // Points into records, which must not grow or be destroyed while these pointers are used.
    std::vector<const OfferRecord*> added;
    for (const OfferRecord& record : records) {
        if (known.count(offer::Id(record)) != 0) kept.push_back(record);
        else added.push_back(&record);
    }
    // Only known ids go through the merge; new ones are inserted singly because each needs its own
    // builder flag. With 1 and 2 in the list and 2 and 3 offered, kept holds 2 and added holds 3.
    m_recordLists[2]->Merge(kept);
    for (const OfferRecord* record : added) {
        // The two sources were joined above, so the script is asked again which kind a new record
        // is.
        m_buildWatched = scripts.ThirdListWatched(offer::Id(*record));
        if (m_buildWatched) WatchProperty(offer::Id(*record), m_thirdWatched);
        m_recordLists[2]->Insert(*record);
        m_buildWatched = false;
    }
    RefreshAvailability();
}

// Does nothing if the script names no property for the entry or if there is no player to listen
// to.
void NpcOfferPanel::WatchProperty(std::uint32_t id, std::unordered_set<PropertyID>& watched)
{
    PropertyID property = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    if (!NpcOfferScripts::Get().WatchedProperty(id, property) || player == nullptr) return;
    // Several entries may depend on one property; the set makes sure it gets one listener per set.
    // The sets are not emptied by a rebuild, so a property seen before is not added again.
    if (!watched.insert(property).second) return;
    EntityProperties::AddListener(player, property, this, false);
}

void NpcOfferPanel::RebuildCategoryLists()
{
    // Comes before the player test, so without a player the lists end up empty rather than stale.
    ClearCategoryLists();
    if (GetLocalPlayerEntity() == nullptr) return;
    for (const OfferRecord& record : NpcOfferScripts::Get().CategoryRecords(m_categoryContext)) {
        WatchProperty(offer::Id(record), m_categoryWatched);
        // Both start at 0 for the case that a read fails. A value of 0 means the entry gets no
        // header.
        std::uint32_t category = 0, value = 0;
        InqDBPropertyEnum(offer::Id(record), kCategory, category);
        InqDBPropertyEnum(offer::Id(record), kGroupValue, value);
        const auto list = m_categoryLists.find(category);
        // A record whose category has no list gets no entry, though its property is already being
        // watched.
        if (list == m_categoryLists.end()) continue;
        UIElement* header = nullptr;
        if (value != 0) {
            // Headers are kept per category and value, because one element can sit in only one
            // tree: value 3 in two categories makes two headers.
            auto& headers = m_categoryHeaders[category];
            const auto found = headers.find(value);
            if (found != headers.end()) header = found->second;
            else if ((header = BuildCategoryHeader(value)) != nullptr) {
                // The header is remembered only once the tree has taken it. If the tree refuses,
                // it is destroyed and the entry goes in without a header.
                if (list->second->AppendItem(header)) headers[value] = header;
                else {
                    header->DestroyLater();
                    header = nullptr;
                }
            }
        }
        UIElement* entry = BuildCategoryEntry(record, nullptr);
        if (entry == nullptr) continue;
        const bool added = header != nullptr ? list->second->InsertItemBefore(entry, header) : list->second->AppendItem(entry);
        // A refused entry belongs to nobody, so it is destroyed here and not entered in the map.
        if (!added) {
            entry->DestroyLater();
            continue;
        }
        m_categoryEntries[offer::Id(record)] = entry;
    }
}

void NpcOfferPanel::ClearCategoryLists()
{
    for (std::size_t i = 4; i < 8; ++i)
        if (m_lists[i] != nullptr) m_lists[i]->ClearItems();
    // Both maps hold plain pointers to elements of the lists just emptied, so they must be cleared
    // together with them.
    m_categoryHeaders.clear();
    m_categoryEntries.clear();
}

void NpcOfferPanel::AddFourthListRecord(std::uint32_t id)
{
    OfferRecord record;
    if (NpcOfferScripts::Get().FourthRecord(id, record)) m_recordLists[3]->Insert(record);
}

void NpcOfferPanel::AddThirdListRecordById(std::uint32_t id)
{
    OfferRecord record;
    if (!NpcOfferScripts::Get().WatchedThirdRecord(id, record)) return;
    // The property is watched before the entry goes in, so later changes lead back to it through
    // EntryDependingOn.
    WatchProperty(offer::Id(record), m_thirdWatched);
    m_buildWatched = true;
    m_recordLists[2]->Insert(record);
    m_buildWatched = false;
}

// The entry is taken out and built anew rather than changed in place. It returns only while its
// count is below the limit: 2 of 3 is inserted again, 3 of 3 stays out.
void NpcOfferPanel::UpdateThirdListEntry(std::uint32_t id)
{
    if (m_recordLists[2]->FindEntry(id) != nullptr) m_recordLists[2]->Remove(id);
    std::int32_t count = 0, limit = 0;
    NpcOfferScripts::Get().EntryCount(id, count, limit);
    if (count < limit) AddThirdListRecordById(id);
}

void NpcOfferPanel::UpdateCategoryEntry(std::uint32_t id)
{
    OfferRecord record;
    UIElement* entry = FindCategoryEntry(id);
    if (NpcOfferScripts::Get().CategoryRecord(id, record)) {
        // An offered record without an entry is not added here; that is left to
        // RebuildCategoryLists.
        if (entry == nullptr) return;
        BuildCategoryEntry(record, entry);
        if (m_current != nullptr && m_current->GetCurrentItem() == entry) m_current->SetCurrentItem(entry, true);
        return;
    }
    if (entry == nullptr) return;
    for (std::size_t i = 4; i < 8; ++i)
        if (m_lists[i] != nullptr && m_lists[i]->ContainsItem(entry)) {
            // The tree hands back the element it removed, and the caller has to destroy it.
            if (UIElement* removed = m_lists[i]->RemoveItem(entry)) removed->DestroyLater();
            break;
        }
    // The map must lose the id as well, or FindCategoryEntry would return the destroyed element.
    // The status follows because the removed entry may have been the selected one.
    m_categoryEntries.erase(id);
    UpdateStatus();
}

// A value of 1 means the third list, which is compared as a whole with the scripts. Otherwise the
// id is looked for among the category entries and then in the fourth list; an id found in neither
// leaves before the filters run.
void NpcOfferPanel::OnEntryRemovedNotice(std::uint32_t id, std::uint32_t value)
{
    if (value == 1) MergeThirdList();
    else if (FindCategoryEntry(id) != nullptr) UpdateCategoryEntry(id);
    else if (m_recordLists[3]->FindEntry(id) != nullptr) m_recordLists[3]->Remove(id);
    else return;
    ApplyFilters();
}

// Mirrors the removal: 1 merges the third list, other values add the record to the fourth list if
// the script still knows the id.
void NpcOfferPanel::OnEntryAddedNotice(std::uint32_t id, std::uint32_t value)
{
    if (value == 1) MergeThirdList();
    else AddFourthListRecord(id);
    ApplyFilters();
}

// --- Builders ----------------------------------------------------------------------------------

UIElement* NpcOfferPanel::CreateEntry(UIElementID id)
{
    // Made without a parent. Until a tree accepts it, the element is the caller's, which is why
    // the builders destroy it when they give up.
    return CreateUIElementFromMappedLayout(nullptr, kLayoutKey, id);
}

UIElement* NpcOfferPanel::BuildRecordEntry(const OfferRecord& record, bool secondList)
{
    std::int32_t balance = 0;
    // An unreadable balance gives no entry at all, since its state could not be decided.
    if (!PlayerInt(kBalance, balance)) return nullptr;
    const std::int32_t level = PlayerIntOr(kLevel, 1);
    // Entries of the second list are measured against the level even if the record names the
    // alternate requirement.
    const bool alternate = !secondList && offer::AlternateRequirement(record);
    const std::int32_t value = alternate ? PlayerIntOr(kAlternateValue, 0) : level;
    UIElement* entry = CreateEntry(secondList ? kSecondEntry : kRecordEntry);
    if (entry == nullptr) return nullptr;
    UIElement* slot = entry->FindDescendant(kRecordSlot);
    slot = slot != nullptr ? slot->IsA(ShortcutSlotElement::kClassId) : nullptr;
    // An entry is no use without its slot, so a layout lacking it, or holding another class there,
    // gives no entry.
    if (slot == nullptr) {
        entry->DestroyLater();
        return nullptr;
    }
    auto* shortcut = dynamic_cast<ShortcutSlotElement*>(slot);
    const std::int32_t requirement = offer::Requirement(record), cost = offer::Cost(record);
    if (shortcut != nullptr) {
        shortcut->SetActionId(offer::Id(record));
        if (NpcOfferScripts::Get().MarksSlot(offer::Id(record))) shortcut->SetMarked(true);
        // The slot shows the requirement only while it is unmet: 20 appears for a value of 15 but
        // not for a value of 20.
        if (requirement > value) shortcut->ShowRequirement(requirement);
    }
    UIElement* requirementText = FindChildElement(entry, kRequirementText);
    UIElement* costText = FindChildElement(entry, kCostText);
    const bool enabled = offer::Enabled(record);
    // All three must hold, and equal is enough: a cost of 100 with a balance of 100 passes.
    entry->SetState(enabled && value >= requirement && balance >= cost ? kAvailableState : kUnavailableState);
    // The second cost shows on the currency display for one kind of player, on the record view
    // for the others; the display not used goes.
    UIElement* recordView = FindChildElement(entry, kRecordView);
    auto* currency = dynamic_cast<CurrencyCostElement*>(FindChildElement(entry, kSecondCostDisplay));
    UIElement* unused = nullptr;
    if (PlayerFlag0()) {
        if (currency != nullptr) currency->SetAmount(static_cast<std::uint32_t>(offer::SecondCost(record)));
        unused = recordView;
    } else {
        if (auto* view = dynamic_cast<RecordViewElement*>(recordView))
            view->SetRecordId(static_cast<std::uint32_t>(offer::SecondCost(record)));
        unused = currency;
    }
    // Taken off its parent at once instead of waiting for the later destruction.
    if (unused != nullptr) {
        if (UIElement* parent = unused->GetParent()) parent->RemoveChild(unused);
        unused->DestroyLater();
    }
    StringInfo requirementLine;
    if (alternate) requirementLine.SetTokenAndTable(kAltRequirementToken, kAltTextTable);
    else requirementLine.SetTokenAndTable(kRequirementToken, kTextTable);
    requirementLine.SetIntVariable(kNumberVariable, requirement);
    SetElementText(requirementText, requirementLine);
    SetElementText(costText, CostText(cost));
    // From here the entry carries the record's values as properties. The filters and EvaluateEntry
    // are given only the element, so what they need from the record must be stored on it.
    entry->SetDataIDProperty(kId, DataID(offer::Id(record)));
    entry->SetIntProperty(kSecondCost, offer::SecondCost(record));
    entry->SetIntProperty(kRequirement, requirement);
    entry->SetIntProperty(kCost, cost);
    entry->SetBoolProperty(kEnabled, enabled);
    // Only entries of the first list carry this property.
    if (!secondList) entry->SetBoolProperty(kAlternate, alternate);
    // Entries sort by requirement, then by the name of what their slot shows.
    StringInfo name;
    if (shortcut != nullptr) shortcut->GetRecordName(name);
    entry->SetStringInfoProperty(kName, name);
    return entry;
}

// Serves two lists and three kinds of entry: plain and watched ones in the third list, and those
// of the fourth list, which are built as plain ones with an extra mark.
UIElement* NpcOfferPanel::BuildThirdListEntry(const OfferRecord& record, bool watched, bool fourthList)
{
    std::int32_t balance = 0;
    if (!PlayerInt(kBalance, balance)) return nullptr;
    const std::int32_t level = PlayerIntOr(kLevel, 1);
    UIElement* entry = CreateEntry(kThirdEntry);
    if (entry == nullptr) return nullptr;
    auto* slot = dynamic_cast<InfoBlockSlotElement*>(entry->FindDescendant(kThirdSlot));
    if (slot == nullptr) {
        entry->DestroyLater();
        return nullptr;
    }
    slot->SetRecordById(offer::Id(record), watched ? 1 : 0);
    // A watched entry stores a requirement of 0 and has the level check folded into its enabled
    // property instead. For an enabled record with requirement 20 and a player at level 15, a
    // watched entry stores 0 and false, a plain one 20 and true.
    const std::int32_t requirement = watched ? 0 : offer::Requirement(record), cost = offer::Cost(record);
    const bool base = offer::Enabled(record) && level >= offer::Requirement(record);
    const bool enabled = watched ? base : offer::Enabled(record);
    const bool available = watched ? base && balance >= cost : base && balance >= cost;
    entry->SetState(available ? kAvailableState : kUnavailableState);
    // The number group is filled only in category entries, which share this layout, so it is taken
    // out here.
    if (UIElement* group = FindChildElement(entry, kNumberGroup)) {
        if (UIElement* parent = group->GetParent()) parent->RemoveChild(group);
        group->DestroyLater();
    }
    if (!watched) {
        StringInfo requirementLine;
        requirementLine.SetTokenAndTable(kRequirementToken, kTextTable);
        requirementLine.SetIntVariable(kNumberVariable, requirement);
        SetElementText(FindChildElement(entry, kRequirementText), requirementLine);
    }
    SetElementText(FindChildElement(entry, kCostText), CostText(cost));
    entry->SetDataIDProperty(kId, DataID(offer::Id(record)));
    entry->SetIntProperty(kSecondCost, offer::SecondCost(record));
    entry->SetIntProperty(kRequirement, requirement);
    entry->SetIntProperty(kCost, cost);
    entry->SetBoolProperty(kEnabled, enabled);
    // HandleMessage uses this mark to tell a fourth-list entry from the others made from the same
    // layout.
    if (fourthList) entry->SetBoolProperty(kFourthList, true);
    StringInfo label;
    if (GetElementItemLabel(slot, label)) entry->SetStringInfoProperty(kName, label);
    return entry;
}

// With no existing entry it makes one; otherwise it writes the record's values into the given one,
// which stays in its tree with its place and pointer. Null means nothing was built, and an
// existing entry is then left to its owner.
UIElement* NpcOfferPanel::BuildCategoryEntry(const OfferRecord& record, UIElement* existing)
{
    std::int32_t balance = 0;
    if (!PlayerInt(kBalance, balance)) return nullptr;
    const std::int32_t level = PlayerIntOr(kLevel, 1);
    NpcOfferScripts& scripts = NpcOfferScripts::Get();
    // The next step is one above what is unlocked: with 2 unlocked, a count of 3 is needed.
    const std::int32_t limit = static_cast<std::int32_t>(scripts.UnlockedLevel(offer::Id(record))) + 1;
    std::int32_t reason = 0, link = 0;
    const std::int32_t count = scripts.CategoryCount(reason, link);
    const bool base = offer::Enabled(record) && level >= offer::Requirement(record);
    const bool available = base && count >= limit;
    // The link is for a player who meets the record's own conditions and lacks only the count.
    const bool showLink = base && count < limit;
    UIElement* entry = existing != nullptr ? existing : CreateEntry(kThirdEntry);
    if (entry == nullptr) return nullptr;
    UIElement* group = FindChildElement(entry, kNumberGroup);
    auto* slot = dynamic_cast<InfoBlockSlotElement*>(entry->FindDescendant(kThirdSlot));
    if (group == nullptr || slot == nullptr) {
        // An existing entry still sits in a tree and in m_categoryEntries, so only one created
        // here may be destroyed.
        if (existing == nullptr) entry->DestroyLater();
        return nullptr;
    }
    slot->SetRecordById(offer::Id(record), 1);
    const std::int32_t cost = offer::Cost(record);
    if (!available || balance < cost) entry->SetState(kUnavailableState);
    else if (existing == nullptr) entry->SetState(kAvailableState);
    if (UIElement* slot = FindChildElement(group, kEntryItemSlot)) BindElementToDataId(slot, DataID(m_panelItem));
    // An existing entry lost these two displays when it was first built.
    if (existing == nullptr)
        for (UIElementID id : {kRecordView, kSecondCostDisplay})
            if (UIElement* display = FindChildElement(entry, id)) {
                if (UIElement* parent = display->GetParent()) parent->RemoveChild(display);
                display->DestroyLater();
            }
    SetChildLiteralText(group, kNumberText, RefWString::FromFormat(u"%d", offer::SecondCost(record)));
    SetElementText(FindChildElement(entry, kCostText), CostText(cost));
    entry->SetDataIDProperty(kId, DataID(offer::Id(record)));
    entry->SetIntProperty(kSecondCost, offer::SecondCost(record));
    // This property is what makes UpdateStatus and AcquireSelected ask the scripts how many of the
    // item the player has.
    entry->SetDataIDProperty(kSecondCostItem, DataID(m_panelItem));
    // Holds the level and count checks as well as the record's own flag, which is why the
    // requirement stored below is 0.
    entry->SetBoolProperty(kEnabled, available);
    // The link and its reason are stored together, so an entry without a link carries no reason
    // from here either.
    if (showLink && link != 0) {
        entry->SetDataIDProperty(kLink, DataID(static_cast<DID>(link)));
        entry->SetEnumProperty(kReason, static_cast<std::uint32_t>(reason));
    }
    entry->SetIntProperty(kRequirement, 0);
    entry->SetIntProperty(kCost, cost);
    StringInfo label;
    if (GetElementItemLabel(slot, label)) entry->SetStringInfoProperty(kName, label);
    return entry;
}

UIElement* NpcOfferPanel::BuildHeader(const StringInfo& name)
{
    UIElement* header = CreateEntry(kHeader);
    if (header == nullptr) return nullptr;
    UIElement* text = FindChildElement(header, kHeaderText);
    if (text == nullptr) {
        header->DestroyLater();
        return nullptr;
    }
    StringInfo line;
    line.SetTokenAndTable(kHeaderToken, kTextTable);
    line.SetVariableStringInfo(kHeaderVariable, name);
    SetElementText(text, line);
    // The header keeps the bare name as a property, because its text shows the name only as a
    // variable inside another line.
    header->SetStringInfoProperty(kHeaderName, name);
    return header;
}

UIElement* NpcOfferPanel::GetTopHeader(bool alternate)
{
    // A reference to the member pointer, so the assignments below update the cached header of the
    // requested kind.
    UIElement*& stored = alternate ? m_alternateTopHeader : m_plainTopHeader;
    // The cached pointer counts only while the list still contains the header; after the list was
    // emptied a new one is made.
    if (stored != nullptr && m_lists[0] != nullptr && m_lists[0]->ContainsItem(stored)) return stored;
    stored = nullptr;
    if (m_lists[0] == nullptr) return nullptr;
    StringInfo name;
    name.SetTokenAndTable(alternate ? kAlternateTopToken : kTopToken, kAltTextTable);
    UIElement* header = BuildHeader(name);
    if (header == nullptr) return nullptr;
    // The header is cached only after the list has taken it; otherwise it is destroyed and the
    // caller gets null.
    if (!m_lists[0]->AppendItem(header)) {
        header->DestroyLater();
        return nullptr;
    }
    stored = header;
    return header;
}

UIElement* NpcOfferPanel::BuildGroupHeader(std::uint32_t group)
{
    StringInfo name;
    // A group without a name in the enumeration gets no header.
    if (!EnumMapper::LookupStringInfo(kGroupEnumeration, group, name)) return nullptr;
    return BuildHeader(name);
}

UIElement* NpcOfferPanel::BuildCategoryHeader(std::uint32_t value)
{
    StringInfo name;
    if (!EnumMapper::LookupStringInfo(kCategoryEnumeration, value, name)) return nullptr;
    UIElement* header = BuildHeader(name);
    // Puts on the header the same property that the records carry, so its value can be read
    // without going back through the name.
    if (header != nullptr) header->SetEnumProperty(kGroupValue, value);
    return header;
}

// --- Status and acquisition --------------------------------------------------------------------

OfferPlayerValues NpcOfferPanel::PlayerValues() const
{
    OfferPlayerValues values;
    values.hasPlayer = GetLocalPlayerEntity() != nullptr;
    // Kept apart from the balance itself, so that a balance of 0 can be told from one that could
    // not be read.
    values.balanceReadable = PlayerInt(kBalance, values.balance);
    values.level = PlayerIntOr(kLevel, 1);
    values.alternate = PlayerIntOr(kAlternateValue, 0);
    values.playerFlag0 = PlayerFlag0();
    // Players with the flag have their second balance announced by notice and kept in
    // m_secondBalance; for the others it is a property, with 0 when it can't be read.
    values.secondBalance = values.playerFlag0 ? m_secondBalance : PlayerIntOr(kPlayerSecondBalance, 0);
    values.categoryMode = m_categoryMode;
    return values;
}

void NpcOfferPanel::UpdateStatus()
{
    if (m_root == nullptr || m_acquire == nullptr) return;
    // Null when nothing is selected; EvaluateEntry is still asked, so that case also gets its
    // answer from the rules.
    UIElement* entry = m_current != nullptr ? m_current->GetCurrentItem() : nullptr;
    bool secondMet = true;
    DataID item;
    // Only BuildCategoryEntry stores such an item on an entry, so for record entries the count
    // stays 0 without a script call.
    const bool hasItem = entry != nullptr && entry->GetDataIDProperty(kSecondCostItem, item) && item.IsValid();
    const std::int32_t itemCount = hasItem ? NpcOfferScripts::Get().ItemCount(item.did) : 0;
    const std::uint32_t reason = EvaluateEntry(entry, PlayerValues(), itemCount, secondMet);
    // Reason 0 means the entry can be acquired. The text is emptied so that the reason of a former
    // selection doesn't stay on the button.
    if (reason == 0) {
        m_acquire->SetVisible(true);
        SetVisible(m_link, false);
        m_acquire->SetState(kAvailableState);
        SetElementText(m_acquire, StringInfo());
        return;
    }
    m_acquire->SetState(kUnavailableState);
    StringInfo text;
    if (NpcOfferScripts::Get().ReasonText(reason, text)) SetElementText(m_acquire, text);
    DataID link;
    const bool hasLink = entry != nullptr && entry->GetDataIDProperty(kLink, link) && link.IsValid();
    // The link takes the place of the acquire button, so exactly one of the two is asked to show.
    // It needs an entry with a link, secondMet still true after the evaluation, and the script's
    // consent.
    const bool showLink = secondMet && hasLink && NpcOfferScripts::Get().LinkShown();
    m_acquire->SetVisible(!showLink);
    SetVisible(m_link, showLink);
    if (!hasLink) return;
    // Runs for each entry that has a link, even when the link element is hidden at the moment.
    if (auto* target = dynamic_cast<DataLinkTarget*>(m_link)) target->ApplyStatTreeLink(link.did);
}

// Evaluates the entry again instead of relying on the button's state, because activating an entry
// with the mouse leads here without the button. A nonzero reason is reported to the player's
// scripts and nothing is acquired.
void NpcOfferPanel::AcquireSelected()
{
    UIElement* entry = m_current != nullptr ? m_current->GetCurrentItem() : nullptr;
    bool secondMet = true;
    DataID item;
    const bool hasItem = entry != nullptr && entry->GetDataIDProperty(kSecondCostItem, item) && item.IsValid();
    const std::int32_t itemCount = hasItem ? NpcOfferScripts::Get().ItemCount(item.did) : 0;
    const std::uint32_t reason = EvaluateEntry(entry, PlayerValues(), itemCount, secondMet);
    if (reason != 0) {
        NpcOfferScripts::Get().ReportReason(reason);
        return;
    }
    // The list decides the script. 0 means that acquisition from this list has none, and nothing
    // is started.
    const std::uint32_t script = AcquisitionScript(ListNumber(m_current));
    // The lists are not changed here; entries come and go with the notices and property changes.
    if (script != 0) NpcOfferScripts::Get().Acquire(script, m_npc, EntryId(entry));
}
