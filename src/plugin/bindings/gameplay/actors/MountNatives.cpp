/*
 * Binds script-visible mounts to an entity, caches their numbers and turns changes into script
 * events. A concrete constructor calls its own SetInstanceID, which rebinds through the base
 * class, then rereads the values and shows the name. Later changes come in as property changes or
 * notices and end in the same refresh methods, which compare a fresh reading with the cache and
 * fire on a difference. Fury is the exception: it is read on demand and has no cached copy.
 */
#include "plugin/bindings/gameplay/actors/MountNatives.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "plugin/bindings/gameplay/actors/ActorNative.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/ui/DisplayRoot.h"

namespace {

// The spans handed out by WatchedProperties point straight at these tables, so they need static
// storage.
constexpr PropertyID kMountWatched[] = {kEntityNameProperty, kMountNameProperty};
constexpr PropertyID kBasicMountProperties[] = {kEntityNameProperty, kMountNameProperty, kMountMoraleProperty,
                                                kMountMaxMoraleProperty};

// The table order must match the Statistic enum, because the enum value is the index and no range
// check is made. For example, kStrength is 3 and picks "StrengthChanged".
const RefString& StatisticEvent(std::uint32_t which)
{
    static const RefString kEvents[] = {RefString("BaseArmorChanged"),    RefString("ArmorChanged"),
                                        RefString("BaseStrengthChanged"), RefString("StrengthChanged"),
                                        RefString("BaseAgilityChanged"),  RefString("AgilityChanged")};
    return kEvents[which];
}

} // namespace

// --- Mount ------------------------------------------------------------------------------------

MountNative::~MountNative()
{
    // A virtual call made in a destructor reaches no override of a class already destroyed. Each
    // concrete mount therefore unbinds in its own destructor too, while its overrides still apply.
    SetInstanceID(kInvalidEntityInstanceID);
}

std::span<const PropertyID> MountNative::WatchedProperties() const
{
    return kMountWatched;
}

// Both names lead to the same event and redraw; other ids are ignored here, so derived classes
// filter out their own properties first.
void MountNative::OnBoundPropertyChanged(PropertyID id)
{
    if (id != kEntityNameProperty && id != kMountNameProperty) return;
    FireNameChanged();
    ShowName();
}

// The tests run in order: the payload is touched only after the type is known to be StringInfo and
// the pointer is not null. A failure at any step gives an empty name.
RefWString MountNative::GetName()
{
    WorldEntity* entity = GetBoundEntity();
    PropertyValue value;
    StringInfo name;
    if (entity == nullptr || !EntityProperties::Inq(entity, kMountNameProperty, value) ||
        value.GetType() != PropertyType::StringInfo || value.GetPayload() == nullptr ||
        !value.GetPayload()->GetStringInfo(name))
        return RefWString();
    return name.GetText();
}

// Calls made while there is no script state do nothing, so the constructors can reach this through
// SetInstanceID.
void MountNative::ShowName()
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return;
    m_nameDisplay.ShowMountName(GetDisplayRoot(state), GetName());
}

// --- BasicMount -------------------------------------------------------------------------------

BasicMountNative::BasicMountNative(InstanceID id)
{
    SetInstanceID(id);
}

// The base rebinding must come first, since both following calls read from whatever entity is
// bound at that moment.
void BasicMountNative::SetInstanceID(InstanceID id)
{
    MountNative::SetInstanceID(id);
    RefreshValues();
    ShowName();
}

BasicMountNative::~BasicMountNative()
{
    SetInstanceID(kInvalidEntityInstanceID);
}

std::span<const PropertyID> BasicMountNative::WatchedProperties() const
{
    return kBasicMountProperties;
}

