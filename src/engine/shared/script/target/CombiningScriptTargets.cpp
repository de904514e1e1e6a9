/*
 * Turns candidate object ids from target ports into the ids a script node acts on. Evaluate
 * gathers the candidates into a set, or for Sequence and Combination evaluates ports one by one,
 * then filters, ranks, draws or merges them and puts the result in the caller's buffer. Filter and
 * Fit compare an object's property with a stored value; SetPropertyName binds that value to a
 * property, so the name has to be set before the value can be applied. Missing ports end in a
 * failure code, and some of the error reports are made only while script debugging is on.
 */
#include "engine/shared/script/target/CombiningScriptTargets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/target/ScriptTargetClass.h"
#include "engine/shared/script/target/SimpleScriptTargets.h"

namespace {

// Adds one target slot of the given port type. Combination passes a maximum of 1 for each side,
// since its evaluation reads just the first port of a side; the other targets here leave the
// default.
void DeclareCandidatePorts(Buffer<ScriptPortSlot>& out, std::uint32_t type, std::int32_t maximum = -1)
{
    ScriptPortSlot slot;
    slot.kind = ScriptPortSlot::kTarget;
    slot.type = type;
    slot.maximum = maximum;
    out.Add(slot);
}

bool IsArray(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Array;
}

// The count starts at zero, so a failed size query reads as an empty array. The signed 64-bit
// result lets callers compare it with a negative limit or subtract a larger reference without
// wrapping.
std::int64_t ItemCount(const PropertyValue& value)
{
    std::uint32_t count = 0;
    value.GetArraySize(count);
    return count;
}

// A float that is not a number has no place in an ordering: it ranks as an absent value.
bool IsOrderable(const PropertyValue& value)
{
    float x = 0.0f;
    return value.GetType() != PropertyType::Float || !value.GetFloat(x) || !std::isnan(x);
}

// A comparison that fails counts as "not less". Two values that cannot be compared are therefore
// less in neither direction, and the sorts below treat them as equal.
bool Less(const PropertyValue& a, const PropertyValue& b)
{
    bool less = false;
    return a.CompareLess(b, less) && less;
}

// larger minus smaller.
PropertyValue Difference(const PropertyValue& a, const PropertyValue& b)
{
    // Starting from the larger operand keeps the result from going below zero, whichever way round
    // the two come: for 3 and 10, Less(3, 10) holds, so d starts as 10 and 3 is taken off, giving
    // 7.
    PropertyValue d = Less(a, b) ? b : a;
    d.Subtract(Less(a, b) ? a : b);
    return d;
}

} // namespace

// --- Filter and Fit: the value that follows the property -------------------------------------

bool PropertyValueScriptTarget::SetPropertyName(PropertyID id)
{
    // Setting the same name again returns early and so keeps the value already held; a new name
    // reinitializes it.
    if (id == propertyName) return true;
    propertyName = id;
    PropertyType type = PropertyType::None;
    // An array property is compared by its number of items, so the value is bound to
    // kItemCountProperty instead of the array property itself. From here on propertyValue's id and
    // propertyName differ for arrays, and the methods below have to pick the right one of the two.
    if (MasterProperty::GetPropertyTypeOf(id, type) && type == PropertyType::Array)
        return propertyValue.InitForProperty(kItemCountProperty);
    return propertyValue.InitForProperty(id);
}

// Goes on after a refused value, so one failure does not keep the rest from being applied; the
// result is true only when none was refused.
bool PropertyValueScriptTarget::ApplyProperties(const PropertyCollection& values)
{
    bool all = true;
    for (auto it = values.GetMap().Begin(); it != values.GetMap().End(); ++it)
        if (!ApplyProperty(it->value)) all = false;
    return all;
}

bool PropertyValueScriptTarget::ApplyProperty(const PropertyValue& value)
{
    // The value is taken only when its id is the one SetPropertyName bound, which for an array
    // property is kItemCountProperty. Before a name is set nothing is bound, and the value goes to
    // the base class like any other property.
    if (propertyValue.IsBound() && value.GetPropertyID() == propertyValue.GetPropertyID()) {
        propertyValue.SharePayload(value);
        return true;
    }
    return ScriptTarget::ApplyProperty(value);
}

