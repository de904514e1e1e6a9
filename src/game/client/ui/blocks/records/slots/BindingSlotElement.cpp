/*
 * Ties a panel slot to one game entry and keeps its picture in step with the game scripts.
 * UpdateChildren reads the key and the child elements from the layout; attaching a player
 * subscribes to that player's notices and asks for the slot's block, which ApplyInfoBlock puts on
 * the slot and its bound entry. A drop goes the other way: HandleMessage checks it and Select
 * sends it to the scripts, while the slot's own picture changes when a notice or a new block
 * arrives. The slot keeps no bound id of its own but reads it from the bound entry, so steps that
 * change the entry must come before steps that compare or commit it.
 */
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/blocks/records/slots/BindingSlotNotices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {

// The slot accepts a drag of an element that carries an entry's data id; the drop itself refuses
// an id that names no entry.
bool CarriesEntry(const void* object, const UIElement& slot)
{
    return HasLinkedDataID(static_cast<UIElement*>(const_cast<void*>(object)), &slot);
}

// The entries of an array property in layout order. A missing property, or one of another type,
// gives an empty list, and an entry that cannot be read is left out, so the ones after it move up.
std::vector<PropertyValue> ArrayValues(const UIElement& element, PropertyID id)
{
    std::vector<PropertyValue> out;
    PropertyValue array;
    std::uint32_t count = 0;
    if (!element.GetProperty(id, array) || array.GetType() != PropertyType::Array || !array.GetArraySize(count))
        return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (array.GetArrayElement(i, entry)) out.push_back(entry);
    }
    return out;
}

// The script's indices are taken as they stand. They are compared with the slot's stored indices,
// which ReadSlotKey has already lowered by one, so no second shift belongs here.
BindingKeyTriple ReadKeyTriple(const ScriptRecord459& key)
{
    return {key.word1, static_cast<std::int32_t>(key.word2), static_cast<std::int32_t>(key.word3)};
}

// The property holds the id of an element, not the element itself. An id of 0, a missing property
// or an id with no match below the element all give null, which callers take as a layout without
// that part.
UIElement* DescendantNamedBy(UIElement& element, PropertyID id)
{
    std::uint32_t child = 0;
    return element.GetEnumProperty(id, child) && child != 0 ? element.FindDescendant(child) : nullptr;
}

} // namespace

BindingSlotElement::BindingSlotElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    // Only the notices without a source can be subscribed here, as no player is known yet. The
    // player rows of the same table wait for SubscribeToPlayer.
    for (const BindingSlotNotice& row : kBindingSlotNotices)
        if (row.source == BindingSlotSource::Global) ECM_Game14::Subscribe(row.notice, this);
    SetBoolProperty(kAcceptsDrops, true);
    SetDropPredicate(&CarriesEntry);
}

// The player's listeners are found through m_playerId, and OnEntityDetached does nothing when no
// player was attached, so it can be called here in either case.
BindingSlotElement::~BindingSlotElement()
{
    OnEntityDetached(nullptr);
    DetachAll();
}

UIElement* BindingSlotElement::IsA(std::uint32_t id)
{
    if (id == GetClassNumber()) return this;
    return UIElement::IsA(id);
}

WorldEntity* BindingSlotElement::Player() const
{
    return GetLocalPlayerEntity();
}

// The bound entry's record is the one place the binding is kept. A layout without a bound entry
// therefore always reads as unbound.
DID BindingSlotElement::GetBoundId() const
{
    return m_boundEntry != nullptr ? m_boundEntry->GetRecordId() : InvalidDID;
}

bool BindingSlotElement::IsBoundValid() const
{
    return GetBoundId() != InvalidDID;
}

void BindingSlotElement::PlayBindSound()
{
    const DID sound = PlayKeyedUISound(kBindSoundKey);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BindingSlotElement 0x%08X: bind sound %u plays 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(kBindSoundKey),
                     static_cast<unsigned>(sound));
}

