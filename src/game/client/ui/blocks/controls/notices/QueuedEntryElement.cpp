/*
 * Shows a queue of entries for the local player, a summary of them, and the details of a chosen
 * id. Player notices change m_entries and m_current, and Refresh then redraws slots, summary,
 * visibility and details in that order. Property changes reach OnPlayerProperty, which refreshes
 * or clears the queue when the active state flips and updates the details for a new choice.
 * Details shown while inactive are temporary: an update request runs until m_hideTime and then
 * hides them. Questions for the game go through a replaceable QueuedEntryServices object.
 */
#include "game/client/ui/blocks/controls/notices/QueuedEntryElement.h"

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"

namespace {

// The program's answers. The summary call takes the first entry's DataID and the count and
// yields only a text, so the icon stays clear.
class ScriptQueuedEntryServices final : public QueuedEntryServices {
public:
    bool QueueApplies(WorldEntity* player) override
    {
        Buffer<std::uint32_t> ids;
        // The script fills a list of ids, but only its yes or no is used. A null player answers
        // false without a call, which stops Refresh before it draws anything.
        return player != nullptr && InvokeEntityScript_084E_000A(player, ids);
    }
    bool Summarize(const std::vector<DID>& ids, std::uint32_t count, StringInfo& text, DID& icon) override
    {
        // The icon is set before the call, so it has a defined value when the queue is empty or
        // the script fails too.
        icon = InvalidDID;
        return !ids.empty() && InvokeScript_0107_001E(ids.front(), static_cast<std::int32_t>(count), text);
    }
    // The label's text is what script 0x01040001 gives for the DataID. The script table types
    // that id as the entity's name-colour code (entity, in/out code), a form that yields no text,
    // so the call is made here in the label's own form: the DataID in, a text out, a bool back.
    // A run that does not finish, or answers false, leaves the label empty.
    static constexpr std::uint32_t kDetailLabelScript = 0x01040001;
    static constexpr std::uint32_t kStringInfoType = 199;
    bool DetailLabel(DID id, StringInfo& text) override
    {
        ScriptStub call(kDetailLabelScript);
        // The last argument first.
        call.PushReference(call.PushObjectVariable(kStringInfoType, &text));
        call.PushWord(id);
        call.Run();
        // The bool is popped before the text. A false answer returns at once, with the text not
        // popped.
        if (!call.Finished() || !call.PopBool()) return false;
        return call.PopObject(kStringInfoType, text);
    }
    bool DetailIds(DID id, std::vector<DID>& out) override
    {
        List<std::uint32_t> ids, extra;
        // The script fills two lists; only the first is handed on, and the second is dropped.
        if (!InvokeScript_07A6_005C(static_cast<std::int32_t>(id), ids, extra)) return false;
        out.assign(ids.begin(), ids.end());
        return true;
    }
    double GameSeconds() override
    {
        const GameTime* clock = GameTime::Get();
        // With no game clock the time reads 0.0.
        return clock != nullptr ? clock->GetGameSeconds() : 0.0;
    }
};

ScriptQueuedEntryServices g_scriptServices;
QueuedEntryServices* g_services = nullptr;

// The empty text a cleared text element shows.
StringInfo EmptyText()
{
    StringInfo text;
    text.SetLiteral(RefWString(), false);
    return text;
}

// Element ids and counts in the bag may be stored as an enum or as an unsigned number; both are
// accepted. A missing member or another type gives false.
bool MemberId(const PropertyCollection& members, PropertyID id, std::uint32_t& out)
{
    const PropertyValue* member = members.Find(id);
    return member != nullptr && (member->GetEnum(out) || member->GetUInt(out));
}

} // namespace

// Only the pointer is kept, so the object must outlive its use here. Null brings back the script
// services.
void SetQueuedEntryServices(QueuedEntryServices* services)
{
    g_services = services;
}

QueuedEntryServices& GetQueuedEntryServices()
{
    return g_services != nullptr ? *g_services : g_scriptServices;
}

QueuedEntryServices& GetScriptQueuedEntryServices()
{
    return g_scriptServices;
}

QueuedEntryElement::QueuedEntryElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    // The element starts hidden, and Refresh or UpdateDetails shows it once there is something to
    // show.
    SetVisible(false);
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) Attach(player);
}

QueuedEntryElement::~QueuedEntryElement()
{
    // The update request is dropped first, so none stays registered for an element that is going.
    Service(false);
    DetachAll();
    // m_player is only compared here unless it is still the local player, so an old pointer is not
    // used.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
}