// Reports the id under which the value is applied and exported, so an array property shows up as
// kItemCountProperty. CollectPropertyIds below reports the property read from the objects instead.
bool PropertyValueScriptTarget::CollectPropertyIDs(PropertyIDMap& ids)
{
    const PropertyID id = propertyValue.GetPropertyID();
    if (id != 0 && !ids.Contains(id)) ids.Insert(id, id);
    return ScriptTarget::CollectPropertyIDs(ids);
}

bool PropertyValueScriptTarget::ExportProperties(PropertyCollection& out)
{
    const PropertyID id = propertyValue.GetPropertyID();
    // An entry already in the collection under this id is left as it is.
    if (id != 0 && out.Find(id) == nullptr) out.Set(propertyValue);
    return ScriptTarget::ExportProperties(out);
}

bool PropertyValueScriptTarget::ExportProperty(PropertyID id, PropertyValue& out)
{
    if (propertyValue.IsBound() && propertyValue.GetPropertyID() == id) {
        out = propertyValue;
        return true;
    }
    return ScriptTarget::ExportProperty(id, out);
}

void PropertyValueScriptTarget::Serialize(Archive& archive)
{
    // The value is not among the fields the descriptions register, so it is archived here by hand.
    // It follows the base class's data, and moving it would break the reading of data stored in
    // this order.
    ScriptTarget::Serialize(archive);
    propertyValue.Serialize(archive);
}

bool PropertyValueScriptTarget::CopyTo(DescribedObject* target)
{
    auto* other = dynamic_cast<PropertyValueScriptTarget*>(target);
    // The type is checked before the base class copies, so a target of another kind is refused
    // without being touched. The value needs its own copy below because the registered fields do
    // not include it.
    if (other == nullptr || !ScriptTarget::CopyTo(target)) return false;
    other->propertyValue = propertyValue;
    return true;
}

void PropertyValueScriptTarget::DeclarePorts(Buffer<ScriptPortSlot>& out) const
{
    DeclareCandidatePorts(out, kScriptTargetCandidatePort);
}

// Uses propertyName, the property looked up on each object in ReadObjectValue, not the id of the
// bound value.
void PropertyValueScriptTarget::CollectPropertyIds(PropertyIDSet& out) const
{
    if (propertyName != 0) out.Add(propertyName);
}

// False only when the object is not in the world. An object that is there but lacks the property
// gets the property's initial value, so it still takes part in filtering and ranking with that
// value.
bool PropertyValueScriptTarget::ReadObjectValue(const ScriptTargetRun& run, InstanceID id, PropertyValue& out) const
{
    ScriptTargetWorld& world = run.World();
    if (!world.HasEntity(id)) return false;
    if (!world.GetProperty(id, propertyName, out)) out.InitForProperty(propertyName);
    return true;
}

// Gives "[Name]", or the prefix in front of it when the number of items is what is compared: a
// property named Items with the prefix "ItemCount " reads "ItemCount [Items]".
RefString PropertyValueScriptTarget::NamePart(bool itemCount, const char* itemCountPrefix) const
{
    RefString name;
    MasterProperty::GetPropertyName(propertyName, name);
    return itemCount ? RefString::FromFormat("%s[%s]", itemCountPrefix, name.CStr())
                     : RefString::FromFormat("[%s]", name.CStr());
}

ReflectedClass* FilterScriptTarget::GetDescription()
{
    static ReflectedClass description;
    // The description is filled on the first call and reused afterwards; the check keeps the
    // fields from being added twice.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "FilterScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        // The property name is registered by each concrete class, not by the shared base, because
        // the ids differ: 1165 here and 61 in Fit.
        AddTargetField(builder, ReflectStorageKind::kPropertyId, &FilterScriptTarget::propertyName,
                       &SetPropertyNameFieldAccessors, "PropertyName", 1165, PropertyType::PropertyName);
        AddTargetField(builder, ReflectStorageKind::kEnum, &FilterScriptTarget::op, &SetEnumFieldAccessors<14>,
                       "Operator", 997, PropertyType::Enum);
        builder.Finish();
    }
    return &description;
}

