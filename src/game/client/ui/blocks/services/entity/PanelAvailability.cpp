/*
 * Decides whether a panel may open by looking its id up in a fixed table and evaluating the one
 * rule found there. Most rules combine flags of the local player's id with a world switch, a level
 * or a script answer. The refusal text is written before any check, so each early exit leaves a
 * usable reason.
 */
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"

#include <algorithm>
#include <iterator>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

const RestrictedPanelList* g_restricted = nullptr;

constexpr PropertyID kLevel = 0x10001011;
constexpr std::uint32_t kLevelSelector = 10;

// Each enumerator has its own case in Apply; a new one needs a case there, because falling out of
// the switch allows the panel.
enum class Rule {
    Restricted,
    LevelOrFlag0,
    NoFlag023,
    NoFlag23,
    Flag1,
    LevelGated,
    World2EC8,
    World2EC7,
    PlayerGate,
    Flag2Or3,
    HasDataId15C1,
    NoFlag0,
    World3C77,
    Script0D8E,
    Script0BD6_144,
    Script0BD6_145,
    NoFlag023Script180,
    NoFlag2Script07B9,
    NoFlag023Script0125,
};

struct PanelRule {
    std::uint32_t panel;
    Rule rule;
};

// The search takes the first entry with a matching id, so a panel has one rule and a second entry
// for the same id would have no effect. Conditions that must hold together belong in a single
// Rule.
constexpr PanelRule kRules[] = {
    {0x10000016, Rule::Restricted},   {0x1000001E, Rule::Restricted},       {0x10000025, Rule::Restricted},
    {0x1000002D, Rule::Restricted},   {0x10000039, Rule::Restricted},       {0x1000022F, Rule::Restricted},
    {0x10000036, Rule::LevelOrFlag0}, {0x10000040, Rule::NoFlag023},        {0x100000F0, Rule::NoFlag023},
    {0x100000FB, Rule::NoFlag023},    {0x100000FC, Rule::NoFlag023},        {0x100000FD, Rule::NoFlag023},
    {0x100000FE, Rule::NoFlag023},    {0x100001BD, Rule::NoFlag023},        {0x100001C2, Rule::NoFlag023},
    {0x100001C6, Rule::NoFlag023},    {0x100001D1, Rule::NoFlag023},        {0x100001D2, Rule::NoFlag023},
    {0x100001D3, Rule::NoFlag023},    {0x100001D5, Rule::NoFlag023},        {0x100001D6, Rule::NoFlag023},
    {0x10000245, Rule::NoFlag023},    {0x10000048, Rule::NoFlag23},         {0x100001C1, Rule::NoFlag23},
    {0x100001CF, Rule::NoFlag23},     {0x100001D0, Rule::NoFlag23},         {0x100001D9, Rule::NoFlag23},
    {0x10000073, Rule::Flag1},        {0x1000018D, Rule::Flag1},            {0x1000012A, Rule::LevelGated},
    {0x1000018E, Rule::World2EC8},    {0x100001B0, Rule::World2EC7},        {0x100001B1, Rule::PlayerGate},
    {0x100001C7, Rule::Flag2Or3},     {0x100001C9, Rule::HasDataId15C1},    {0x100001CC, Rule::NoFlag0},
    {0x100001D4, Rule::World3C77},    {0x1000022D, Rule::World3C77},        {0x1000022E, Rule::World3C77},
    {0x10000241, Rule::World3C77},    {0x10000230, Rule::Script0D8E},       {0x10000238, Rule::Script0BD6_144},
    {0x1000023A, Rule::Script0BD6_145}, {0x10000240, Rule::NoFlag023Script180}, {0x10000242, Rule::NoFlag2Script07B9},
    {0x10000243, Rule::NoFlag023Script0125},
};

bool Flag23(InstanceID id)
{
    return InstanceIDHasFlag2(id) || InstanceIDHasFlag3(id);
}