// Rebuild goes before BindWatcher because OnEntityAttached picks its subscriptions, text and block
// by the key that Rebuild reads.
void BindingSlotElement::UpdateChildren()
{
    UIElement::UpdateChildren();
    Rebuild();
    BindWatcher();
}

// Each member is written only when the record has it with the right type, so a partial record
// changes just those parts of the key.
void BindingSlotElement::ReadSlotKey(const PropertyCollection& record)
{
    PropertyValue value;
    std::uint32_t word = 0;
    std::int32_t number = 0;
    bool flag = false;
    if (record.Get(kKeyType, value) && value.GetEnum(word)) m_key.keyType = word;
    if (record.Get(kFilter, value) && value.GetEnum(word)) m_key.filter = word;
    // The layout counts the indices from 1 and the key from 0: a layout value of 3 is stored as 2.
    // Key notices are matched against the stored form.
    if (record.Get(kIndexA, value) && value.GetInt(number)) m_key.indexA = number - 1;
    if (record.Get(kIndexB, value) && value.GetInt(number)) m_key.indexB = number - 1;
    if (record.Get(kAlternate, value) && value.GetBool(flag)) m_key.alternate = flag;
}

// Reads the layout again from the start. The lists are cleared first, so a second call does not
// double them, and the element pointers are looked up anew.
void BindingSlotElement::Rebuild()
{
    PropertyValue key;
    if (GetProperty(kSlotKey, key))
        if (const PropertyCollection* record = key.GetSubCollection()) ReadSlotKey(*record);
    UIElement* bound = DescendantNamedBy(*this, kBoundEntry);
    // IsA answers for the class id and the cast then gives the typed pointer. A child of another
    // class leaves m_boundEntry null, and the slot then works without an entry to show.
    m_boundEntry = bound != nullptr ? dynamic_cast<InfoBlockSlotElement*>(bound->IsA(kEntryClass)) : nullptr;
    if (m_boundEntry != nullptr) m_boundEntry->SetAlternateBinding(m_key.alternate);
    m_stateList = DescendantNamedBy(*this, kStateList);
    m_stateIds.clear();
    for (const PropertyValue& entry : ArrayValues(*this, kStateIds)) {
        std::uint32_t state = 0;
        if (entry.GetEnum(state)) m_stateIds.push_back(state);
    }
    UIElement* link = DescendantNamedBy(*this, kLinkChild);
    m_linkChild = link != nullptr ? link->IsA(kLinkClass) : nullptr;
    // The link child stays hidden until the scripts give a link value other than 0 through
    // ShowLink.
    if (m_linkChild != nullptr) m_linkChild->SetVisible(false);
    m_linked.clear();
    for (const PropertyValue& entry : ArrayValues(*this, kLinkedElements)) {
        std::uint32_t id = 0;
        // Ids that are 0 or name no child are skipped. ShowRange takes the place in m_linked as
        // the position, so a skipped id moves the later elements one position down.
        if (!entry.GetEnum(id) || id == 0) continue;
        if (UIElement* element = FindChildElement(this, id)) m_linked.push_back(element);
    }
}

// A link value of 0 means no link and hides the child. Otherwise the child gets the value through
// its DataLinkTarget interface if it has one, else as a plain integer property.
void BindingSlotElement::ShowLink(std::uint32_t value)
{
    if (m_linkChild == nullptr) return;
    if (value == 0) {
        m_linkChild->SetVisible(false);
        return;
    }
    m_linkChild->SetVisible(true);
    if (auto* target = dynamic_cast<DataLinkTarget*>(m_linkChild))
        target->ApplyStatTreeLink(value);
    else
        m_linkChild->SetIntProperty(gmDataLinkDialog::kLinkProperty, static_cast<std::int32_t>(value));
}

