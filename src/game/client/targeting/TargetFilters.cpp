/*
 * Decides, one candidate at a time, whether a world object may be a target, answering 0 to accept
 * and non-zero to refuse. The tests are layered: the range filter first runs the rule filter,
 * which first runs the plain target filter, which ends in the entity filter, and a refusal at one
 * layer ends the test. Serialize climbs the same chain, so base fields come before derived ones in
 * the archive. Script verdicts and footprint boxes come through two hooks shared by all filters,
 * g_scripts and g_footprint, which have to be installed before a rule that needs them can accept.
 */
#include "game/client/targeting/TargetFilters.h"

#include <tuple>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "game/client/targeting/ReachQueryRequest.h"

namespace target_filter_detail {

constexpr PropertyID kFlaggedProperty = 895;
constexpr PropertyID kCategoryProperty = 294;
constexpr PropertyID kStateProperty = 0x100005D6;
constexpr PropertyID kRequiredBitsProperty = 0x1000102B;
constexpr PropertyID kOwnerProperty = 0x10000B70;
constexpr std::uint32_t kTargetKinds = kWotImmobileEntity | kWotMobileEntity | kWotRigidBodyEntity;
constexpr std::uint32_t kScriptedCategories = 0x1004F;
constexpr std::uint32_t kSpecialCategories = 0xD00001;
constexpr std::uint32_t kCountedCategories = 0xF;
constexpr std::uint32_t kReadyState = 4;

TargetFilterScripts g_scripts;

// Every bit asked for must be present, not just one: 0x1000F fails against 0x1004F because 0x40 is
// missing. A mask of 0 is met by any value.
bool Contains(std::uint32_t value, std::uint32_t bits) { return (value & bits) == bits; }

bool ReadValue(WorldEntity* entity, PropertyID id, PropertyValue& out)
{
    return EntityProperties::InqObject(entity, id, out);
}

// Category and bit properties may be stored as enumerations, bit fields or plain words.
bool ReadBits(WorldEntity* entity, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!ReadValue(entity, id, value)) return false;
    // The getters are tried in turn and the first that succeeds fills out; a value of some other
    // type counts as unreadable, which the callers treat as a refusal.
    return value.GetEnum(out) || value.GetBitfield32(out) || value.GetUInt(out);
}

bool IsFlagged(WorldEntity* entity)
{
    PropertyValue value;
    bool flagged = false;
    return ReadValue(entity, kFlaggedProperty, value) && value.GetBool(flagged) && flagged;
}

// Absent is fine; present must be the ready state.
bool StateAllows(WorldEntity* entity)
{
    PropertyValue value;
    std::uint32_t state = 0;
    if (!ReadValue(entity, kStateProperty, value)) return true;
    return value.GetEnum(state) && state == kReadyState;
}

// The flags byte (bits 40-47) of a kind-2 id.
std::uint32_t Kind2Flags(InstanceID id) { return static_cast<std::uint32_t>(id >> 40) & 0xFFu; }

void SerializeFlagByte(Archive& archive, bool& flag) { archive.SerializeBool(flag); }

} // namespace target_filter_detail

using namespace target_filter_detail;

void SetTargetFilterScripts(const TargetFilterScripts& scripts) noexcept { g_scripts = scripts; }

namespace {

TargetFootprintSource g_footprint = nullptr;

// The squared distance from a point to the nearest point of a box.
float SquaredDistanceToBox(const Vec3& point, const Vec3& minimum, const Vec3& maximum)
{
    float sum = 0.0f;
    for (const auto& [p, lo, hi] : {std::tuple{point.x, minimum.x, maximum.x}, std::tuple{point.y, minimum.y, maximum.y},
                                    std::tuple{point.z, minimum.z, maximum.z}}) {
        // Each axis adds only its overshoot: for a span of 0 to 3, a coordinate of 5 adds 2
        // squared, and one inside the span adds nothing. A point inside the box therefore gets 0.
        const float d = p < lo ? lo - p : (p > hi ? p - hi : 0.0f);
        sum += d * d;
    }
    return sum;
}

} // namespace

void SetTargetFootprintSource(TargetFootprintSource source) noexcept
{
    g_footprint = source;
}

TargetFootprintSource GetTargetFootprintSource() noexcept
{
    return g_footprint;
}
const TargetFilterScripts& GetTargetFilterScripts() noexcept { return g_scripts; }

// --- TargetFilter -----------------------------------------------------------------------------

WorldEntity* TargetFilter::PassesTargetBasics(const WorldObjectRef& object) const
{
    if ((object.type & kTargetKinds) == 0) return nullptr;
    WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return nullptr;
    if (!allowFlagged && IsFlagged(entity)) return nullptr;
    return entity;
}

