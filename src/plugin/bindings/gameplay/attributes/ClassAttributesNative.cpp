/*
 * Turns the local player's active effects into script events, driven by one table row per
 * character class. A notice or a full sync changes the key set, then runs the hooks, and
 * KeyChanged leads to OnWatchedEffectChanged, which either fires a slot's event or works the
 * stance out anew. The class resource takes a separate path: a property listener on the bound
 * entity leads straight to the resource event. The row is held by reference and the slots are
 * resolved once in the constructor, so both must be in place before the first sync.
 */
#include "plugin/bindings/gameplay/attributes/ClassAttributesNative.h"

#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/actors/PlayerNative.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"
#include "plugin/bindings/gameplay/attributes/WardenAttributesNative.h"

namespace keys = plugin_class_keys;

namespace {

// Marks "no event" in the rows below. A row part written {} comes to the same: null events or zero
// keys for all seven slots.
constexpr const char* kNone = nullptr;

// The per-class kinds, in the order of the attributes package.
const ClassAttributesKind kKinds[] = {
    {keys::kUrslingAttributes, {76, 0, 0, 0, 0, 0, 0}, {"FormChanged", kNone, kNone, kNone, kNone, kNone, kNone}, 26,
     "WrathChanged", StanceRule::kNone, 214},
    {keys::kDuskBoltAttributes, {}, {}, 0, kNone, StanceRule::kNone, 179},
    {keys::kBurglarAttributes, {0, 75, 74, 0, 0, 0, 0},
     {kNone, "IsCriticalTier1AvailableChanged", "IsCriticalTier2AvailableChanged", kNone, kNone, kNone, kNone}, 0, kNone,
     StanceRule::kNone, 40},
    {keys::kCaptainAttributes, {16, 35, 37, 40, 0, 0, 0},
     {"IsInEnemyDefeatResponseChanged", "IsInFellowDefeatResponseChanged", "IsReadiedTier1AvailableChanged",
      "IsReadiedTier2AvailableChanged", kNone, kNone, kNone},
     0, kNone, StanceRule::kNone, 24},
    {keys::kChampionAttributes, {}, {}, 2, "FervorChanged", StanceRule::kNone, 172},
    {keys::kChickenAttributes, {}, {}, 0, kNone, StanceRule::kNone, 192},
    {keys::kDefilerAttributes, {}, {}, 0, kNone, StanceRule::kNone, 128},
    {keys::kGuardianAttributes, {0, 36, 45, 41, 44, 42, 38},
     {kNone, "IsBlockTier1AvailableChanged", "IsBlockTier2AvailableChanged", "IsBlockTier3AvailableChanged",
      "IsParryTier1AvailableChanged", "IsParryTier2AvailableChanged", "IsParryTier3AvailableChanged"},
     0, kNone, StanceRule::kNone, 23},
    {keys::kHunterAttributes, {0, 1, 17, 27, 0, 0, 0}, {}, 1, "FocusChanged", StanceRule::kHunter, 162},
    {keys::kSageCallerAttributes, {}, {}, 0, kNone, StanceRule::kNone, 185},
    {keys::kMinstrelAttributes, {0, 4, 12, 18, 69, 34, 68},
     {kNone, "IsSerenadeTier1AvailableChanged", "IsSerenadeTier2AvailableChanged", "IsSerenadeTier3AvailableChanged",
      kNone, kNone, kNone},
     0, kNone, StanceRule::kMinstrel, 31},
    {keys::kRangerAttributes, {}, {}, 0, kNone, StanceRule::kNone, 191},
    {keys::kReaverAttributes, {}, {}, 0, kNone, StanceRule::kNone, 71},
    {keys::kSpellBinderAttributes, {28, 0, 0, 0, 0, 0, 0}, {"IsChargedChanged", kNone, kNone, kNone, kNone, kNone, kNone},
     4, "AttunementChanged", StanceRule::kNone, 193},
    {keys::kTrollAttributes, {}, {}, 3, "RampageChanged", StanceRule::kNone, 190},
    {keys::kWardenAttributes, {0, 0, 71, 70, 0, 0, 0}, {}, 0, kNone, StanceRule::kWarden, 194},
    {keys::kWarLeaderAttributes, {}, {}, 0, kNone, StanceRule::kNone, 52},
    {keys::kWeaverAttributes, {}, {}, 0, kNone, StanceRule::kNone, 127},
};

// The effect notices of the player's entity, in the order they are subscribed.
constexpr std::uint32_t kEffectNotices[] = {ECM_Game02::kId_10000115, ECM_Game02::kId_10000180, ECM_Game02::kId_10000206};

} // namespace