// reason already holds the general refusal on entry, and the restricted rule alone replaces it.
// player must not be null, and id is that player's own id.
bool Apply(Rule rule, std::uint32_t panelId, InstanceID id, WorldEntity* player, StringInfo& reason)
{
    switch (rule) {
    // The blanket restriction is tested before the list is searched and keeps the general reason.
    // Otherwise a panel is refused only if it is listed and not marked open, and then it gets the
    // specific reason.
    case Rule::Restricted: {
        if (g_restricted == nullptr) return true;
        if (g_restricted->RestrictsAll()) return false;
        bool markedOpen = false;
        if (g_restricted->Holds(panelId, markedOpen) && !markedOpen) {
            reason = StringInfo();
            reason.SetTokenAndTable(kPanelRestrictedToken, kPanelRefusalTable);
            return false;
        }
        return true;
    }
    // Flag 2 or 3 refuses before anything else is looked at. Flag 0 then passes without a level
    // check, and only the remaining ids have to meet the level.
    case Rule::LevelOrFlag0:
        if (Flag23(id)) return false;
        if (InstanceIDHasFlag0(id)) return true;
        return LocalPlayerMeetsLevel(0x10000005, 0x10005AEA);
    case Rule::NoFlag023: return !InstanceIDHasAnyFlag(id);
    case Rule::NoFlag23: return !Flag23(id);
    case Rule::Flag1: return id != kInvalidEntityInstanceID && InstanceIDHasFlag1(id);
    case Rule::LevelGated: return IsLevelGatedFeatureOpen();
    // The world switch comes first, so the script does not run while the switch is off. The other
    // world rules follow the same order.
    case Rule::World2EC8: return IsWorldFlagSet(0x10002EC8) && InvokeScript_0A52_000B();
    case Rule::World2EC7: return IsWorldFlagSet(0x10002EC7) && InvokeScript_0A2B_000E();
    case Rule::PlayerGate: return IsLocalPlayerGateOpen();
    case Rule::Flag2Or3: return Flag23(id);
    case Rule::HasDataId15C1: return ReadEntityDataId(player, 0x100015C1) != InvalidDID;
    case Rule::NoFlag0: return !InstanceIDHasFlag0(id);
    case Rule::World3C77: return IsWorldFlagSet(0x10003C77) && InvokeScript_0C3D_0015();
    case Rule::Script0D8E: return InvokeScript_0D8E_0017();
    case Rule::Script0BD6_144: return InvokeScript_0BD6_0006(144);
    case Rule::Script0BD6_145: return InvokeScript_0BD6_0006(145);
    case Rule::NoFlag023Script180: return !InstanceIDHasAnyFlag(id) && InvokeScript_0BD6_0006(180);
    case Rule::NoFlag2Script07B9: return !InstanceIDHasFlag2(id) && InvokeScript_07B9_0011(player);
    case Rule::NoFlag023Script0125: {
        if (InstanceIDHasAnyFlag(id)) return false;
        // The lookup's return value is not tested; the script receives whatever mapped holds
        // afterwards, which starts as InvalidDID.
        DID mapped = InvalidDID;
        LookupMappedDID(mapped, 0x100000D6, kLevelSelector);
        return InvokeScript_0125_003B(static_cast<std::int32_t>(mapped));
    }
    }
    return true;
}

} // namespace

void SetRestrictedPanelList(const RestrictedPanelList* list)
{
    g_restricted = list;
}

const RestrictedPanelList* GetRestrictedPanelList()
{
    return g_restricted;
}

// reason may be null, in which case a local scratch value takes the text. The text is also set
// when the result is true, so callers should show it only after a false result.
bool CanOpenPanel(std::uint32_t panelId, StringInfo* reason)
{
    StringInfo scratch;
    StringInfo& out = reason != nullptr ? *reason : scratch;
    out = StringInfo();
    out.SetTokenAndTable(kPanelRefusedToken, kPanelRefusalTable);
    // This panel has to pass a script in addition to its table rule, and the script runs even when
    // there is no local player.
    if (panelId == 0x100001B1 && !InvokeScript_09E7_000C()) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    const auto it = std::find_if(std::begin(kRules), std::end(kRules),
                                 [panelId](const PanelRule& r) { return r.panel == panelId; });
    // A panel without a rule is allowed, but only once a local player exists, because the null
    // check above comes first.
    if (it == std::end(kRules)) return true;
    return Apply(it->rule, panelId, player->instanceID, player, out);
}

bool CanOpenPanelNow(std::uint32_t panelId)
{
    return CanOpenPanel(panelId, nullptr);
}

// The limit is inclusive: a required level of 20 admits level 20 and refuses 19. A missing object,
// a missing property or a value that is not an Int refuses as well, so absent data never opens a
// feature.
bool LocalPlayerMeetsLevel(std::uint32_t dataKey, PropertyID levelProperty)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    DBObjectRef object(dataKey, kLevelSelector);
    auto* properties = dynamic_cast<DBProperties*>(object.Get());
    PropertyValue required;
    std::int32_t level = 0;
    if (properties == nullptr || !properties->Get(levelProperty, required) ||
        required.GetType() != PropertyType::Int || !required.GetInt(level))
        return false;
    return ReadEntityInt(player, kLevel, 1) >= level;
}

// A player whose id carries any of the flags is refused before the level data is loaded.
bool IsLevelGatedFeatureOpen()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || InstanceIDHasAnyFlag(player->instanceID)) return false;
    return LocalPlayerMeetsLevel(0x100000CD, 0x10002855);
}