std::uint32_t TargetFilter::Test(const WorldObjectRef& object)
{
    // The basics run first so that the entity filter's lists see only candidates of a solid kind
    // that resolved to an entity.
    if (PassesTargetBasics(object) == nullptr) return 1;
    return EntityFilter::Test(object);
}

void TargetFilter::Serialize(Archive& archive)
{
    EntityFilter::Serialize(archive);
    SerializeFlagByte(archive, allowFlagged);
}

// --- TargetCategoryFilter ---------------------------------------------------------------------

bool TargetCategoryFilter::CheckProperty(WorldEntity* entity)
{
    std::uint32_t bits = 0;
    return ReadBits(entity, kCategoryProperty, bits) && Contains(bits, categoryMask);
}

void TargetCategoryFilter::SerializeCondition(Archive& archive)
{
    archive.SerializeUInt32(categoryMask);
}

// --- ScriptedTargetFilter ---------------------------------------------------------------------

std::uint32_t ScriptedTargetFilter::Test(const WorldObjectRef& object)
{
    if (TargetFilter::Test(object) != 0) return 1;
    if (object.instanceID == kInvalidEntityInstanceID || IsKind2InstanceID(object.instanceID)) return 1;
    WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return 1;
    PropertyValue stateValue;
    std::uint32_t state = 0;
    // Stricter than StateAllows: here an entity without the state property is refused, while
    // StateAllows lets it through.
    if (!ReadValue(entity, kStateProperty, stateValue) || !stateValue.GetEnum(state) || state != kReadyState) return 1;
    std::uint32_t bits = 0;
    PropertyValue required;
    if (!ReadValue(entity, kRequiredBitsProperty, required) || !required.GetBitfield32(bits) ||
        !Contains(bits, requiredBits))
        return 1;
    if (!ReadBits(entity, kCategoryProperty, bits) || !Contains(bits, kScriptedCategories)) return 1;
    if (g_scripts.AcceptScripted == nullptr) return 1;
    return g_scripts.AcceptScripted(entity, scriptArgument, subject, scriptProperties) ? 0 : 1;
}

void ScriptedTargetFilter::Serialize(Archive& archive)
{
    TargetFilter::Serialize(archive);
    scriptProperties.Serialize(archive);
    archive.SerializeUInt32(requiredBits);
}

// --- TargetRuleFilter -------------------------------------------------------------------------

TargetRuleFilter::TargetRuleFilter()
{
    PresetGameEntities();
    // Set after the preset so that this mask stands whatever the preset leaves in it.
    typeMask = kWotMobileEntity;
}

void TargetRuleFilter::SetAllowedDataIDs(const PropertyValue& list)
{
    // The type check comes before the clearing, so a wrong value cannot wipe the present set. An
    // empty list does empty it, and Test reads an empty set as no restriction at all.
    if (list.GetType() != PropertyType::Array) return;
    allowedDataIDs.Clear();
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t did = 0;
        // The lookup keeps repeats out: valid ids 7, 7, 9 leave two entries. Elements that are not
        // readable as UInt32 are skipped without stopping the loop.
        if (list.GetArrayElement(i, element) && element.GetUInt(did) && did != InvalidDID &&
            allowedDataIDs.FindNode(did) == nullptr)
            allowedDataIDs.InsertKey(did);
    }
}