// The pointer leads into the static table, so it stays valid for as long as an object refers to
// its row.
const ClassAttributesKind* FindClassAttributesKind(std::uint32_t key)
{
    for (const ClassAttributesKind& kind : kKinds)
        if (kind.key == key) return &kind;
    return nullptr;
}

// Class numbers differ from row to row, so the first match is the one match: 162 gives the hunter
// row, 40 the burglar row.
const ClassAttributesKind* FindClassAttributesKindOfClass(std::uint32_t classValue)
{
    for (const ClassAttributesKind& kind : kKinds)
        if (kind.classNumber == classValue) return &kind;
    return nullptr;
}

AttributesNative* CreateClassAttributesFor(std::uint32_t classValue, InstanceID id)
{
    const ClassAttributesKind* kind = FindClassAttributesKindOfClass(classValue);
    if (kind == nullptr) return nullptr;
    // The warden row has a native class of its own; the other rows share ClassAttributesNative and
    // differ by their data alone.
    if (kind->key == keys::kWardenAttributes) return new WardenAttributesNative(id);
    return new ClassAttributesNative(*kind, id);
}

ClassAttributesNative::ClassAttributesNative(const ClassAttributesKind& kind, InstanceID id) : m_kind(kind)
{
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        DID did = kNoDataID;
        // An unused slot or a failed lookup leaves kNoDataID in the slot.
        if (kind.effectKeys[slot] != 0 && LookupEnumDataId(kind.effectKeys[slot], did)) m_slots[slot] = did;
    }
    // Comes after the slots are filled, because the sync it starts already compares keys with
    // them. During this constructor the hooks resolve to this class's versions, not to overrides
    // in a derived class.
    ClassAttributesNative::SetInstanceID(id);
    // Needs the binding made above: without a bound entity no listener would be added.
    if (kind.resourceKind != 0) SetResourceKind(kind.resourceKind);
}

ClassAttributesNative::~ClassAttributesNative()
{
    // Done while the id is still bound, since the entity is found through it.
    if (WorldEntity* entity = FindRememberedEntity(GetInstanceID(), m_resourceEntity))
        EntityProperties::RemoveListener(entity, m_resourceId, this);
    m_resourceEntity = nullptr;
    // The base version is called so that no sync, and so no hook, runs during destruction.
    AttributesNative::SetInstanceID(kInvalidEntityInstanceID);
    m_keys.clear();
}

void ClassAttributesNative::SetInstanceID(InstanceID id)
{
    // Binding comes first, so hooks and events of the sync already see the new entity.
    AttributesNative::SetInstanceID(id);
    SyncKeys();
}

void ClassAttributesNative::SetResourceKind(std::int32_t kind)
{
    WorldEntity* entity = GetBoundEntity();
    // The old listener is removed under the old property id, so this must come before m_resourceId
    // is overwritten.
    if (entity != nullptr && m_resourceId != 0 && entity == m_resourceEntity)
        EntityProperties::RemoveListener(entity, m_resourceId, this);
    m_resourceEntity = nullptr;
    m_resourceKind = kind;
    PropertyID id = 0;
    StringInfo name;
    // A failed query counts as no resource: id 0 adds no listener and makes GetResource return 0.
    if (!GetGameplayQueries().QueryClassResource(kind, id, name)) id = 0;
    m_resourceId = id;
    if (entity != nullptr && m_resourceId != 0) {
        EntityProperties::AddListener(entity, m_resourceId, this, false);
        m_resourceEntity = entity;
    }
}