// Works out less, greater and equal once and lets the operator choose among them. If the values
// have no order, less and greater both stay false and equality alone decides, so operator 3 passes
// whatever is not equal. An unknown operator passes nothing.
bool FilterScriptTarget::Passes(const PropertyValue& v) const
{
    const PropertyValue& bound = propertyValue;
    bool less = false;
    bool greater = false;
    bool equal = false;
    // An array is judged by its item count against the integer bound by SetPropertyName. With 3
    // items and a limit of 5, less is set, so operators 1, 3 and 4 pass and 2, 5 and 6 do not. A
    // bound value that is not an integer fails the object.
    if (IsArray(v)) {
        std::int32_t limit = 0;
        if (bound.GetType() != PropertyType::Int || !bound.GetInt(limit)) return false;
        const std::int64_t n = ItemCount(v);
        less = n < limit;
        greater = limit < n;
        equal = n == limit;
    } else {
        less = Less(v, bound);
        greater = Less(bound, v);
        equal = v.EqualsValue(bound);
    }
    switch (op) {
    case 1: return less || equal;
    case 2: return greater || equal;
    case 3: return !equal;
    case 4: return less;
    case 5: return equal;
    case 6: return greater;
    default: return false;
    }
}

HRESULT FilterScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                     Buffer<InstanceID>& out) const
{
    InstanceIDSet set;
    // Gather calls the lambda for a candidate and hands the filter in as an untyped pointer, which
    // is why the lambda captures nothing. Objects out of the world fail in ReadObjectValue and are
    // left out whatever the operator is.
    const HRESULT hr = Gather(run, context, kScriptTargetCandidatePort, "Did not specify a target for filter!", set,
                              [](const void* self, const ScriptTargetRun& r, InstanceID id) {
                                  const auto* filter = static_cast<const FilterScriptTarget*>(self);
                                  PropertyValue value;
                                  return filter->ReadObjectValue(r, id, value) && filter->Passes(value);
                              });
    // Results other than S_OK go back unchanged, before anything is added to the output.
    if (hr != S_OK) return hr;
    AppendIdSet(set, out);
    return S_OK;
}

void FilterScriptTarget::GetDisplayText(RefString& out) const
{
    if (!propertyValue.IsBound()) {
        out = RefString("Filter [Please specify a property name.]");
        return;
    }
    // The position of a symbol is its operator number in Passes, so the two have to change
    // together. Entry 0 stands in for numbers past the end of the table.
    static const char* const kSymbols[] = {" ?? ", " <= ", " >= ", " != ", " < ", " == ", " > "};
    RefString valueText;
    propertyValue.GetValueText(valueText, false);
    const RefString name = NamePart(propertyValue.GetPropertyID() == kItemCountProperty, "ItemCount ");
    out = RefString::FromFormat("Filter where %s%s%s", name.CStr(), kSymbols[op <= 6 ? op : 0], valueText.CStr());
}

ReflectedClass* FitScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "FitScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kUInt, &FitScriptTarget::cap, &SetIntFieldAccessors, "Cap", 1706,
                       PropertyType::Int);
        AddTargetField(builder, ReflectStorageKind::kPropertyId, &FitScriptTarget::propertyName,
                       &SetPropertyNameFieldAccessors, "PropertyName", 61, PropertyType::PropertyName);
        AddTargetField(builder, ReflectStorageKind::kEnum, &FitScriptTarget::op, &SetEnumFieldAccessors<17>, "Operator",
                       457, PropertyType::Enum);
        builder.Finish();
    }
    return &description;
}