// Asks the scripts what the slot shows now. A hidden slot does not ask, so it comes back only
// through a direct ApplyInfoBlock, as ResetFromBlock makes. When a query fails, the slot keeps
// what it shows.
void BindingSlotElement::Refresh()
{
    WorldEntity* player = Player();
    if (!m_shown || player == nullptr) return;
    InfoBlockServices& services = GetInfoBlockServices();
    InfoBlockRecord record;
    // Without an override the block is looked up by the slot's key and brings a script word and a
    // link value with it. With one, the record is looked up by its id alone, so there is no link
    // to show and the link child is hidden.
    if (m_overrideId == InvalidDID) {
        std::uint32_t word = 0, link = 0;
        if (!services.QuerySlotBlock(player, m_key, record, word, link)) return;
        m_scriptWord = word;
        ShowLink(link);
    } else {
        if (!services.QueryRecord(m_overrideId, InvalidDID, 0, 0, record)) return;
        if (m_linkChild != nullptr) m_linkChild->SetVisible(false);
    }
    m_pendingKey = m_key;
    ApplyInfoBlock(record);
}

// Three cases: a record that does not exist hides the slot and leaves the bound entry untouched;
// one that exists with no id shows an empty slot; one with an id is handed to the bound entry and
// makes the slot active.
void BindingSlotElement::ApplyInfoBlock(const InfoBlockRecord& record)
{
    if (!m_logged || record.exists != m_loggedShown || record.id != m_loggedId) {
        m_logged = true;
        m_loggedShown = record.exists;
        m_loggedId = record.id;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BindingSlotElement 0x%08X: slot key (type %u, filter %u, index %d, %d) applies record "
                         "0x%08X, %s\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_key.keyType),
                         static_cast<unsigned>(m_key.filter), static_cast<int>(m_key.indexA),
                         static_cast<int>(m_key.indexB), static_cast<unsigned>(record.id),
                         record.exists ? "shown" : "hidden");
    }
    m_shown = record.exists;
    m_blockApplied = true;
    SetVisible(m_shown);
    // m_shown must be set before this point, since ComputeMouseEnabled, Refresh, Select and
    // CommitChange all go by it.
    if (!m_shown) return;
    SetMouseEnabled(true);
    if (m_boundEntry == nullptr) return;
    if (record.id != InvalidDID) {
        // The ranks fill the update in the order current, maximum, minimum: the current rank
        // becomes the index into the state list, the maximum the count of linked elements in
        // range, and the minimum the first position of the range.
        EntryUpdate({record.id, GetState(), record.currentRank, record.maximumRank, record.minimumRank});
        Activate();
    }
    if (record.id == InvalidDID)
        m_boundEntry->ClearRecord();
    else
        m_boundEntry->SetRecord(record);
}

// An update for an entry other than the bound one is ignored, which also covers a slot without a
// bound entry.
void BindingSlotElement::EntryUpdate(const BindingEntryUpdate& update)
{
    if (m_boundEntry == nullptr || update.id != GetBoundId()) return;
    // An empty state list (a layout without states) leaves the list's state as it is.
    if (m_stateList != nullptr && !m_stateIds.empty() && update.index >= 0) {
        const std::size_t index = static_cast<std::size_t>(update.index);
        // An index past the end takes the last state. With three states, index 1 gives the second
        // and index 5 the third; a negative index never gets here.
        m_stateList->SetState(index < m_stateIds.size() ? m_stateIds[index] : m_stateIds.back());
    }
    SetState(update.state);
    ShowRange(update);
}

// Positions count from 1. With five linked elements, count 3 and first 1, the first three carry
// the entry's id with offsets 0, 1 and 2 and take the mouse, while the last two get no id, offset
// 0 and no mouse. Elements out of range are written too, so that a smaller count clears what a
// larger one left.
void BindingSlotElement::ShowRange(const BindingEntryUpdate& update)
{
    for (std::size_t i = 0; i < m_linked.size(); ++i) {
        UIElement& element = *m_linked[i];
        const std::int32_t position = static_cast<std::int32_t>(i) + 1;
        const bool inRange = position <= update.count;
        element.SetDataIDProperty(kRangeId, DataID(inRange ? update.id : InvalidDID));
        element.SetIntProperty(kRangeOffset, inRange ? position - update.first : 0);
        element.SetMouseEnabled(inRange);
        element.SetFlags1(kF1RestMessages, inRange);
    }
}