std::uint32_t TargetRuleFilter::Test(const WorldObjectRef& object)
{
    if (TargetFilter::Test(object) != 0) return 1;
    if (object.instanceID == kInvalidEntityInstanceID) return 1;
    WorldEntity* entity = object.GetEntity();
    std::uint32_t category = 0;
    // Read ahead of the branches because the count rule at the end needs it for both kinds of id;
    // a kind-2 candidate without a readable category is thus refused too.
    if (entity == nullptr || !ReadBits(entity, kCategoryProperty, category)) return 1;
    if (IsKind2InstanceID(object.instanceID)) {
        const std::uint32_t flags = Kind2Flags(object.instanceID);
        // Only bits 0, 2 and 3 matter here. Flags 0x2 count as plain, since 0x2 & 0xD is 0, while
        // flags 0x5 need both acceptFlag0 and acceptFlag2.
        if ((flags & 0xDu) == 0 && !acceptPlainKind2) return 1;
        if (((flags & 0x1u) != 0 && !acceptFlag0) || ((flags & 0x4u) != 0 && !acceptFlag2) ||
            ((flags & 0x8u) != 0 && !acceptFlag3))
            return 1;
        if (requireState4 && !StateAllows(entity)) return 1;
    } else {
        // An entity that meets categoryMask is judged by the owner and state rules even if it also
        // holds the special bits; the special branch is just for those that miss the mask.
        if (Contains(category, categoryMask)) {
            PropertyValue ownerValue;
            std::uint64_t owner = kInvalidEntityInstanceID;
            if (ReadValue(entity, kOwnerProperty, ownerValue)) ownerValue.GetInstanceID(owner);
            const bool kind2Owned = owner != kInvalidEntityInstanceID && IsKind2InstanceID(owner);
            // An owner that is absent, unreadable or not of kind 2 falls under acceptUnowned. Both
            // switches start false, so a new filter refuses these entities until one is set.
            if (kind2Owned ? !acceptKind2Owned : !acceptUnowned) return 1;
            // Not governed by requireState4, which applies to kind-2 candidates alone.
            if (!StateAllows(entity)) return 1;
        } else if (!(Contains(category, kSpecialCategories) && acceptSpecialCategory)) {
            return 1;
        }
        // Applies to special-category entities as well, but never to kind-2 candidates, which do
        // not reach this line.
        if (!allowedDataIDs.IsEmpty() && allowedDataIDs.FindNode(entity->GetDataID()) == nullptr) return 1;
    }
    if (!checkProperties.IsEmpty()) {
        // The script is asked only when there are properties to check, so a filter without them
        // works with no hook installed.
        if (g_scripts.MeetsCheck == nullptr || !g_scripts.MeetsCheck(entity, checkProperties)) return 1;
    }
    // Entities lacking any one of the four low category bits skip the count and are accepted here,
    // having passed every rule above.
    if (countProperties.IsEmpty() || !Contains(category, kCountedCategories)) return 0;
    if (g_scripts.CountVerdict == nullptr) return 1;
    return g_scripts.CountVerdict(entity, countArgument, countProperties) == 0 ? 0 : 1;
}

void TargetRuleFilter::Serialize(Archive& archive)
{
    TargetFilter::Serialize(archive);
    checkProperties.Serialize(archive);
    countProperties.Serialize(archive);
    // The order of this list is the order of the bytes in the saved form; moving an entry would
    // make existing saves load into the wrong switches.
    for (bool* flag : {&countArgument, &acceptPlainKind2, &acceptFlag0, &acceptKind2Owned, &acceptFlag2, &acceptFlag3,
                       &acceptUnowned, &requireState4, &acceptSpecialCategory}) {
        SerializeFlagByte(archive, *flag);
    }
    SerializeKeySet(archive, allowedDataIDs);
    archive.SerializeUInt32(categoryMask);
}

// --- TargetRangeFilter ------------------------------------------------------------------------

std::uint32_t TargetRangeFilter::Test(const WorldObjectRef& object)
{
    if (TargetRuleFilter::Test(object) != 0) return 1;
    WorldEntity* entity = object.GetEntity();
    std::uint32_t category = 0;
    if (entity == nullptr || !ReadBits(entity, kCategoryProperty, category)) return 1;
    // SetRange never stores a negative, but the field is public and also filled from the archive.
    // Squaring below would turn -3 into a reach of 9, so negatives are refused first.
    if (range < 0.0f) return 1;
    const PlacedObject to = ShapeFromEntity(entity, false, -1.0);
    if (Contains(category, kSpecialCategories)) {
        // The box is placed relative to the origin; the sphere around the origin is raised to
        // the middle of the box's height.
        Vec3 minimum, maximum;
        // The box is requested at the target's offset from the origin, which makes the origin the
        // zero point of the measurement. No hook or no box means refusal.
        if (g_footprint == nullptr || !g_footprint(entity, origin.VectorTo(to.position), minimum, maximum)) return 1;
        const Vec3 centre{0.0f, 0.0f, (minimum.z + maximum.z) * 0.5f};
        // With the centre at mid-height, z adds nothing and only the horizontal gap counts. A box
        // spanning x 3 to 5 and y -1 to 1 gives 9, which a range of exactly 3 still accepts.
        return SquaredDistanceToBox(centre, minimum, maximum) <= range * range ? 0 : 1;
    }
    PlacedObject from;
    from.position = origin;
    float distance = 0.0f;
    // A distance that cannot be computed refuses the candidate instead of being compared as 0.
    if (!ComputeObjectDistance(from, to, true, distance)) return 1;
    return distance <= range ? 0 : 1;
}

void TargetRangeFilter::Serialize(Archive& archive)
{
    TargetRuleFilter::Serialize(archive);
    origin.SerializeCompact(archive);
    SerializeFloatField(archive, range);
}