// Cuts the candidates down to the cap by rank: operator 1 keeps the values farthest from the
// stored one, 2 the closest, 3 the greatest and 4 the least.
HRESULT FitScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                  Buffer<InstanceID>& out) const
{
    InstanceIDSet set;
    const HRESULT hr = Gather(run, context, kScriptTargetCandidatePort, "Did not specify a target for fitness!", set);
    if (hr != S_OK) return hr;
    AppendIdSet(set, out);
    // With no more candidates than the cap there is nothing to cut, so they come back unranked, in
    // the set's order. Callers cannot rely on the output being sorted.
    if (out.Count() <= cap) return S_OK;

    // Each object's value is read once; an object out of the world (or with a value that
    // has no order) ranks last.
    struct Ranked {
        InstanceID id;
        bool ranked;
        PropertyValue value;
        PropertyValue distance;
        std::int64_t count;
    };
    // Used for arrays only, as the item count to measure from; zero when the stored value is not
    // an integer.
    std::int32_t reference = 0;
    if (propertyValue.GetType() != PropertyType::Int || !propertyValue.GetInt(reference)) reference = 0;
    std::vector<Ranked> entries(out.Count());
    for (std::uint32_t i = 0; i < out.Count(); ++i) {
        Ranked& e = entries[i];
        e.id = out[i];
        e.ranked = ReadObjectValue(run, e.id, e.value) && IsOrderable(e.value);
        e.count = IsArray(e.value) ? ItemCount(e.value) : 0;
        // Only operators 1 and 2 need a distance. For arrays it replaces the count: with a
        // reference of 5, arrays of 2 and 9 items get 3 and 4, so operator 2 puts the 2-item array
        // first and operator 1 the 9-item one.
        if (e.ranked && (op == 1 || op == 2)) {
            if (IsArray(e.value)) {
                e.count = std::llabs(e.count - reference);
            } else {
                e.distance = Difference(e.value, propertyValue);
                // Two orderable floats can still have a difference that is not a number, such as
                // infinity minus infinity. Such an entry is moved to the unranked ones, as it
                // would break the ordering the sort requires.
                e.ranked = IsOrderable(e.distance);
            }
        }
    }
    const std::uint32_t rankOp = op;
    // The sort is stable, so ties keep the order in which the candidates were gathered. Unranked
    // entries never come before another entry and ranked ones come before them, which puts them at
    // the end. An unknown operator only separates these two groups.
    std::stable_sort(entries.begin(), entries.end(), [rankOp](const Ranked& a, const Ranked& b) {
        if (!a.ranked) return false;
        if (!b.ranked) return true;
        const bool arrays = IsArray(a.value) && IsArray(b.value);
        switch (rankOp) {
        case 1: return arrays ? a.count > b.count : Less(b.distance, a.distance);
        case 2: return arrays ? a.count < b.count : Less(a.distance, b.distance);
        case 3: return arrays ? b.count < a.count : Less(b.value, a.value);
        case 4: return arrays ? a.count < b.count : Less(a.value, b.value);
        default: return false;
        }
    });
    // The early return above guarantees more entries than the cap, so both indexes stay in range.
    // A cap of zero copies nothing and empties the output.
    for (std::uint32_t i = 0; i < cap; ++i)
        out[i] = entries[i].id;
    out.Resize(cap);
    return S_OK;
}

void FitScriptTarget::GetDisplayText(RefString& out) const
{
    if (!propertyValue.IsBound()) {
        out = RefString("Fit [Please specify a property name]");
        return;
    }
    // The property's own type is asked here, because for arrays the bound value carries the item
    // count's type.
    PropertyType type = PropertyType::None;
    MasterProperty::GetPropertyTypeOf(propertyName, type);
    const RefString name = NamePart(type == PropertyType::Array, "ItemCount  ");
    RefString valueText;
    propertyValue.GetValueText(valueText, false);
    const auto shown = static_cast<std::int32_t>(cap);
    switch (op) {
    case 1:
        out = RefString::FromFormat("Pick up to %d objects with %s farthest from \"%s\"", shown, name.CStr(),
                                    valueText.CStr());
        break;
    case 2:
        out = RefString::FromFormat("Pick up to %d objects with %s closest to \"%s\"", shown, name.CStr(),
                                    valueText.CStr());
        break;
    case 3: out = RefString::FromFormat("Pick up to %d objects with greatest %s", shown, name.CStr()); break;
    case 4: out = RefString::FromFormat("Pick up to %d objects with least %s", shown, name.CStr()); break;
    default: out = RefString(); break;
    }
}

// --- DistanceFit -------------------------------------------------------------------------------

