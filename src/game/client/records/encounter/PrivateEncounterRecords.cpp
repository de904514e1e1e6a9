/*
 * Holds the logic of the private encounter records: their settings, their member lists and their
 * two outside forms, property collections and archives. PrivateEncounterInfo is the shared core,
 * which the data and summary records nest and call in their own conversions. It keeps level, tier
 * and size in an attribute table whose keys come from the installed rules, so the rules must be
 * set before records are filled. Archive methods run field by field and stop at an error, which
 * callers find in the archive's state.
 */
#include "game/client/records/encounter/PrivateEncounterRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace private_encounter_detail {

// One set of hooks shared by all records here. A null hook counts as answering 0. Installing new
// rules does not recompute sizes that records already store.
PrivateEncounterRules g_rules;

constexpr PropertyID kEncounterProperty = 0x10003752;
constexpr PropertyID kLevelProperty = 0x10003751;
constexpr PropertyID kTierProperty = 0x10002ECA;
constexpr PropertyID kSizeProperty = 0x10002EC9;
constexpr PropertyID kPublicProperty = 0x10003753;
constexpr PropertyID kEffectsProperty = 0x1000480D;
constexpr PropertyID kEffectEntryProperty = 0x1000480C;
constexpr PropertyID kEffectPlayerProperty = 0x10004232;
constexpr PropertyID kEffectProperty = 0x1000418F;
constexpr PropertyID kTeamProperty = 0x10003AD0;
constexpr PropertyID kPreFellowshipProperty = 0x1000422A;
constexpr PropertyID kInstanceProperty = 0x10003756;
constexpr PropertyID kCodeProperty = 0x10003757;
constexpr PropertyID kTimeProperty = 0x100037A4;

// An answer of 0 means the encounter has no fixed size, so SetSize may choose one.
std::uint32_t FixedSizeOf(std::uint32_t encounter)
{
    return g_rules.fixedSize != nullptr ? g_rules.fixedSize(encounter) : 0;
}

// One player's effect as the nested entry of the effects array.
PropertyValue EffectEntry(InstanceID player, std::uint32_t effect)
{
    PropertyValue entry(kEffectEntryProperty);
    PropertyPayload* members = entry.MakePayloadUnique();
    // Without a payload there is nowhere to put the members, so the entry goes back without them.
    if (members == nullptr) return entry;
    PropertyValue id(kEffectPlayerProperty);
    id.SetInstanceID(player);
    members->SetMember(kEffectPlayerProperty, id);
    PropertyValue value(kEffectProperty);
    value.SetUInt(effect);
    members->SetMember(kEffectProperty, value);
    return entry;
}

// The map form with 8-byte keys: index byte, count, then per entry the key and the value.
void SerializePlayerEffects(Archive& archive, PlayerEffectTable& table)
{
    if (archive.IsReading()) table.Clear();
    // The 12 is the size of one saved entry: an 8-byte player id and a 4-byte effect.
    SerializePrimeIndexedMap(
        archive, table, [](Archive& a, PlayerEffectTable::NodeType& node) { SerializeUInt64Field(a, node.key); },
        [](Archive& a, PlayerEffectTable::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 12);
}

} // namespace private_encounter_detail

using namespace private_encounter_detail;

void SetPrivateEncounterRules(const PrivateEncounterRules& rules) noexcept { g_rules = rules; }
const PrivateEncounterRules& GetPrivateEncounterRules() noexcept { return g_rules; }

// Without the hook each attribute maps to key 0, so they would all share one table entry.
std::uint32_t PrivateEncounterInfo::AttributeKeyOf(AttributeKey which)
{
    return g_rules.attributeKey != nullptr ? g_rules.attributeKey(which) : 0;
}

std::uint32_t PrivateEncounterInfo::Attribute(AttributeKey which) const
{
    std::uint32_t value = 0;
    attributes.Get(AttributeKeyOf(which), value);
    return value;
}

// Stores the size together with the value derived from it, so the two stay in step. Code that
// changes the size should come through here and not set the attribute alone.
void PrivateEncounterInfo::ApplySize(std::uint32_t value)
{
    attributes.Set(AttributeKeyOf(kSizeKey), value);
    const std::uint32_t derived = g_rules.sizeDerivedValue != nullptr ? g_rules.sizeDerivedValue(value) : 0;
    attributes.Set(AttributeKeyOf(kSizeDerivedKey), derived);
}