void BindingSlotElement::Activate()
{
    if (m_active && !m_blockApplied) return;
    SetMouseEnabled(true);
    m_active = true;
    UpdateText();
    // Only the inactive state is replaced. A state that the scripts or an entry update have set
    // stays as it is.
    if (GetState() == kInactiveState) SetState(kActiveState);
}

void BindingSlotElement::Deactivate()
{
    if (!m_active && !m_blockApplied) return;
    m_active = false;
    UpdateText();
    SetState(kInactiveState);
}

// The text follows m_active, m_playerFlag and the key, so it is built again whenever the slot is
// activated or deactivated or a player is attached. An inactive slot has neither text nor tooltip.
void BindingSlotElement::UpdateText()
{
    if (!m_active) {
        ClearText();
        SetFlags2(kF2Tooltip, false);
        return;
    }
    StringInfo name;
    // For a player with the flag, key types 5 and 2 have names of their own, and the filter is not
    // added to them.
    if (m_playerFlag && (m_key.keyType == 5 || m_key.keyType == 2)) {
        name.SetTokenAndTable(m_key.keyType == 5 ? kFlaggedToken5 : kFlaggedToken2, kTextTable);
    } else {
        EnumMapper::LookupStringInfo(kKeyTypeNames, m_key.keyType, name);
        StringInfo filter;
        RefWString first, second;
        // A filter of 0 means no filter, and the key type's name stands alone. Otherwise the two
        // names are joined with a space, but only if both texts can be read; if either fails, the
        // key type's name is kept.
        if (m_key.filter != 0 && EnumMapper::LookupStringInfo(kFilterNames, m_key.filter, filter) &&
            name.GetText(first, false) && filter.GetText(second, false)) {
            std::u16string joined(first.GetView());
            joined += u' ';
            joined += second.GetView();
            name.SetLiteral(RefWString(joined.c_str()), false);
        }
    }
    StringInfo text;
    // The name is not shown by itself: it fills a variable in the slot's text token, so the
    // wording around it comes from the string table.
    text.SetTokenAndTable(kSlotToken, kTextTable);
    text.SetVariableStringInfo(kNameVariable, name);
    SetText(text);
    SetFlags2(kF2Tooltip, true);
}

void BindingSlotElement::SetDragEnabled(bool on)
{
    if (m_boundEntry == nullptr) return;
    m_boundEntry->SetBoolProperty(kDragEnabled, on);
    m_boundEntry->SetBoolProperty(InfoBlockSlotElement::kHighlight, on);
}

// Unlike Refresh, this does not test m_shown, so it can show a slot again that ResetForGrid or an
// earlier block has hidden. The block is always looked up by key, even while an override is set,
// and the override is dropped whether or not the query succeeds.
void BindingSlotElement::ResetFromBlock()
{
    InfoBlockRecord record;
    std::uint32_t word = 0, link = 0;
    if (WorldEntity* player = Player(); player != nullptr && GetInfoBlockServices().QuerySlotBlock(player, m_key, record, word, link))
        ApplyInfoBlock(record);
    ResetOverride();
}

void BindingSlotElement::ResetOverride()
{
    m_overrideId = InvalidDID;
    if (m_linkChild != nullptr) m_linkChild->SetVisible(false);
}