void QueuedEntryElement::Attach(WorldEntity* player)
{
    // A login notice can name a player already attached; returning keeps its subscriptions from
    // being made twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    SubscribeToPlayerPresence(*this, player);
    // The first three ids are the queue's reset, add and remove notices. Subscribing to the player
    // as source limits them to that player, and the handlers check the source once more.
    for (std::uint32_t id : {ECM_Game33::kId_10000168, ECM_Game33::kId_1000020A, ECM_Game33::kId_1000011E})
        ECM_Game33::SubscribeToSource(AsNoticeEntity(player), id, this);
    ECM_Game12::SubscribeToSource(AsNoticeEntity(player), ECM_Game12::kId_100001B3, this);
    for (std::uint32_t id : {ECM_Game03::kId_1000005A, ECM_Game03::kId_10000212, ECM_Game03::kId_10000072})
        ECM_Game03::SubscribeToSource(AsNoticeEntity(player), id, this);
    for (PropertyID id : {kPlayerState, kChosenId})
        EntityProperties::AddListener(player, id, this, false);
}

void QueuedEntryElement::ShowQueriedSlots(Entity* source)
{
    // Notices from another source, or after the player has gone, are neither counted nor shown.
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    ++m_slotQueries;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "QueuedEntryElement: %u of the player's record notices heard\n",
                     m_slotQueries);
    FillListFromScriptQuery(m_slots);
}

void QueuedEntryElement::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void QueuedEntryElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    // The listeners are removed while m_player still names the player. Clearing it afterwards lets
    // Attach accept the next player, even one at the same address.
    EntityProperties::RemoveAllListeners(m_player, this);
    m_player = nullptr;
    DetachAll();
}

void QueuedEntryElement::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    // Before the children exist the record waits for UpdateChildren.
    if (value.GetPropertyID() == kChildren && GetFirstChild() != nullptr) BindChildren(value);
}

void QueuedEntryElement::UpdateChildren()
{
    UIElement::UpdateChildren();
    PropertyValue children;
    // The bag is read again here because its ids can be resolved only once the children exist.
    if (GetProperty(kChildren, children)) BindChildren(children);
}

bool QueuedEntryElement::BindChildren(const PropertyValue& bag)
{
    const PropertyCollection* members = bag.GetSubCollection();
    if (members == nullptr) return false;
    bool all = true;
    std::uint32_t id = 0;
    // Looks up one text child by the id stored in the bag. An id that leads to no text element
    // clears the overall result, while a member without a readable id only yields null.
    auto text = [&](PropertyID member) -> UIElement_Text* {
        if (!MemberId(*members, member, id)) return nullptr;
        UIElement_Text* found = AsTextElement(FindDescendant(id));
        all = all && found != nullptr;
        return found;
    };
    // A bag that lacks a member leaves the earlier pointer in place, so a partial bag rebinds only
    // what it names.
    if (members->Find(kTextChild) != nullptr) m_text = text(kTextChild);
    if (members->Find(kDetailLabel) != nullptr) m_detailLabel = text(kDetailLabel);
    if (MemberId(*members, kIcon, id)) {
        m_icon = FindDescendant(id);
        all = all && m_icon != nullptr;
    }
    // A count of 0 is raised to 1, so the summary is asked for at least one; 3 stays 3.
    if (MemberId(*members, kSummaryCount, id)) m_summaryCount = id == 0 ? 1 : id;
    auto slots = [&](PropertyID member, std::vector<UIElement*>& out, bool resetState) {
        const PropertyValue* list = members->Find(member);
        std::uint32_t count = 0;
        if (list == nullptr || !list->GetArraySize(count)) return;
        // Clearing first keeps a second binding from doubling the slots. A bag without this array
        // returned above and keeps the old ones.
        out.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue item;
            std::uint32_t slotId = 0;
            UIElement* slot = nullptr;
            if (list->GetArrayElement(i, item) && (item.GetEnum(slotId) || item.GetUInt(slotId)))
                slot = FindDescendant(slotId);
            // A missing or wrong-class slot is skipped and the rest close up. With four ids and
            // the second unusable, the vector holds three slots, its index 1 is the third id's
            // element, and the result is false.
            if (slot == nullptr || slot->IsA(kSlotClass) == nullptr) {
                all = false;
                continue;
            }
            slot->SetVisible(false);
            if (resetState) slot->SetState(0);
            out.push_back(slot);
        }
    };
    slots(kSlots, m_slots, true);
    slots(kDetailSlots, m_detailSlots, false);
    return all;
}

