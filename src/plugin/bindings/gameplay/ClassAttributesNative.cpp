/*
 * Turns effect and property changes of a player into script events, driven by one constant table
 * row per class. CreateClassAttributesFor goes from a class value to a name, then to a class key
 * and its row, and builds the object on that row. Notices and full scans both pass through
 * OnEffectAdded and OnEffectRemoved, and only a real change of m_active goes on to
 * OnWatchedEffectChanged, which fires a slot event or recomputes the stance. The resource takes a
 * separate path, through the property listener that SetResourceKind registers. The slots must be
 * filled before the first scan, because effects are matched against them.
 */
#include "plugin/bindings/gameplay/ClassAttributesNative.h"

#include <cstring>
#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/shared/GameUIDataTables.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/PlayerNative.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"
#include "plugin/bindings/gameplay/WardenAttributesNative.h"

namespace keys = plugin_class_keys;

namespace {

constexpr const char* kNone = nullptr;

// The per-class kinds, in the order of the attributes package.
const ClassAttributesKind kKinds[] = {
    {keys::kUrslingAttributes, {76, 0, 0, 0, 0, 0, 0}, {"FormChanged", kNone, kNone, kNone, kNone, kNone, kNone}, 26,
     "WrathChanged", StanceRule::kNone},
    {keys::kDuskfletchAttributes, {}, {}, 0, kNone, StanceRule::kNone},
    {keys::kBurglarAttributes, {0, 75, 74, 0, 0, 0, 0},
     {kNone, "IsCriticalTier1AvailableChanged", "IsCriticalTier2AvailableChanged", kNone, kNone, kNone, kNone}, 0, kNone,
     StanceRule::kNone},
    {keys::kCaptainAttributes, {16, 35, 37, 40, 0, 0, 0},
     {"IsInEnemyDefeatResponseChanged", "IsInFellowDefeatResponseChanged", "IsReadiedTier1AvailableChanged",
      "IsReadiedTier2AvailableChanged", kNone, kNone, kNone},
     0, kNone, StanceRule::kNone},
    {keys::kChampionAttributes, {}, {}, 2, "FervorChanged", StanceRule::kNone},
    {keys::kChickenAttributes, {}, {}, 0, kNone, StanceRule::kNone},
    {keys::kDefilerAttributes, {}, {}, 0, kNone, StanceRule::kNone},
    {keys::kGuardianAttributes, {0, 36, 45, 41, 44, 42, 38},
     {kNone, "IsBlockTier1AvailableChanged", "IsBlockTier2AvailableChanged", "IsBlockTier3AvailableChanged",
      "IsParryTier1AvailableChanged", "IsParryTier2AvailableChanged", "IsParryTier3AvailableChanged"},
     0, kNone, StanceRule::kNone},
    {keys::kHunterAttributes, {0, 1, 17, 27, 0, 0, 0}, {}, 1, "FocusChanged", StanceRule::kHunter},
    {keys::kSagecallerAttributes, {}, {}, 0, kNone, StanceRule::kNone},
    {keys::kMinstrelAttributes, {0, 4, 12, 18, 69, 34, 68},
     {kNone, "IsSerenadeTier1AvailableChanged", "IsSerenadeTier2AvailableChanged", "IsSerenadeTier3AvailableChanged",
      kNone, kNone, kNone},
     0, kNone, StanceRule::kMinstrel},
    {keys::kRangerAttributes, {}, {}, 0, kNone, StanceRule::kNone},
    {keys::kReaverAttributes, {}, {}, 0, kNone, StanceRule::kNone},
    {keys::kGlyphwrightAttributes, {28, 0, 0, 0, 0, 0, 0}, {"IsChargedChanged", kNone, kNone, kNone, kNone, kNone, kNone},
     4, "AttunementChanged", StanceRule::kNone},
    {keys::kTrollAttributes, {}, {}, 3, "RampageChanged", StanceRule::kNone},
    {keys::kWardenAttributes, {0, 0, 71, 70, 0, 0, 0}, {}, 0, kNone, StanceRule::kWarden},
    {keys::kWarLeaderAttributes, {}, {}, 0, kNone, StanceRule::kNone},
    {keys::kWeaverAttributes, {}, {}, 0, kNone, StanceRule::kNone},
};

// The effect notices of the player's entity, in the order they are subscribed.
constexpr std::uint32_t kEffectNotices[] = {ECM_Game02::kId_10000115, ECM_Game02::kId_10000180, ECM_Game02::kId_10000206};

// The Class values the plug-in API names itself.
constexpr struct {
    // Used when the enumeration has no name for the value: 194 still leads to "WardenAttributes",
    // while 126 gives "Stalker", for which CreateClassAttributesFor returns null.
    std::uint32_t value;
    const char* name;
} kKnownClasses[] = {{194, "Warden"}, {126, "Stalker"}};


} // namespace

const ClassAttributesKind* FindClassAttributesKind(std::uint32_t key)
{
    // The result points into the constant table, so it stays valid after the call and an object
    // can keep a reference to its row in m_kind.
    for (const ClassAttributesKind& kind : kKinds)
        if (kind.key == key) return &kind;
    return nullptr;
}