// Only tells the scripts. The bound entry is not changed here; it follows when a key notice or a
// new block comes back.
void BindingSlotElement::Assign(DID id)
{
    WorldEntity* player = Player();
    if (player == nullptr) return;
    GetInfoBlockServices().AssignEntry(player, m_key, id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "BindingSlotElement 0x%08X: assigns record 0x%08X under its key (type %u, index %d, %d)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                     static_cast<unsigned>(m_key.keyType), static_cast<int>(m_key.indexA), static_cast<int>(m_key.indexB));
}

// The scripts are given the entry and the key type but not the indices, so the entry need not be
// the one this slot shows. HandleDrop relies on that for entries dragged from elsewhere.
void BindingSlotElement::Unassign(DID id)
{
    WorldEntity* player = Player();
    if (player == nullptr) return;
    GetInfoBlockServices().UnassignEntry(player, id, m_key.keyType);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BindingSlotElement 0x%08X: unassigns record 0x%08X of key type %u\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                     static_cast<unsigned>(m_key.keyType));
}

// An alternate slot never binds: choosing an entry on it takes that entry's binding away instead.
void BindingSlotElement::Select(DID id)
{
    if (m_key.alternate) {
        Unassign(id);
        return;
    }
    // The entry now in the slot is released before the new one is sent or queued.
    if (m_shown && m_active && IsBoundValid()) Unassign(GetBoundId());
    if (m_locked) {
        // The key is copied along with the id, so the queued record goes out under the key it was
        // chosen for. There is one place in the queue, so a later selection replaces an earlier
        // one.
        m_pendingKey = m_key;
        m_pendingId = id;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BindingSlotElement 0x%08X: locked, queues record 0x%08X under its key (type %u, index %d, %d)\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                         static_cast<unsigned>(m_key.keyType), static_cast<int>(m_key.indexA),
                         static_cast<int>(m_key.indexB));
        return;
    }
    Assign(id);
    PlayBindSound();
}

// Sends the queued record once the unlock notice has asked for the update. The id is cleared and
// the request removed in the same pass, so a record is sent at most once; without a local player
// it is dropped.
void BindingSlotElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind != kPendingUpdate) {
        UIElement::OnUpdateRequest(kind, argument);
        return;
    }
    if (m_pendingId != InvalidDID) {
        if (WorldEntity* player = Player()) {
            GetInfoBlockServices().AssignEntry(player, m_pendingKey, m_pendingId);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "BindingSlotElement 0x%08X: unlocked, sends the queued record 0x%08X under key (type %u, "
                             "index %d, %d)\n",
                             static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_pendingId),
                             static_cast<unsigned>(m_pendingKey.keyType), static_cast<int>(m_pendingKey.indexA),
                             static_cast<int>(m_pendingKey.indexB));
        }
        m_pendingId = InvalidDID;
    }
    RemoveUpdateRequest(kPendingUpdate);
}

// Reports the slot's key to the scripts and whether its entry differs from m_lastId, which is the
// entry noted at RecvNotice_10000207 and not the one of the last commit. No entry before and none
// now counts as unchanged; gaining, losing or swapping an entry counts as changed.
void BindingSlotElement::CommitChange()
{
    if (m_key.alternate || !m_shown || !m_active || m_boundEntry == nullptr) return;
    const DID bound = GetBoundId();
    const bool boundValid = bound != InvalidDID, lastValid = m_lastId != InvalidDID;
    const bool changed = boundValid != lastValid || (boundValid && lastValid && bound != m_lastId);
    GetInfoBlockServices().CommitSlotChange(m_key, changed);
}