std::uint32_t ClassAttributesNative::GetResource()
{
    // Scripts read a class resource as a count: 0 stands for "none" (no resource, no value), and
    // the stored word is passed on unsigned.
    if (m_resourceId == 0) return 0;
    if (WorldEntity* entity = GetBoundEntity())
        return static_cast<std::uint32_t>(ReadEntityInt(entity, m_resourceId, 0));
    // Without an entity the number comes from a PropertyValue initialised for the property, and it
    // counts only when its type is Int.
    PropertyValue value;
    std::int32_t number = 0;
    const bool known =
        value.InitForProperty(m_resourceId) && value.GetType() == PropertyType::Int && value.GetInt(number);
    return known ? static_cast<std::uint32_t>(number) : 0;
}

void ClassAttributesNative::OnBoundPropertyChanged(PropertyID id)
{
    // Other properties of the entity may be reported here too; a kind without a resource event
    // stays silent.
    if (id != m_resourceId || m_kind.resourceEvent == nullptr) return;
    const RefString event(m_kind.resourceEvent);
    FireEvent(event);
}

void ClassAttributesNative::SubscribeExtra()
{
    if (!IsBound()) return;
    // The subscription is on the local player's entity even when the object is bound to another
    // one; IsOwnSource then drops what arrives.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    for (std::uint32_t id : kEffectNotices) ECM_Game02::SubscribeToSource(NoticeEntityOf(player), id, this);
    m_noticeSource = player;
    // The id is kept beside the pointer so that UnsubscribeExtra can find out whether the entity
    // still exists.
    GetLocalPlayerID(m_noticeSourceId);
}

void ClassAttributesNative::UnsubscribeExtra()
{
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource)) {
        for (std::uint32_t id : kEffectNotices) ECM_Game02::UnsubscribeFromSource(NoticeEntityOf(player), id, this);
    }
    m_noticeSource = nullptr;
    m_noticeSourceId = kInvalidEntityInstanceID;
}

void ClassAttributesNative::RecvNotice_10000180(Entity* source, NoticeObject* record)
{
    if (record != nullptr) OnKeyAdded(source, EffectRecordOf(record)->id);
}

void ClassAttributesNative::RecvNotice_10000206(Entity* source, NoticeObject* record)
{
    if (record != nullptr) OnKeyRemoved(source, EffectRecordOf(record)->id);
}

bool ClassAttributesNative::IsOwnSource(Entity* source) const
{
    if (source == nullptr) return false;
    WorldEntity* entity = GetBoundEntity();
    // Notices carry an Entity while the binding gives a WorldEntity, so the bound one is converted
    // before the comparison. An unbound object owns no source.
    return entity != nullptr && NoticeEntityOf(entity) == source;
}

void ClassAttributesNative::OnKeyAdded(Entity* source, std::uint32_t key)
{
    if (!IsOwnSource(source)) return;
    // The set changes before the hooks, which read it through IsSlotActive. A repeated add fires a
    // slot's event again, but not "StanceChanged", since UpdateStance compares with the old
    // stance.
    m_keys.insert(key);
    KeyAdded(key);
    KeyChanged(key);
}

void ClassAttributesNative::OnKeyRemoved(Entity* source, std::uint32_t key)
{
    if (!IsOwnSource(source)) return;
    m_keys.erase(key);
    KeyRemoved(key);
    KeyChanged(key);
}

void ClassAttributesNative::OnKeysRefreshed(Entity* source)
{
    if (IsOwnSource(source)) SyncKeys();
}