RefString ClassEnumerationName(std::uint32_t classValue)
{
    RefString name;
    // An empty name counts as no answer, so the fixed names below are tried in that case too.
    if (MasterProperty::GetEnumValueName(kPlayerClassProperty, classValue, name) && !name.IsEmpty()) return name;
    for (const auto& known : kKnownClasses)
        if (known.value == classValue) return RefString(known.name);
    return RefString();
}

AttributesNative* CreateClassAttributesFor(std::uint32_t classValue, InstanceID id)
{
    const RefString name = ClassEnumerationName(classValue);
    if (name.IsEmpty() || std::strcmp(name.CStr(), "Undefined") == 0 || std::strcmp(name.CStr(), "Stalker") == 0)
        return nullptr;
    const RefString className = RefString::FromFormat("%sAttributes", name.CStr());
    for (const PluginClassRow& row : kPluginClassRows) {
        // The base key is tested along with the name, so a row of the same name from another
        // family is passed over. For the class name "Captain" the row sought is
        // "CaptainAttributes".
        if (row.baseKey != keys::kClassAttributes || std::strcmp(row.name, className.CStr()) != 0) continue;
        // This test must come before the table lookup: kKinds has a row for this key as well, and
        // the lookup would build the plain class from it.
        if (row.key == keys::kWardenAttributes) return new WardenAttributesNative(id);
        if (const ClassAttributesKind* kind = FindClassAttributesKind(row.key)) return new ClassAttributesNative(*kind, id);
    }
    return nullptr;
}

ClassAttributesNative::ClassAttributesNative(const ClassAttributesKind& kind, InstanceID id) : m_kind(kind)
{
    // A slot whose key is 0 or whose lookup fails stays at kNoDataID. This loop has to run before
    // the binding below, whose scan compares effects with the slots.
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        DID did = kNoDataID;
        if (kind.effectKeys[slot] != 0 && LookupEnumDataId(kind.effectKeys[slot], did)) m_slots[slot] = did;
    }
    // The first scan runs in here and sets the starting stance. During construction, virtual calls
    // stop at this class, so a derived override of OnWatchedEffectChanged does not see these
    // effects.
    ClassAttributesNative::SetInstanceID(id);
    // Comes after the binding, since the listener is put on the bound entity.
    if (kind.resourceKind != 0) SetResourceKind(kind.resourceKind);
}

ClassAttributesNative::~ClassAttributesNative()
{
    // The entity is looked up with the current instance id, so this must happen before the
    // unbinding below replaces that id.
    if (WorldEntity* entity = FindRememberedEntity(GetInstanceID(), m_resourceEntity))
        EntityProperties::RemoveListener(entity, m_resourceId, this);
    m_resourceEntity = nullptr;
    AttributesNative::SetInstanceID(kInvalidEntityInstanceID);
    m_active.clear();
}

void ClassAttributesNative::SetInstanceID(InstanceID id)
{
    // The base goes first because the scan asks for the bound entity and has to see the new id.
    AttributesNative::SetInstanceID(id);
    ScanActiveEffects();
}

void ClassAttributesNative::SetResourceKind(std::int32_t kind)
{
    WorldEntity* entity = GetBoundEntity();
    // The old listener is removed while m_resourceId still holds the property it was registered
    // for; the lines below overwrite it.
    if (entity != nullptr && m_resourceId != 0 && entity == m_resourceEntity)
        EntityProperties::RemoveListener(entity, m_resourceId, this);
    m_resourceEntity = nullptr;
    m_resourceKind = kind;
    PropertyID id = 0;
    StringInfo name;
    // A kind without an answer leaves the id at 0, which means no listener and nil from
    // GetResource.
    if (!GetGameplayQueries().QueryClassResource(kind, id, name)) id = 0;
    m_resourceId = id;
    if (entity != nullptr && m_resourceId != 0) {
        EntityProperties::AddListener(entity, m_resourceId, this, false);
        m_resourceEntity = entity;
    }
}

LuaValueArray ClassAttributesNative::GetResource()
{
    LuaValueArray result;
    if (m_resourceId == 0) {
        result.Append(LuaValue());
    } else if (WorldEntity* entity = GetBoundEntity()) {
        result.Append(LuaValue(static_cast<double>(ReadEntityInt(entity, m_resourceId, 0))));
    } else {
        // With a resource but no entity, the script gets the value that the property itself is set
        // up with, provided it is an integer, and nil otherwise.
        PropertyValue value;
        std::int32_t number = 0;
        const bool known = value.InitForProperty(m_resourceId) && value.GetType() == PropertyType::Int && value.GetInt(number);
        result.Append(known ? LuaValue(static_cast<double>(number)) : LuaValue());
    }
    return result;
}

void ClassAttributesNative::OnBoundPropertyChanged(PropertyID id)
{
    if (id != m_resourceId || m_kind.resourceEvent == nullptr) return;
    const RefString event(m_kind.resourceEvent);
    FireEvent(event);
}