// The checks run from cheap to specific, and a failed one returns not handled without calling the
// scripts. The panel at the top must allow dragging, and the dragged element must carry a valid id
// and the slot's own key type.
int BindingSlotElement::HandleDrop(const UIElement* dragged, bool flagged, UIElementID target)
{
    if (m_locked || dragged == nullptr) return kUINotHandled;
    UIElement* top = FindTopLevelAncestor();
    if (top == nullptr || !top->IsPropertyTrue(kDragEnabled)) return kUINotHandled;
    DataID carried;
    std::uint32_t keyType = 0, filter = 0;
    if (!dragged->GetDataIDProperty(kDragId, carried) || carried.did == InvalidDID ||
        !dragged->GetEnumProperty(InfoBlockSlotElement::kDragKeyType, keyType) || keyType != m_key.keyType)
        return kUINotHandled;
    // A slot with filter 0 takes entries of any filter. A slot with filter 7 refuses an element
    // with filter 4, but lets one through that carries no filter property.
    if (m_key.filter != 0 && dragged->GetEnumProperty(InfoBlockSlotElement::kDragFilter, filter) && filter != m_key.filter)
        return kUINotHandled;
    if (Player() == nullptr) return kUINotHandled;
    const DID id = carried.did;
    if (GetInfoBlockServices().IsRecordTaken(id)) {
        Unassign(id);
        return kUINotHandled;
    }
    // A drop that completes on this slot binds the entry. Any other drop the slot hears of is an
    // entry leaving it, and falls through to the unassign below.
    if (flagged && target == GetElementID()) {
        std::int32_t index = 0;
        if (!dragged->GetIntProperty(InfoBlockSlotElement::kDragFlag, index)) return kUINotHandled;
        Select(id);
        return kUIHandledStop;
    }
    Unassign(id);
    return kUIHandledStop;
}

int BindingSlotElement::HandleMessage(UIMessage& message)
{
    if (message.type == uimsg::kDrop) {
        // The drop message carries the input router's drop record: its proxy is the dragged
        // element; the drop completes at its target (a drag out of the slot ends at the slot as
        // its source, with another target).
        const auto* record = UIDropRecord::Of(message);
        if (record == nullptr) return kUINotHandled;
        // An entry dragged out of the slot and dropped back onto it was bound by the target's
        // message; the copy the slot then gets as the drag's source must not unbind it again.
        if (record->targetDone && record->target == this && record->source == this) return kUIHandledStop;
        return HandleDrop(record->proxy, record->CompletesAt(message.target), message.targetId);
    }
    // The link opens only if the scripts allow actions now and the target's data has the marker
    // property; the marker's value is not looked at. Whatever the outcome, the click goes on to
    // the base class.
    if (message.type == kClickMessage && message.param1 == kLinkClick && IsPropertyTrue(kOpensLink)) {
        InfoBlockServices& services = GetInfoBlockServices();
        if (services.ActionsAllowed()) {
            const DID target = services.ActionTarget(GetBoundId());
            PropertyValue marker;
            if (target != InvalidDID && services.DataProperty(target, kLinkMarker, marker)) {
                services.OpenEntryLink(target);
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "BindingSlotElement 0x%08X: link click on record 0x%08X opens data object 0x%08X\n",
                                 static_cast<unsigned>(GetElementID()), static_cast<unsigned>(GetBoundId()),
                                 static_cast<unsigned>(target));
            }
        }
    }
    return UIElement::HandleMessage(message);
}

// Only an alternate slot with an entry takes its state from here. For a normal slot the call does
// nothing, which is why the notice handlers below can call it without asking which kind they are
// on.
void BindingSlotElement::RefreshState()
{
    if (!m_key.alternate || !IsBoundValid()) return;
    SetState(GetInfoBlockServices().EntryVisualState(GetBoundId()));
}

void BindingSlotElement::OnEntryNotice(DID id)
{
    if (id != InvalidDID && id == GetBoundId()) RefreshState();
}

// Both sides count indices from 0. A slot laid out with indices 3 and 1 is stored as 2 and 0 and
// matches a notice with 2 and 0 of the same key type.
bool BindingSlotElement::MatchesKey(const BindingKeyTriple& triple) const
{
    return !m_key.alternate && triple.keyType == m_key.keyType && triple.indexA == m_key.indexA &&
           triple.indexB == m_key.indexB;
}

void BindingSlotElement::OnKeyNotice(const BindingKeyTriple& triple, StateID state)
{
    if (!m_active) return;
    if (!MatchesKey(triple)) {
        RefreshState();
        return;
    }
    CommitChange();
    // The scripts may know no state for the entry (0): the slot keeps the one it shows.
    if (state != 0) SetState(state);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "BindingSlotElement 0x%08X: key notice (type %u, index %d, %d) is the slot's, bound record "
                     "0x%08X committed, state 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(triple.keyType),
                     static_cast<int>(triple.indexA), static_cast<int>(triple.indexB),
                     static_cast<unsigned>(GetBoundId()), static_cast<unsigned>(GetState()));
}

