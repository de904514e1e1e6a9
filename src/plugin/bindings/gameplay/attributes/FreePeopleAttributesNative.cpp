/*
 * Mirrors numbers from the game layer into two arrays and turns each difference into a named
 * script event. Subscribing ends in a full Refresh, and most notices lead back to it; it queries
 * everything and passes the results through Store and UpdateResistance, which drop values equal to
 * the cached ones. Professions take a path of their own: RefreshProfessions rebuilds a map of held
 * objects, called from Refresh and from the profession notice. The Value enum, the event table and
 * the index arithmetic in Refresh share one order, so they have to change together.
 */
#include "plugin/bindings/gameplay/attributes/FreePeopleAttributesNative.h"

#include "engine/shared/emp/map/EnumValueMapping.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/skills/ProfessionNatives.h"

namespace {

// The table is indexed by Value, so its order must be that of the enum: kArmor is 11 and finds
// "ArmorChanged". There is no range check; the argument must be below kIntegerCount.
const RefString& ValueEvent(std::uint32_t value)
{
    static const RefString kEvents[] = {
        RefString("BaseVitalityChanged"), RefString("VitalityChanged"), RefString("BaseAgilityChanged"),
        RefString("AgilityChanged"),      RefString("BaseFateChanged"), RefString("FateChanged"),
        RefString("BaseMightChanged"),    RefString("MightChanged"),    RefString("BaseWillChanged"),
        RefString("WillChanged"),         RefString("BaseArmorChanged"), RefString("ArmorChanged"),
        RefString("MoneyChanged"),        RefString("DestinyPointsChanged")};
    return kEvents[value];
}

// Takes the slot, not the mask: wound resistance has mask 8 but slot 1, and slot 1 finds
// "WoundResistanceChanged".
const RefString& ResistanceEvent(std::uint32_t resistance)
{
    static const RefString kEvents[] = {RefString("BaseResistanceChanged"), RefString("WoundResistanceChanged"),
                                        RefString("FearResistanceChanged"), RefString("DiseaseResistanceChanged"),
                                        RefString("PoisonResistanceChanged")};
    return kEvents[resistance];
}

// Refresh order of the resistances, by their masks.
constexpr struct {
    std::uint32_t mask;
    FreePeopleAttributesNative::Resistance slot;
} kResistances[] = {{2048, FreePeopleAttributesNative::kBaseResistance},
                    {8, FreePeopleAttributesNative::kWoundResistance},
                    {64, FreePeopleAttributesNative::kFearResistance},
                    {2, FreePeopleAttributesNative::kDiseaseResistance},
                    {128, FreePeopleAttributesNative::kPoisonResistance}};

} // namespace

FreePeopleAttributesNative::FreePeopleAttributesNative(InstanceID id)
{
    SetInstanceID(id);
}

FreePeopleAttributesNative::~FreePeopleAttributesNative()
{
    // Done in this destructor's body, where virtual calls still reach this class's overrides; from
    // a base destructor they no longer would.
    SetInstanceID(kInvalidEntityInstanceID);
    for (auto& [id, profession] : m_professions) ReleaseHeld(profession);
}

void FreePeopleAttributesNative::SubscribeEntity(WorldEntity* entity)
{
    // Two of the notices, 0x10000055 and 0x100000F7, are taken from this entity alone; the other
    // four are global. The closing Refresh picks up whatever changed before the subscriptions
    // existed.
    Entity* source = NoticeEntityOf(entity);
    ECM_Game01::Subscribe(ECM_Game01::kId_1000024E, this);
    ECM_Game36::Subscribe(ECM_Game36::kId_1000001B, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000055, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_10000164, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_10000198, this);
    ECM_Game07::SubscribeToSource(source, ECM_Game07::kId_100000F7, this);
    Refresh();
}

void FreePeopleAttributesNative::UnsubscribeEntity(WorldEntity* entity)
{
    ECM_Game01::Unsubscribe(ECM_Game01::kId_1000024E, this);
    ECM_Game36::Unsubscribe(ECM_Game36::kId_1000001B, this);
    ECM_Game02::Unsubscribe(ECM_Game02::kId_10000164, this);
    ECM_Game02::Unsubscribe(ECM_Game02::kId_10000198, this);
    // The global subscriptions are dropped above this test, because they need no entity; the two
    // below can only be undone with the source they were made on.
    if (entity == nullptr) return;
    Entity* source = NoticeEntityOf(entity);
    ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_10000055, this);
    ECM_Game07::UnsubscribeFromSource(source, ECM_Game07::kId_100000F7, this);
}