void QueuedEntryElement::OnEntryAdded(InstanceID id, DID data)
{
    // An invalid id or DataID is refused, so neither enters the queue by this path.
    if (id == kInvalidEntityInstanceID || data == InvalidDID) return;
    m_entries.push_back(Entry{id, data});
    // The newest entry becomes current, so Refresh draws from its slot onward; the slots before it
    // already show their entries.
    m_current = static_cast<std::uint32_t>(m_entries.size() - 1);
    // The volume argument grows by 0.1 with each place in the queue: 1.0 for the first entry, 1.3
    // for the fourth.
    PlayUISoundAtVolume(LookupKeyedDataId(kSoundKey, 0), 1.0f + 0.1f * static_cast<float>(m_current));
    Refresh();
}

void QueuedEntryElement::OnEntryRemoved(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id != id) continue;
        // Only the first entry with this id is removed; the loop ends after it, so a later
        // duplicate stays.
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_entries.empty())
            m_current = 0;
        else
            m_current = static_cast<std::uint32_t>(i < m_entries.size() ? i : m_entries.size() - 1);
        Refresh();
        return;
    }
}

// The reset's list comes from the game scripts as an object whose element layout the client is
// not told, so the queue is emptied and the adds that follow refill it.
void QueuedEntryElement::RecvNotice_10000168(Entity* source, NoticeObject*)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    // The empty list clears the slots and summary; the adds that follow draw their entries one by
    // one.
    OnEntriesReset({});
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "QueuedEntryElement: the queue is reset (%zu waiting), heard by 0x%08X\n",
                     m_entries.size(), static_cast<unsigned>(GetElementID()));
}

void QueuedEntryElement::RecvNotice_1000020A(Entity* source, std::uint64_t id, std::int32_t data)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    OnEntryAdded(id, static_cast<DID>(data));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "QueuedEntryElement: record %u joins the queue (%zu waiting)\n",
                     static_cast<std::uint32_t>(data), m_entries.size());
}

void QueuedEntryElement::RecvNotice_1000011E(Entity* source, std::uint64_t id)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    OnEntryRemoved(id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "QueuedEntryElement: an entry leaves the queue (%zu waiting), heard by 0x%08X\n",
                     m_entries.size(), static_cast<unsigned>(GetElementID()));
}

void QueuedEntryElement::OnEntriesReset(const std::vector<Entry>& entries)
{
    m_entries.clear();
    Refresh();
    m_entries = entries;
    // Starting from 0 makes the second Refresh rewrite the slots from the first one, so those
    // beyond the new entries are blanked.
    m_current = 0;
    Refresh();
}

void QueuedEntryElement::ClearQueue()
{
    // Nothing is redrawn here; the callers follow with Refresh.
    m_entries.clear();
    m_current = 0;
}

bool QueuedEntryElement::Refresh()
{
    QueuedEntryServices& services = GetQueuedEntryServices();
    // When the queue does not apply, the function returns before touching any child, so the
    // display stays as it was.
    if (!services.QueueApplies(GetLocalPlayerEntity())) return false;
    if (!m_slots.empty()) {
        // Index 0 is let through even with an empty queue, because ShowEntries must then blank the
        // slots. Any other index has to name an existing entry.
        if (m_current != 0 && m_current >= m_entries.size()) return false;
        ShowEntries(m_current);
    }
    if (m_text != nullptr || m_icon != nullptr) UpdateSummary();
    // While active, the element stays up by itself, so the timed hiding of the details is
    // cancelled.
    if (Active()) Service(false);
    SetVisible(Active());
    // Details are forced hidden when inactive, which also hides the element. When active, they are
    // redrawn for the chosen id.
    UpdateDetails(!Active());
    return true;
}

void QueuedEntryElement::ShowEntries(std::uint32_t from)
{
    // There may be more entries than slots: with five slots, a sixth entry at index 5 has none and
    // nothing is drawn.
    if (from >= m_slots.size()) return;
    InstanceID own = kInvalidEntityInstanceID;
    GetLocalPlayerID(own);
    for (std::size_t i = from; i < m_slots.size(); ++i) {
        UIElement* slot = m_slots[i];
        // Slots past the last entry are reset to an empty DataID and state 0. With two entries,
        // five slots and a start of 1, slot 1 takes the second entry and slots 2 to 4 are blanked.
        if (i < m_entries.size()) {
            slot->SetDataIDProperty(kSlotDataId, DataID(m_entries[i].data));
            slot->SetState(m_entries[i].id == own ? kOwnEntryState : 0);
        } else {
            slot->SetDataIDProperty(kSlotDataId, DataID());
            slot->SetState(0);
        }
    }
}

