/*
 * Reads ask the entity first and its first property source second. SetInstanceID writes straight
 * through Set, while RequestEntityPropertyChange stores nothing itself: it compares the wanted
 * value with the class default and calls one of two script functions, one taking only the id and
 * one taking the value. CollectDescriptionProperties needs no entity, because it builds a
 * temporary description and collects from that.
 */
#include "game/client/entity/EntityPropertyRequests.h"

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// Properties whose changes always go to the script as values, even when they equal the default.
constexpr PropertyID kAlwaysSentProperties[] = {0x10001284, 0x10000EDE};

bool AlwaysSent(PropertyID id)
{
    for (const PropertyID always : kAlwaysSentProperties)
        if (always == id) return true;
    return false;
}

} // namespace

namespace EntityProperties {

bool InqWithClassFallback(WorldEntity* entity, PropertyID id, PropertyValue& out)
{
    if (entity == nullptr) return false;
    // The order lets the entity's own value win; the second lookup runs only when the first
    // answers false.
    return Inq(entity, id, out) || InqFromFirstSource(entity, id, out);
}

bool InqBoolWithClassFallback(WorldEntity* entity, PropertyID id, bool& out)
{
    PropertyValue value;
    if (!InqWithClassFallback(entity, id, value)) return false;
    if (value.GetType() == PropertyType::Bool) out = value.GetWord32() != 0;
    return true;
}

bool SetInstanceID(WorldEntity* entity, PropertyID id, std::uint64_t instance, std::uint32_t extra)
{
    PropertyValue value;
    // Set gets no separate id, so the value has to be bound to its property before the call.
    value.InitForProperty(id);
    value.SetInstanceID(instance);
    return Set(entity, value, extra);
}

} // namespace EntityProperties

bool RequestEntityPropertyChange(WorldEntity* entity, const PropertyValue& value)
{
    if (entity == nullptr) return false;
    const PropertyID id = value.GetPropertyID();
    PropertyValue classDefault;
    if (!EntityProperties::InqFromFirstSource(entity, id, classDefault)) {
        const PropertyType type = value.GetType();
        if (type != PropertyType::Array && type != PropertyType::Struct && type != PropertyType::BitSet) return false;
        // The comparison below then also works for containers: one that equals the empty default
        // goes out as an id only, any other is sent whole.
        classDefault.InitForProperty(id);
    }
    // The id is tested first, so a value for 0x10000EDE is sent whole without being compared.
    if (!AlwaysSent(id) && value.Equals(classDefault))
        return InvokeScript_003C_0002(entity, static_cast<std::int32_t>(id));
    return InvokeScript_003C_0001(entity, value);
}

bool CollectDescriptionProperties(std::uint32_t descriptionId, PropertyCollection& out)
{
    // A description of kind 7 whose base is the given one: what it collects is exactly what
    // that description supplies.
    constexpr std::uint32_t kBasedDescriptionKind = 7;
    const EntityDesc description(kBasedDescriptionKind, descriptionId);
    return description.CollectProperties(out);
}