void FreePeopleAttributesNative::Store(Value value, std::int32_t number)
{
    if (m_values[value] == number) return;
    // Stored before the event fires, so that a handler reading the getter finds the new number.
    m_values[value] = number;
    FireEvent(ValueEvent(value));
}

void FreePeopleAttributesNative::UpdateResistance(std::uint32_t mask, float value)
{
    for (const auto& entry : kResistances) {
        // The mask must equal an entry exactly, it is not tested bit by bit: 64 updates slot 2 and
        // can fire "FearResistanceChanged", while 72 (8 and 64 together) matches nothing and
        // changes nothing.
        if (entry.mask != mask) continue;
        if (m_resistances[entry.slot] == value) return;
        m_resistances[entry.slot] = value;
        FireEvent(ResistanceEvent(entry.slot));
        return;
    }
}

void FreePeopleAttributesNative::Refresh()
{
    WorldEntity* entity = GetBoundEntity();
    if (entity == nullptr) {
        // The zeros go through Store as well, so scripts hear of the loss only for values that
        // were not 0 already.
        for (std::uint32_t v = 0; v < kIntegerCount; ++v) Store(static_cast<Value>(v), 0);
        for (const auto& entry : kResistances) UpdateResistance(entry.mask, 0.0f);
        // The professions stay as the last refresh with the entity left them.
        return;
    }
    GameplayQueries& queries = GetGameplayQueries();
    // Statistics 1-5: vitality, agility, fate, might, will; a failed query reads (0, 0).
    for (std::int32_t type = 1; type <= 5; ++type) {
        IntPair pair;
        if (!queries.QueryStatistic(entity, type, pair)) pair = IntPair();
        // Each statistic fills two neighbouring values, base first: type 3 gives index 4,
        // kBaseFate, and the current value goes to 5, kFate.
        const auto base = static_cast<Value>((type - 1) * 2);
        Store(base, pair.first);
        Store(static_cast<Value>(base + 1), pair.second);
    }
    IntPair armor;
    if (!queries.QueryArmor(entity, armor)) armor = IntPair();
    Store(kBaseArmor, armor.first);
    Store(kArmor, armor.second);
    for (const auto& entry : kResistances) {
        float value = 0.0f;
        if (!queries.QueryResistance(entity, entry.mask, value)) value = 0.0f;
        UpdateResistance(entry.mask, value);
    }
    std::int32_t money = 0;
    if (!queries.QueryMoney(entity, money)) money = 0;
    Store(kMoney, money);
    Store(kDestinyPoints, GetGameplayDestinyPoints());
    RefreshProfessions();
}

void FreePeopleAttributesNative::RefreshProfessions()
{
    // The map holds bare pointers, so each object is released before clear() forgets it. Every
    // early return below therefore leaves an empty map rather than old professions.
    for (auto& [id, profession] : m_professions) ReleaseHeld(profession);
    m_professions.clear();
    WorldEntity* entity = GetBoundEntity();
    if (entity == nullptr || !IsPluginFeatureEnabled(kProfessionFeature)) return;
    std::vector<GameProfessionRecord> records;
    if (!GetGamePluginQueries().QueryProfessions(entity, records)) return;
    for (const GameProfessionRecord& record : records) {
        // Scripts ask by the profession's script value.
        const std::uint32_t profession = MapEnumValueOrZero(kProfessionEnumType, record.profession);
        // When two records map to the same script value the first one wins. Testing before the
        // allocation avoids making an object that no map entry would own.
        if (m_professions.count(profession) != 0) continue;
        auto* native = new ProfessionInfoNative(record);
        native->PinScriptObject();
        m_professions.emplace(profession, native);
    }
}

// The pointer stays the map's: the next RefreshProfessions releases the object, so callers must
// look it up again after a refresh.
ProfessionInfoNative* FreePeopleAttributesNative::GetProfessionInfo(std::uint32_t profession) const
{
    const auto found = m_professions.find(profession);
    return found != m_professions.end() ? found->second : nullptr;
}

std::uint32_t FreePeopleAttributesNative::GetVocation()
{
    // Read from the entity on each call, not cached; without an entity the 0 set here is what gets
    // mapped.
    std::uint32_t vocation = 0;
    WorldEntity* entity = GetBoundEntity();
    if (entity != nullptr) EntityProperties::InqUInt(entity, kVocationProperty, vocation);
    return MapEnumValueOrZero(kVocationEnumType, vocation);
}

void FreePeopleAttributesNative::RecvNotice_100000F7(Entity*, std::int32_t)
{
    // The professions are rebuilt before the event, so a handler that asks for them gets the new
    // objects. Unlike the cached values, this event fires on every notice.
    RefreshProfessions();
    static const RefString kEvent("VocationChanged");
    FireEvent(kEvent);
}