void BindingSlotElement::OnKeyClearNotice(const BindingKeyTriple& triple)
{
    if (!m_active) return;
    if (!MatchesKey(triple)) {
        RefreshState();
        return;
    }
    // The entry is cleared before CommitChange, which reads the bound id from it. In the other
    // order the commit would still compare the old entry.
    if (m_boundEntry != nullptr) m_boundEntry->ClearRecord();
    SetState(kActiveState);
    CommitChange();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "BindingSlotElement 0x%08X: key clear notice (type %u, index %d, %d) is the slot's, bound entry "
                     "cleared, state 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(triple.keyType),
                     static_cast<int>(triple.indexA), static_cast<int>(triple.indexB),
                     static_cast<unsigned>(GetState()));
}

void BindingSlotElement::OnEntryRecordNotice()
{
    Refresh();
}

void BindingSlotElement::RecvNotice_100002E5()
{
    MarkAnswerPending(m_locked, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BindingSlotElement 0x%08X: locked, drops refused\n",
                     static_cast<unsigned>(GetElementID()));
}

// The queued record is not sent from inside the notice. An update request is set, and
// OnUpdateRequest sends the record when the element is next asked to update.
void BindingSlotElement::RecvNotice_100002E6()
{
    LogNoticeHeard("BindingSlotElement", *this, "unlocked, drops taken again");
    m_locked = 0;
    SetBoolProperty(kAcceptsDrops, true);
    if (m_pendingId != InvalidDID) AddUpdateRequest(kPendingUpdate);
}

// The entry notices carry script payloads of no stated type, which the slot does not read: it asks
// the scripts for its block again.
void BindingSlotElement::RecvNotice_100001EF(Entity*, NoticeObject*)
{
    OnEntryRecordNotice();
}

void BindingSlotElement::RecvNotice_1000020B(Entity*, NoticeObject*)
{
    OnEntryRecordNotice();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "BindingSlotElement 0x%08X: the player's entry update heard, the slot binds record 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(GetBoundId()));
}

// A key notice carries the record's block and the key in its script form (the key type, then the
// two indices). The bound entry hears the notice as its own; the slot's state is the scripts' state
// for the entry the block names.
void BindingSlotElement::RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key)
{
    LogNoticeHeard("BindingSlotElement", *this, "a record key of the player's added");
    if (!m_active || block == nullptr || key == nullptr) return;
    const BindingKeyTriple triple = ReadKeyTriple(*static_cast<const ScriptRecord459*>(key));
    if (!MatchesKey(triple)) {
        RefreshState();
        return;
    }
    // The bound entry must hear the notice first, because OnKeyNotice commits the id that the
    // entry holds by then.
    if (m_boundEntry != nullptr) m_boundEntry->RecvNotice_1000009D(source, block, key);
    const DID entry = static_cast<const GameInfoBlock*>(block)->dataId1;
    // A block without an entry gives state 0, which OnKeyNotice takes as no state, so the slot
    // keeps the one it shows.
    OnKeyNotice(triple, entry == InvalidDID ? 0 : GetInfoBlockServices().EntryVisualState(entry));
}

void BindingSlotElement::RecvNotice_1000019C(Entity*, NoticeObject* block, NoticeObject* key)
{
    LogNoticeHeard("BindingSlotElement", *this, "a record key of the player's cleared");
    if (block == nullptr || key == nullptr) return;
    OnKeyClearNotice(ReadKeyTriple(*static_cast<const ScriptRecord459*>(key)));
}

void BindingSlotElement::RecvNotice_10000135(Entity*, NoticeObject*)
{
    RefreshState();
}

void BindingSlotElement::RecvNotice_10000196()
{
    RefreshState();
}