void ClassAttributesNative::SyncKeys()
{
    // The list is the local player's whatever the object is bound to: the object stands for
    // the local player, and an unbound one follows it until it is dropped.
    std::vector<GameplayEffectRecord> records;
    if (WorldEntity* player = GetLocalPlayerEntity())
        if (!GetGameplayQueries().QueryEffects(player, records)) records.clear();
    std::unordered_set<std::uint32_t> listed;
    listed.reserve(records.size());
    for (const GameplayEffectRecord& record : records) {
        // The list may name one id several times; it counts once. With the set {5, 7} and the list
        // 7, 9, 9, the key 9 is added once, 7 runs no hook, and 5 is removed below.
        if (!listed.insert(record.id).second) continue;
        if (!m_keys.insert(record.id).second) continue;
        KeyAdded(record.id);
        KeyChanged(record.id);
    }
    // Collected before any is removed: a hook may not see the set half walked.
    std::vector<std::uint32_t> gone;
    for (std::uint32_t key : m_keys)
        if (listed.count(key) == 0) gone.push_back(key);
    // Removing after adding lets a stance switch pass in one step. When a hunter goes from slot 1
    // to slot 2, adding 2 leaves the stance at 1 and removing 1 makes it 2, with one event; the
    // other order would pass through 0 and fire twice.
    for (std::uint32_t key : gone) {
        m_keys.erase(key);
        KeyRemoved(key);
        KeyChanged(key);
    }
}

void ClassAttributesNative::OnWatchedEffectChanged(std::uint32_t effect)
{
    // Unused slots hold 0, so the test of the effect key keeps an effect id of 0 from matching
    // them.
    const auto isSlot = [&](std::uint32_t slot) { return m_slots[slot] == effect && m_kind.effectKeys[slot] != 0; };
    switch (m_kind.stance) {
    case StanceRule::kHunter:
        // The hunter and warden rows name no slot events, so their watched effects act through the
        // stance alone.
        if (isSlot(1) || isSlot(2) || isSlot(3)) UpdateStance();
        return;
    case StanceRule::kWarden:
        if (isSlot(2) || isSlot(3)) UpdateStance();
        return;
    case StanceRule::kMinstrel:
        for (std::uint32_t slot = 1; slot <= 3; ++slot) {
            if (!isSlot(slot)) continue;
            // There is no null test here: a row with the minstrel rule must name an event for each
            // of slots 1 to 3.
            FireEvent(RefString(m_kind.slotEvents[slot]));
            return;
        }
        // Slots 4 to 6 have no events of their own and feed the stance.
        if (isSlot(4) || isSlot(5) || isSlot(6)) UpdateStance();
        return;
    case StanceRule::kNone:
        break;
    }
    // The first equal slot fires its event, without comparing states.
    for (std::uint32_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!isSlot(slot)) continue;
        // A used slot without an event still ends the search.
        if (m_kind.slotEvents[slot] != nullptr) FireEvent(RefString(m_kind.slotEvents[slot]));
        return;
    }
}

void ClassAttributesNative::UpdateStance()
{
    std::uint32_t stance = 0;
    switch (m_kind.stance) {
    case StanceRule::kHunter:
        // The lowest active slot wins: with 2 and 3 both active the stance is 2. An unresolved
        // slot is passed over, so its 0 cannot match a key.
        for (std::uint32_t slot = 1; slot <= 3; ++slot) {
            if (m_slots[slot] == kNoDataID || !IsSlotActive(slot)) continue;
            stance = slot;
            break;
        }
        break;
    case StanceRule::kMinstrel:
        // Slot 4 takes precedence over 5 and 6, which share stance 1; with 4 and 5 both active the
        // result is 2.
        stance = IsSlotActive(4) ? 2 : (IsSlotActive(5) || IsSlotActive(6)) ? 1 : 0;
        break;
    case StanceRule::kWarden:
        // Slot 2 takes precedence over slot 3, and the stance equals the slot number, so this rule
        // yields 0, 2 or 3.
        stance = IsSlotActive(2) ? 2 : IsSlotActive(3) ? 3 : 0;
        break;
    case StanceRule::kNone:
        return;
    }
    if (stance == m_stance) return;
    // Stored before the event, so a handler that reads GetStance gets the new value.
    m_stance = stance;
    FireStanceChanged();
}

void ClassAttributesNative::FireStanceChanged() const
{
    static const RefString kEvent("StanceChanged");
    FireEvent(kEvent);
}