// Both numbers are read before either event fires, and each is stored first, so a handler that
// calls the getter sees the new value. Going from 500 of 800 to unbound fires both events once; a
// second refresh compares 0 with 0 and fires nothing.
void BasicMountNative::RefreshValues()
{
    WorldEntity* entity = GetBoundEntity();
    const std::int32_t morale = entity != nullptr ? ReadEntityInt(entity, kMountMoraleProperty, 0) : 0;
    const std::int32_t maximum = entity != nullptr ? ReadEntityInt(entity, kMountMaxMoraleProperty, 0) : 0;
    if (morale != m_morale) {
        m_morale = morale;
        static const RefString kEvent("MoraleChanged");
        FireEvent(kEvent);
    }
    if (maximum != m_maxMorale) {
        m_maxMorale = maximum;
        static const RefString kEvent("MaxMoraleChanged");
        FireEvent(kEvent);
    }
}

// A change of either morale property rereads both; the comparison in RefreshValues keeps the
// unchanged one silent.
void BasicMountNative::OnBoundPropertyChanged(PropertyID id)
{
    if (id == kMountMoraleProperty || id == kMountMaxMoraleProperty)
        RefreshValues();
    else
        MountNative::OnBoundPropertyChanged(id);
}

// --- CombatMount ------------------------------------------------------------------------------

CombatMountNative::CombatMountNative(InstanceID id)
{
    PropertyID fury = 0;
    StringInfo name;
    // A failed query counts as no fury property, whatever it left in the output argument.
    if (!GetGameplayQueries().QueryClassResource(kFuryKind, fury, name)) fury = 0;
    m_furyId = fury;
    // The watch list has to be filled before the binding below, which can ask WatchedProperties
    // for it.
    m_watched = {kEntityNameProperty, kMountNameProperty, m_furyId};
    SetInstanceID(id);
}

void CombatMountNative::SetInstanceID(InstanceID id)
{
    MountNative::SetInstanceID(id);
    RefreshVitals();
    RefreshStatistics();
    ShowName();
}

CombatMountNative::~CombatMountNative()
{
    SetInstanceID(kInvalidEntityInstanceID);
}

std::span<const PropertyID> CombatMountNative::WatchedProperties() const
{
    // Without a fury property only the two names are watched.
    return std::span<const PropertyID>(m_watched.data(), m_furyId != 0 ? 3 : 2);
}

// The notice subscribed to here ends in RefreshStatistics. UnsubscribeEntity must mirror the id
// exactly.
void CombatMountNative::SubscribeEntity(WorldEntity* entity)
{
    MountNative::SubscribeEntity(entity);
    ECM_Game02::SubscribeToSource(NoticeEntityOf(entity), ECM_Game02::kId_10000055, this);
}

void CombatMountNative::UnsubscribeEntity(WorldEntity* entity)
{
    MountNative::UnsubscribeEntity(entity);
    if (entity != nullptr) ECM_Game02::UnsubscribeFromSource(NoticeEntityOf(entity), ECM_Game02::kId_10000055, this);
}

// Vitals changes are announced on the local player's entity, so this subscription is separate from
// the one on the bound entity. The player and its id are remembered for UnsubscribeExtra.
void CombatMountNative::SubscribeExtra()
{
    if (!IsBound()) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Game02::SubscribeToSource(NoticeEntityOf(player), ECM_Game02::kId_100000FA, this);
    // The mount notice of the player is listened to as well; the mount keeps nothing from it.
    ECM_Game02::SubscribeToSource(NoticeEntityOf(player), ECM_Game02::kId_1000045D, this);
    m_noticeSource = player;
    GetLocalPlayerID(m_noticeSourceId);
}

void CombatMountNative::UnsubscribeExtra()
{
    // The player remembered at subscription is used, not the current one, and it is looked up
    // again by id instead of trusting the stored pointer.
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource)) {
        ECM_Game02::UnsubscribeFromSource(NoticeEntityOf(player), ECM_Game02::kId_100000FA, this);
        ECM_Game02::UnsubscribeFromSource(NoticeEntityOf(player), ECM_Game02::kId_1000045D, this);
    }
    m_noticeSource = nullptr;
    m_noticeSourceId = kInvalidEntityInstanceID;
}