ReflectedClass* DistanceFitScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "DistanceFitScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kUInt, &DistanceFitScriptTarget::cap, &SetIntFieldAccessors, "Cap",
                       1484, PropertyType::Int, true);
        AddTargetField(builder, ReflectStorageKind::kBool, &DistanceFitScriptTarget::preferCloser,
                       &SetBoolFieldAccessors, "PreferCloser", 60, PropertyType::Bool, true);
        AddTargetField(builder, ReflectStorageKind::kFloat, &DistanceFitScriptTarget::minRange, &SetFloatFieldAccessors,
                       "MinRange", 1333, PropertyType::Float, true);
        AddTargetField(builder, ReflectStorageKind::kFloat, &DistanceFitScriptTarget::maxRange, &SetFloatFieldAccessors,
                       "MaxRange", 783, PropertyType::Float, true);
        builder.Finish();
    }
    return &description;
}

void DistanceFitScriptTarget::DeclarePorts(Buffer<ScriptPortSlot>& out) const
{
    DeclareCandidatePorts(out, kScriptTargetCandidatePort);
}

// Keeps the candidates whose distance from the owner lies in the range, sorts them by distance and
// cuts at the cap. Unlike Fit it sorts even when nothing has to be cut, so the output is always in
// order of distance.
HRESULT DistanceFitScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                          Buffer<InstanceID>& out) const
{
    ScriptTargetWorld& world = run.World();
    if (!run.HasOwner()) return E_UNEXPECTED;
    Position owner;
    // Distances are measured from the owner, so without a valid position for it the evaluation
    // fails before any candidates are gathered. The report depends on the debug setting, the
    // failure does not.
    if (!world.GetPosition(run.self, owner) || !owner.CellLocation::IsValid()) {
        if (IsScriptDebugEnabled()) ReportScriptError(run, context, 3, RefString("Owner entity is not in the world!"));
        return E_FAIL;
    }
    InstanceIDSet set;
    const HRESULT hr = Gather(run, context, kScriptTargetCandidatePort, "Did not specify a target for fitness!", set);
    if (hr != S_OK) return hr;
    AppendIdSet(set, out);

    // The squared distance of every kept entry; a distance that is not a number keeps no
    // place in the order and ranks last with the objects that have none.
    struct Ranked {
        InstanceID id;
        float distanceSquared;
    };
    std::vector<Ranked> kept;
    kept.reserve(out.Count());
    // A negative range means no bound on that side. The square root is taken only when a bound has
    // to be checked, since squared distances sort in the same order.
    const bool bounded = minRange >= 0.0f || maxRange >= 0.0f;
    for (std::uint32_t i = 0; i < out.Count(); ++i) {
        Position at;
        // Objects that have left the world or have no valid position are dropped here and never
        // reach the ranking.
        if (!world.HasEntity(out[i]) || !world.GetPosition(out[i], at) || !at.CellLocation::IsValid()) continue;
        const Vec3 v = at.VectorTo(owner);
        const float squared = v.LengthSquared();
        if (bounded) {
            const float d = std::sqrt(squared);
            // Both limits are inclusive: with a range of 2 to 5, a squared distance of 9 gives 3
            // and stays, while 36 gives 6 and is dropped. The negated form also drops a distance
            // that is not a number, which a plain "d < minRange" would let through.
            if (minRange >= 0.0f && !(d >= minRange)) continue;
            if (maxRange >= 0.0f && !(d <= maxRange)) continue;
        }
        kept.push_back({out[i], squared});
    }
    const bool closer = preferCloser;
    // Distances that are not numbers are handled first, because comparing them directly would give
    // the sort an inconsistent order. They get this far only when no range is set. The sort is not
    // stable, so objects at equal distance may come in any order.
    std::sort(kept.begin(), kept.end(), [closer](const Ranked& a, const Ranked& b) {
        if (std::isnan(a.distanceSquared)) return false;
        if (std::isnan(b.distanceSquared)) return true;
        return closer ? a.distanceSquared < b.distanceSquared : a.distanceSquared > b.distanceSquared;
    });
    // The cut comes after the sort, so the entries lost are the least preferred ones.
    if (cap != kNoCap && kept.size() > cap) kept.resize(cap);
    out.Resize(static_cast<std::uint32_t>(kept.size()));
    for (std::uint32_t i = 0; i < kept.size(); ++i)
        out[i] = kept[i].id;
    return S_OK;
}