void PrivateEncounterInfo::SetEncounter(std::uint32_t did)
{
    encounter = did;
    // A fixed size takes effect at once and locks the field. If the rule answers 6, the size
    // becomes 6 and a later SetSize(12) is ignored; if it answers 0, the old size stays and
    // SetSize(12) stores 12.
    if (const std::uint32_t fixed = FixedSizeOf(did)) ApplySize(fixed);
}

void PrivateEncounterInfo::SetSize(std::uint32_t value)
{
    if (FixedSizeOf(encounter) == 0) ApplySize(value);
}

std::uint32_t PrivateEncounterInfo::GetPlayerEffect(InstanceID player) const
{
    std::uint32_t effect = 0;
    playerEffects.Get(player, effect);
    return effect;
}

// Team, public flag, player effects and extraWord are left out, so records that differ just in
// those count as equal.
bool PrivateEncounterInfo::Equals(const PrivateEncounterInfo& other) const
{
    return encounter == other.encounter && GetLevel() == other.GetLevel() && GetTier() == other.GetTier() &&
           GetSize() == other.GetSize() && preFellowship == other.preFellowship;
}

void PrivateEncounterInfo::ToProperties(PropertyCollection& out) const
{
    out.SetUInt(kEncounterProperty, encounter);
    out.SetInt(kLevelProperty, static_cast<std::int32_t>(GetLevel()));
    out.SetEnum(kTierProperty, GetTier());
    out.SetEnum(kSizeProperty, GetSize());
    out.SetBool(kPublicProperty, isPublic);
    // An empty effect table, team 0 and an invalid pre-fellowship id write no property at all.
    if (!playerEffects.IsEmpty()) {
        PropertyValue effects(kEffectsProperty);
        if (PropertyPayload* array = effects.MakePayloadUnique()) {
            for (auto it = playerEffects.Begin(); it != playerEffects.End(); ++it)
                array->Append(EffectEntry(it->key, it->value));
            out.Set(kEffectsProperty, effects);
        }
    }
    if (team != 0) out.SetEnum(kTeamProperty, team);
    if (preFellowship != kInvalidEntityInstanceID) out.SetInstanceID(kPreFellowshipProperty, preFellowship);
}

// A missing property leaves its field as it was. As ToProperties omits team 0 and an invalid
// pre-fellowship id, a record that is reused keeps its earlier values for them. The player effects
// are not touched here.
void PrivateEncounterInfo::FromProperties(const PropertyCollection& in)
{
    std::uint32_t word = 0;
    // The encounter has to come before the size: SetSize asks whether the current encounter has a
    // fixed size, and with the old one still in place it could drop or accept the wrong value.
    if (in.GetUInt(kEncounterProperty, word)) SetEncounter(word);
    std::int32_t level = 0;
    if (in.GetInt(kLevelProperty, level)) SetLevel(static_cast<std::uint32_t>(level));
    if (in.GetEnum(kTierProperty, word)) SetTier(word);
    if (in.GetEnum(kSizeProperty, word)) SetSize(word);
    bool flag = false;
    if (in.GetBool(kPublicProperty, flag)) isPublic = flag;
    if (in.GetEnum(kTeamProperty, word)) team = word;
    std::uint64_t id = 0;
    if (in.GetInstanceID(kPreFellowshipProperty, id)) preFellowship = id;
}

void PrivateEncounterInfo::Serialize(Archive& archive)
{
    // Read straight into the field and not through SetEncounter, so no fixed size is applied and
    // the size is whatever the saved attributes hold.
    if (archive.SerializeUInt32(encounter) == nullptr) return;
    SerializeWordHashTable(archive, attributes);
    if (archive.IsInError()) return;
    // Writing puts out format 1, a presence word of 1 and the team. Reading also takes format 0,
    // which has neither word, and format 1 with a presence word of 0; both set team to 0. A format
    // of 2 or more is refused.
    std::uint8_t format = 1;
    if (!SerializeByteField(archive, format)) return;
    if (format > 1) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t present = 1;
    if (format != 0 && archive.SerializeUInt32(present) == nullptr) return;
    if (format != 0 && present != 0) {
        if (archive.SerializeUInt32(team) == nullptr) return;
    } else if (archive.IsReading()) {
        team = 0;
    }
    // With this flag the form ends here, and a read leaves the pre-fellowship id, the player
    // effects and extraWord unchanged. Reader and writer must agree on the flag, or the reader
    // loses its place.
    if ((archive.GetFlags() & Archive::kFlag4000) != 0) return;
    if (!SerializeUInt64Field(archive, preFellowship)) return;
    SerializePlayerEffects(archive, playerEffects);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(extraWord);
}