void BindingSlotElement::RecvNotice_10000215(NoticeFiveFieldRecord, bool)
{
    RefreshState();
}

void BindingSlotElement::RecvNotice_100002C0(Entity*, std::int32_t id, bool)
{
    OnEntryNotice(static_cast<DID>(id));
}

// Notes the entry bound at this moment as the base that CommitChange compares with. A slot that is
// hidden, inactive or without a bound entry keeps its earlier note.
void BindingSlotElement::RecvNotice_10000207()
{
    if (m_shown && m_active && m_boundEntry != nullptr) m_lastId = GetBoundId();
}

// The player's properties matter only to a normal slot that is not active yet: a change of one of
// the three may mean that the scripts now have an entry for it. An active slot hears of changes
// through the key and entry notices.
void BindingSlotElement::OnPlayerProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if ((id == kPlayerAction || id == kPlayerSlotsA || id == kPlayerSlotsB) && !m_key.alternate && !m_active) Refresh();
}

void BindingSlotElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnPlayerProperty(value);
}

void BindingSlotElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    OnPlayerProperty(value);
}

void BindingSlotElement::SubscribeToPlayer()
{
    WorldEntity* player = Player();
    if (player == nullptr) return;
    // The table decides which notices come from the player. Rows marked AlternatePlayer are added
    // only for an alternate slot, which in turn does not listen to the two slot properties.
    Entity* source = AsNoticeEntity(player);
    for (const BindingSlotNotice& row : kBindingSlotNotices)
        if (row.source == BindingSlotSource::Player || (row.source == BindingSlotSource::AlternatePlayer && m_key.alternate))
            ECM_Game14::SubscribeToSource(source, row.notice, this);
    if (!m_key.alternate) {
        EntityProperties::AddListener(player, kPlayerSlotsA, this, false);
        EntityProperties::AddListener(player, kPlayerSlotsB, this, false);
    }
    EntityProperties::AddListener(player, kPlayerAction, this, false);
}

// The player is kept by instance id and not by pointer, so that a later detach can look it up
// again and find out if it is gone.
void BindingSlotElement::OnEntityAttached(WorldEntity* player)
{
    if (player == nullptr) return;
    m_playerId = player->instanceID;
    // The flag is set before UpdateText, which picks the name of key types 5 and 2 by it.
    m_playerFlag = InstanceIDHasFlag0(player->instanceID);
    UpdateText();
    SubscribeToPlayer();
    Refresh();
}

// Takes the slot out of all notices and leaves it hidden. As m_shown is false afterwards, Refresh
// does nothing until a block is applied directly.
void BindingSlotElement::ResetForGrid()
{
    OnEntityDetached(nullptr);
    DetachAll();
    SetVisible(false);
    m_shown = false;
    m_blockApplied = true;
    if (m_boundEntry != nullptr) {
        StopListeningToAllEntities(m_boundEntry);
        m_boundEntry->DetachAll();
    }
}

void BindingSlotElement::OnEntityDetached(WorldEntity*)
{
    // With no player attached there is nothing to undo, so a second call, such as the destructor's
    // after ResetForGrid, returns here.
    if (m_playerId == kInvalidEntityInstanceID) return;
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) {
        if (m_key.alternate)
            EntityProperties::RemoveListener(player, kPlayerAction, this);
        else
            EntityProperties::RemoveAllListeners(player, this);
        Entity* source = AsNoticeEntity(player);
        // Both kinds of player rows are unsubscribed whatever the slot's kind, so this loop does
        // not depend on the key.
        for (const BindingSlotNotice& row : kBindingSlotNotices)
            if (row.source == BindingSlotSource::Player || row.source == BindingSlotSource::AlternatePlayer)
                ECM_Game14::UnsubscribeFromSource(source, row.notice, this);
    }
    // The id is cleared even when the player can no longer be found, in which case there is no
    // entity left to remove listeners from.
    m_playerId = kInvalidEntityInstanceID;
}