void DistanceFitScriptTarget::GetDisplayText(RefString& out) const
{
    // The text is put together from the limits that are set: a cap of 3, no minimum and a maximum
    // of 10 give "Return up to 3 objects within distance 10.00 prefering closer objects."
    out = RefString("Return");
    if (cap != kNoCap) out.AppendFormat(" up to %d objects", static_cast<std::int32_t>(cap));
    if (minRange >= 0.0f && maxRange >= 0.0f)
        out.AppendFormat(" within range (%.2f - %.2f)", static_cast<double>(minRange), static_cast<double>(maxRange));
    else if (maxRange >= 0.0f)
        out.AppendFormat(" within distance %.2f", static_cast<double>(maxRange));
    else if (minRange >= 0.0f)
        out.AppendFormat(" farther away than %.2f", static_cast<double>(minRange));
    out.Append(preferCloser ? " prefering closer objects." : " prefering objects farther away.");
}

// --- Random, Sequence, Combination -------------------------------------------------------------

ReflectedClass* RandomScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RandomScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kUInt, &RandomScriptTarget::cap, &SetIntFieldAccessors, "Cap", 996,
                       PropertyType::Int);
        builder.Finish();
    }
    return &description;
}

void RandomScriptTarget::DeclarePorts(Buffer<ScriptPortSlot>& out) const
{
    DeclareCandidatePorts(out, kScriptTargetCandidatePort);
}

HRESULT RandomScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                     Buffer<InstanceID>& out) const
{
    InstanceIDSet set;
    const HRESULT hr = Gather(run, context, kScriptTargetCandidatePort, "Did not specify a target for filter!", set);
    if (hr != S_OK) return hr;
    // When the cap covers the whole set, all of it is returned in the set's order and no random
    // number is drawn.
    if (cap >= set.Count()) {
        AppendIdSet(set, out);
        return S_OK;
    }
    Buffer<InstanceID> ordered;
    AppendIdSet(set, ordered);
    // Draws without putting back: each pick is removed from the pool, so no object comes twice and
    // the index range shrinks by one per round. The output is in the order drawn. A cap of zero
    // ends the loop at once.
    while (out.Count() < cap && ordered.Count() != 0) {
        const auto n = static_cast<std::uint32_t>(RandomIntInRange(0, static_cast<std::int32_t>(ordered.Count()) - 1));
        out.Add(ordered[n]);
        ordered.RemoveAt(n);
    }
    return S_OK;
}

void RandomScriptTarget::GetDisplayText(RefString& out) const
{
    out = RefString::FromFormat("Random (Cap: %d objects)", static_cast<std::int32_t>(cap));
}

ReflectedClass* SequenceScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SequenceScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kUInt, &SequenceScriptTarget::cap, &SetIntFieldAccessors, "Cap",
                       1403, PropertyType::Int, true);
        builder.Finish();
    }
    return &description;
}

void SequenceScriptTarget::DeclarePorts(Buffer<ScriptPortSlot>& out) const
{
    DeclareCandidatePorts(out, kPortType);
}

// The port type is ignored, as DeclarePorts declares a single one. The result is null when the
// allocation fails, since the nothrow form of new is used.
ScriptPort* SequenceScriptTarget::CreatePort(std::uint32_t) const
{
    return new (std::nothrow) SequenceScriptPort();
}

// Joins the results of the ports in port order and keeps the first appearance of each id. With a
// cap of 3 and ports giving A, B and then B, C, D, the second B is refused, C fills the cap and D
// is left out.
HRESULT SequenceScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                       Buffer<InstanceID>& out) const
{
    if (!run.HasOwner()) return E_UNEXPECTED;
    std::vector<const ScriptTargetPort*> ports =
        context.node != nullptr ? context.node->FindPortsByType(kPortType) : std::vector<const ScriptTargetPort*>();
    if (ports.empty()) {
        if (IsScriptDebugEnabled())
            ReportScriptError(run, context, 3, RefString("Did not specify a target for filter!"));
        return E_FAIL;
    }
    // Ports are evaluated by their order number, not in the order they were found. Ports with
    // equal numbers may come in any order, because the sort is not stable.
    std::sort(ports.begin(), ports.end(),
              [](const ScriptTargetPort* a, const ScriptTargetPort* b) { return a->order < b->order; });
    InstanceIDSet seen;
    for (const ScriptTargetPort* port : ports) {
        Buffer<InstanceID> ids;
        // The result of the call is not looked at, so a port that fails does not end the sequence;
        // whatever ids it delivered are still used.
        EvaluatePortTarget(run, context, *port, ids);
        for (std::uint32_t i = 0; i < ids.Count(); ++i) {
            // The cap counts what is in the output buffer, including ids that were there on entry,
            // while the duplicate check knows only the ids added by this call.
            if (cap != kNoCap && out.Count() >= cap) break;
            if (seen.InsertKey(ids[i])) out.Add(ids[i]);
        }
        // Leaves the outer loop too once the cap is reached, so the remaining ports are not
        // evaluated for nothing.
        if (cap != kNoCap && out.Count() == cap) break;
    }
    return S_OK;
}