void PrivateEncounterData::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, instanceID)) return;
    if (archive.SerializeUInt32(code) == nullptr || !SerializeDoubleField(archive, time)) return;
    SerializeMemberList(archive, members);
    if (archive.IsInError()) return;
    scorePad.Serialize(archive);
    if (archive.IsInError()) return;
    // The position's flags go ahead of it because its Serialize needs them to know the form. When
    // reading, the 0 is just a start value that the stored byte replaces.
    std::uint8_t form = archive.IsWriting() ? position.GetFlags() : 0;
    if (!SerializeByteField(archive, form)) return;
    position.Serialize(form, archive);
    // The flag also ends this record early: active, word and info are then neither written nor
    // read.
    if (archive.IsInError() || (archive.GetFlags() & Archive::kFlag4000) != 0) return;
    if (archive.SerializeBool(active) == nullptr || archive.IsInError()) return;
    if (archive.SerializeUInt32(word) == nullptr) return;
    info.Serialize(archive);
}

// Keeps the list sorted by order, provided it was sorted before. A new member goes after those of
// equal order: with orders 1, 3, 3, 5, another 3 lands just before the 5. Players are not
// compared, so adding one twice gives two records.
void PrivateEncounterSummary::InsertMember(const MemberData& member)
{
    for (auto* node = members.Head(); node != nullptr; node = node->next) {
        if (MemberData::LessByOrder(member, node->value)) {
            members.InsertBefore(node, member);
            return;
        }
    }
    members.PushBack(member);
}

bool PrivateEncounterSummary::RemoveMember(const MemberData& member)
{
    // Searches from the tail and removes one record, so of two for the same player the later goes
    // and the earlier stays. Only the player is compared; the other fields of the argument do not
    // matter.
    for (auto* node = members.Tail(); node != nullptr; node = node->previous) {
        if (MemberData::SamePlayer(node->value, member)) {
            members.EraseNode(node);
            return true;
        }
    }
    return false;
}

bool PrivateEncounterSummary::FindMember(InstanceID player, MemberData& out) const
{
    for (auto* node = members.Head(); node != nullptr; node = node->next) {
        // Searches from the head, so of two records for one player it copies the earlier. When
        // none matches, out stays untouched.
        if (node->value.player == player) {
            out = node->value;
            return true;
        }
    }
    return false;
}

// The members are not part of the property form; they travel only in the archive form. The info
// writes into the same collection, so its property ids must stay distinct from the three used
// here.
void PrivateEncounterSummary::ToProperties(PropertyCollection& out) const
{
    out.SetInstanceID(kInstanceProperty, instance);
    out.SetEnum(kCodeProperty, code);
    out.SetDouble(kTimeProperty, time);
    info.ToProperties(out);
}

void PrivateEncounterSummary::FromProperties(const PropertyCollection& in)
{
    std::uint64_t id = 0;
    if (in.GetInstanceID(kInstanceProperty, id)) instance = id;
    std::uint32_t word = 0;
    if (in.GetEnum(kCodeProperty, word)) code = word;
    double when = 0.0;
    if (in.GetDouble(kTimeProperty, when)) time = when;
    info.FromProperties(in);
}

void PrivateEncounterSummary::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, instance) || archive.SerializeUInt32(code) == nullptr) return;
    // The archive flag shortens just the nested info here; the members and the time still follow
    // it. The time comes last, whereas PrivateEncounterData stores it ahead of its members.
    info.Serialize(archive);
    if (archive.IsInError()) return;
    SerializeMemberList(archive, members);
    if (archive.IsInError()) return;
    SerializeDoubleField(archive, time);
}