void ClassAttributesNative::SubscribeExtra()
{
    if (!IsBound()) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    for (std::uint32_t id : kEffectNotices) ECM_Game02::SubscribeToSource(NoticeEntityOf(player), id, this);
    // The pointer is kept together with the player's id so that UnsubscribeExtra can look the
    // entity up again instead of relying on the pointer alone.
    m_noticeSource = player;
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

void ClassAttributesNative::RecvNotice_10000180(Entity*, NoticeObject* record)
{
    if (record != nullptr) OnEffectAdded(EffectRecordOf(record)->id);
}

void ClassAttributesNative::RecvNotice_10000206(Entity*, NoticeObject* record)
{
    if (record != nullptr) OnEffectRemoved(EffectRecordOf(record)->id);
}

void ClassAttributesNative::OnEffectAdded(std::uint32_t effect)
{
    // The set holds ids, not counts: a repeated add changes nothing and fires nothing, and a
    // single remove ends the effect. The set is updated before the call, so handlers read the new
    // state.
    if (m_active.insert(effect).second) OnWatchedEffectChanged(effect);
}

void ClassAttributesNative::OnEffectRemoved(std::uint32_t effect)
{
    if (m_active.erase(effect) != 0) OnWatchedEffectChanged(effect);
}

void ClassAttributesNative::ScanActiveEffects()
{
    std::vector<GameplayEffectRecord> records;
    WorldEntity* player = IsBound() ? GetBoundEntity() : nullptr;
    // When unbound, the records stay empty, so the code below removes all effects held so far,
    // with their events.
    if (player != nullptr) GetGameplayQueries().QueryEffects(player, records);
    std::unordered_set<std::uint32_t> now;
    for (const GameplayEffectRecord& record : records) now.insert(record.id);
    // The loop needs a copy, since OnEffectRemoved erases from m_active and would invalidate an
    // iterator over it.
    const std::unordered_set<std::uint32_t> before = m_active;
    // Removals go before additions. If a minstrel's slot 4 effect was replaced by the slot 5 one,
    // the stance goes from 2 to 0 here and then to 1 below, so "StanceChanged" fires twice.
    for (std::uint32_t effect : before)
        if (now.count(effect) == 0) OnEffectRemoved(effect);
    for (std::uint32_t effect : now) OnEffectAdded(effect);
}

void ClassAttributesNative::OnWatchedEffectChanged(std::uint32_t effect)
{
    // The key test keeps unused slots out, as they hold 0 and would match an effect id of 0.
    const auto isSlot = [&](std::uint32_t slot) { return m_slots[slot] == effect && m_kind.effectKeys[slot] != 0; };
    switch (m_kind.stance) {
    case StanceRule::kHunter:
        if (isSlot(1) || isSlot(2) || isSlot(3)) UpdateStance();
        return;
    case StanceRule::kWarden:
        if (isSlot(2) || isSlot(3)) UpdateStance();
        return;
    case StanceRule::kMinstrel:
        for (std::uint32_t slot = 1; slot <= 3; ++slot) {
            if (!isSlot(slot)) continue;
            // A row with this rule must name an event for slots 1 to 3, because the name is used
            // here without a null test.
            FireEvent(RefString(m_kind.slotEvents[slot]));
            return;
        }
        if (isSlot(4) || isSlot(5) || isSlot(6)) UpdateStance();
        return;
    case StanceRule::kNone:
        break;
    }
    // The first equal slot fires its event, without comparing states.
    for (std::uint32_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!isSlot(slot)) continue;
        if (m_kind.slotEvents[slot] != nullptr) FireEvent(RefString(m_kind.slotEvents[slot]));
        return;
    }
}

void ClassAttributesNative::UpdateStance()
{
    std::uint32_t stance = 0;
    switch (m_kind.stance) {
    case StanceRule::kHunter:
        // The lowest active slot wins and its number is the stance: with slots 2 and 3 both active
        // the result is 2.
        for (std::uint32_t slot = 1; slot <= 3; ++slot) {
            if (m_slots[slot] == kNoDataID || !IsSlotActive(slot)) continue;
            stance = slot;
            break;
        }
        break;
    case StanceRule::kMinstrel:
        stance = IsSlotActive(4) ? 2 : (IsSlotActive(5) || IsSlotActive(6)) ? 1 : 0;
        break;
    case StanceRule::kWarden:
        // Slot 2 takes precedence, so the stance is 2 when both effects are active and 3 only when
        // slot 3 is active alone.
        stance = IsSlotActive(2) ? 2 : IsSlotActive(3) ? 3 : 0;
        break;
    case StanceRule::kNone:
        return;
    }
    if (stance == m_stance) return;
    // Stored before the event, so a script that asks for the stance in its handler gets the new
    // value.
    m_stance = stance;
    FireStanceChanged();
}

void ClassAttributesNative::FireStanceChanged() const
{
    static const RefString kEvent("StanceChanged");
    FireEvent(kEvent);
}