void SequenceScriptTarget::GetDisplayText(RefString& out) const
{
    out = cap == kNoCap ? RefString("Sequence")
                        : RefString::FromFormat("Sequence (Cap: %d objects)", static_cast<std::int32_t>(cap));
}

ReflectedClass* CombinationScriptTarget::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "CombinationScriptTarget");
        builder.AddBase(&GetScriptTargetReflectedClass, 0);
        AddTargetField(builder, ReflectStorageKind::kEnum, &CombinationScriptTarget::op, &SetEnumFieldAccessors<57>,
                       "Operator", 316, PropertyType::Enum);
        builder.Finish();
    }
    return &description;
}

void CombinationScriptTarget::DeclarePorts(Buffer<ScriptPortSlot>& out) const
{
    DeclareCandidatePorts(out, kLeftPort, 1);
    DeclareCandidatePorts(out, kRightPort, 1);
}

// Evaluates the first port of each side and combines the two results as sets. Both sides have to
// be connected, but a side that is connected and yields nothing simply counts as empty.
HRESULT CombinationScriptTarget::Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                                          Buffer<InstanceID>& out) const
{
    if (!run.HasOwner()) return E_UNEXPECTED;
    const auto left =
        context.node != nullptr ? context.node->FindPortsByType(kLeftPort) : std::vector<const ScriptTargetPort*>();
    const auto right =
        context.node != nullptr ? context.node->FindPortsByType(kRightPort) : std::vector<const ScriptTargetPort*>();
    // The left side is checked first, so when both are missing only the left one is reported.
    const char* missing = left.empty()    ? "Did not specify a left hand side for combination!"
                          : right.empty() ? "Did not specify a right hand side for combination!"
                                          : nullptr;
    if (missing != nullptr) {
        if (IsScriptDebugEnabled()) ReportScriptError(run, context, 3, RefString(missing));
        return E_FAIL;
    }
    Buffer<InstanceID> l;
    Buffer<InstanceID> r;
    EvaluatePortTarget(run, context, *left.front(), l);
    EvaluatePortTarget(run, context, *right.front(), r);
    // A linear search for each left id, so operators 1, 3 and 4 cost the product of the two sizes.
    const auto inRight = [&r](InstanceID id) { return std::find(r.begin(), r.end(), id) != r.end(); };
    InstanceIDSet s;
    // With 1, 2, 3 on the left and 2, 4 on the right, operators 1 and 4 give 1 and 3, operator 2
    // gives 1, 2, 3 and 4, and operator 3 gives 2. The set removes duplicates within a side as
    // well. An unknown operator gives an empty result with S_OK, not an error.
    switch (op) {
    case 1:
    case 4:
        for (InstanceID id : l)
            if (!inRight(id)) s.InsertKey(id);
        break;
    case 2:
        for (InstanceID id : l)
            s.InsertKey(id);
        for (InstanceID id : r)
            s.InsertKey(id);
        break;
    case 3:
        for (InstanceID id : l)
            if (inRight(id)) s.InsertKey(id);
        break;
    default: break;
    }
    AppendIdSet(s, out);
    return S_OK;
}

void CombinationScriptTarget::GetDisplayText(RefString& out) const
{
    // Indexed by the operator number used in Evaluate, so the order has to match the cases there;
    // numbers past 4 show the first text.
    static const char* const kTexts[] = {"[INVALID OPERATOR]", "Difference", "Union", "Intersect", "Subtract"};
    out = RefString(kTexts[op <= 4 ? op : 0]);
}