void QueuedEntryElement::UpdateSummary()
{
    if (m_text == nullptr && m_icon == nullptr) return;
    StringInfo text;
    DID icon = InvalidDID;
    bool shown = false;
    // A summary needs at least two entries. With none or one, the text is emptied and the icon is
    // set to the invalid id.
    if (m_entries.size() >= 2) {
        std::vector<DID> ids;
        ids.reserve(m_entries.size());
        for (const Entry& entry : m_entries)
            ids.push_back(entry.data);
        shown = GetQueuedEntryServices().Summarize(ids, m_summaryCount, text, icon);
    }
    if (m_icon != nullptr) m_icon->SetImageSource(shown ? icon : InvalidDID, kIconDrawMode);
    if (m_text != nullptr) m_text->SetTextContent(shown ? text : EmptyText());
}

void QueuedEntryElement::UpdateDetails(bool forceHidden)
{
    QueuedEntryServices& services = GetQueuedEntryServices();
    if (m_detailLabel == nullptr || m_detailSlots.empty() || !services.QueueApplies(GetLocalPlayerEntity())) return;
    DataID chosen;
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    std::uint32_t word = 0;
    // If there is no player, no such property or no unsigned value, chosen stays as constructed,
    // and the validity test below decides.
    if (player != nullptr && EntityProperties::Inq(player, kChosenId, value) && value.GetUInt(word)) chosen = DataID(word);
    if (!chosen.IsValid() || forceHidden) {
        m_detailLabel->SetVisible(false);
        for (UIElement* slot : m_detailSlots)
            slot->SetVisible(false);
        // An active element stays visible without details, since it still shows the queue.
        if (!Active()) SetVisible(false);
        return;
    }
    StringInfo label;
    const bool labelled = services.DetailLabel(chosen.did, label);
    m_detailLabel->SetTextContent(labelled ? label : EmptyText());
    // An answer of true with an empty text still hides the label.
    m_detailLabel->SetVisible(labelled && !label.IsEmpty());
    std::vector<DID> ids;
    // More ids than slots counts as no list: four ids for three slots fill none of them, instead
    // of showing a part.
    const bool listed = services.DetailIds(chosen.did, ids) && ids.size() <= m_detailSlots.size();
    // All detail slots are visited, so those left from a longer earlier list are hidden.
    for (std::size_t i = 0; i < m_detailSlots.size(); ++i) {
        const bool filled = listed && i < ids.size();
        if (filled) m_detailSlots[i]->SetDataIDProperty(kSlotDataId, DataID(ids[i]));
        m_detailSlots[i]->SetVisible(filled);
    }
    if (!Active()) {
        SetVisible(true);
        // A new choice while the details are up moves the hide time on; Service(true) then finds
        // the request already running and adds no second one.
        m_hideTime = services.GameSeconds() + kDetailSeconds;
        Service(true);
    }
}

void QueuedEntryElement::Service(bool on)
{
    // m_serviced pairs each added request with one removal, so callers may ask for the same state
    // repeatedly.
    if (on == m_serviced) return;
    m_serviced = on;
    if (on)
        AddUpdateRequest(kServiceKind);
    else
        RemoveUpdateRequest(kServiceKind);
}

void QueuedEntryElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement::OnUpdateRequest(kind, argument);
    if (kind != kServiceKind || GetQueuedEntryServices().GameSeconds() < m_hideTime) return;
    // Once the time is reached, an inactive element hides its details and itself. If it has become
    // active meanwhile, the details are redrawn and it stays.
    UpdateDetails(!Active());
    // The request ends after one pass, because the UpdateDetails call above does not start a new
    // one.
    Service(false);
}

void QueuedEntryElement::OnPlayerProperty(const PropertyValue& value, bool removed)
{
    if (value.GetPropertyID() == kChosenId) {
        if (!removed) UpdateDetails(false);
        return;
    }
    if (value.GetPropertyID() != kPlayerState) return;
    // Taken before m_playerState changes, so the code below can tell entering the active state
    // from leaving it.
    const bool wasActive = Active();
    if (removed) {
        if (wasActive) {
            ClearQueue();
            Refresh();
        }
        m_playerState = 0;
        return;
    }
    std::uint32_t state = 0;
    // A value that is not an enum is ignored and the previous state stays.
    if (!value.GetEnum(state)) return;
    m_playerState = state;
    // Leaving the active state empties the queue before redrawing, so old entries do not return at
    // the next activation. Entering it only redraws, keeping entries that were queued before. A
    // change that does not flip Active() redraws nothing.
    if (wasActive && !Active()) {
        ClearQueue();
        Refresh();
    } else if (!wasActive && Active()) {
        Refresh();
    }
}