// An id can be bound before its entity exists; the statistics read 0 until this call fetches the
// real ones.
void CombatMountNative::OnEntityArrived()
{
    RefreshVitals();
    RefreshStatistics();
}

void CombatMountNative::OnEntityLeft()
{
    RefreshStatistics();
}

void CombatMountNative::OnBoundPropertyChanged(PropertyID id)
{
    // There is no cached fury to compare with, so each change notice for this property fires the
    // event. The test against 0 keeps an absent fury property from matching.
    if (m_furyId != 0 && id == m_furyId) {
        static const RefString kEvent("FuryChanged");
        FireEvent(kEvent);
        return;
    }
    MountNative::OnBoundPropertyChanged(id);
}

// The sources are tried in order: no fury property gives 0, a bound entity gives its own value,
// and otherwise the master table's default is used.
std::int32_t CombatMountNative::GetFury()
{
    if (m_furyId == 0) return 0;
    if (WorldEntity* entity = GetBoundEntity()) return ReadEntityInt(entity, m_furyId, 0);
    // Without the entity scripts still read the fury a mount starts from: the master table's
    // default, when it types the property as an integer.
    const MasterProperty* table = MasterProperty::Get();
    const PropertyDefinition* definition = table != nullptr ? table->FindDefinition(m_furyId) : nullptr;
    if (definition == nullptr || definition->type != PropertyType::Int) return 0;
    return static_cast<std::int32_t>(definition->GetDefault());
}

// The maximum depends on the fury kind alone, not on the bound entity or m_furyId.
std::int32_t CombatMountNative::GetMaxFury() const
{
    // A missing maximum reads as -1, which scripts see as no fury to fill.
    const std::int32_t maximum = GetBaseLimit(PlainDefinitionHolder(kFuryKind));
    return maximum == -1 ? 0 : maximum;
}

void CombatMountNative::RefreshVitals()
{
    // The events come back through the callback, so the vitals groups hold no link to this native.
    m_vitals.Refresh(IsBound(), GetInstanceID(), [this](const RefString& event) { FireEvent(event); });
}

void CombatMountNative::ApplyVitals(const ScriptEntityPoint& record)
{
    m_vitals.Apply(IsBound(), GetInstanceID(), record, [this](const RefString& event) { FireEvent(event); });
}

void CombatMountNative::RecvNotice_100000FA(Entity*, NoticeObject* record)
{
    if (record != nullptr) ApplyVitals(*static_cast<const ScriptEntityPoint*>(static_cast<const void*>(record)));
}

// The value is stored before the event, so a handler reading the getter gets the new number.
void CombatMountNative::CompareStatistic(Statistic which, std::int32_t value)
{
    if (m_statistics[which] == value) return;
    m_statistics[which] = value;
    FireEvent(StatisticEvent(which));
}

void CombatMountNative::RefreshStatistics()
{
    WorldEntity* entity = GetBoundEntity();
    if (entity == nullptr) {
        for (std::uint32_t i = 0; i < m_statistics.size(); ++i) CompareStatistic(static_cast<Statistic>(i), 0);
        return;
    }
    // A failed query answers (0, 0), which is compared like an answer.
    GameplayQueries& game = GetGameplayQueries();
    IntPair pair;
    if (!game.QueryArmor(entity, pair)) pair = IntPair();
    CompareStatistic(kBaseArmor, pair.first);
    CompareStatistic(kArmor, pair.second);
    // The pair is reused, so a failed query must clear it. After an armor answer of (120, 150), a
    // failed strength query would otherwise store 120 and 150 as strength.
    if (!game.QueryStatistic(entity, 7, pair)) pair = IntPair();
    CompareStatistic(kBaseStrength, pair.first);
    CompareStatistic(kStrength, pair.second);
    if (!game.QueryStatistic(entity, 6, pair)) pair = IntPair();
    CompareStatistic(kBaseAgility, pair.first);
    CompareStatistic(kAgility, pair.second);
}
