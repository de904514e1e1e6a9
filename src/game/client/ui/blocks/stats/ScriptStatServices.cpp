#include "game/client/ui/blocks/stats/ScriptStatServices.h"

#include <cstdio>

#include "core/time/Clock.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/stats/StatFormulaBag.h"

namespace {

bool MasterDataValue(PropertyID id, PropertyValue& out)
{
    const DBObjectRef master(ScriptStatServices::kMasterDataKey, ScriptStatServices::kMasterDataSelector);
    const auto* data = dynamic_cast<const DBProperties*>(master.Get());
    return data != nullptr && data->Get(id, out);
}

} // namespace

double ScriptStatServices::Now() { return GetCurrentTimeSeconds(); }

std::vector<std::uint32_t> ScriptStatServices::ExcludedStats()
{
    std::vector<std::uint32_t> excluded;
    PropertyValue list;
    std::uint32_t count = 0;
    if (!MasterDataValue(kExcluded, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return excluded;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t stat = 0;
        if (list.GetArrayElement(i, element) &&
            (element.GetType() == PropertyType::Enum || element.GetType() == PropertyType::PropertyName) &&
            element.GetEnum(stat))
            excluded.push_back(stat);
    }
    return excluded;
}

std::vector<std::uint32_t> ScriptStatServices::SubKeys()
{
    std::vector<std::uint32_t> keys;
    DBObject* object = GetMappedDBObject(kSubKeyEnumeration, EnumMapper::kMapSelector, EnumMapper::kDataType);
    if (object == nullptr) return keys;
    if (object->GetDataType() == EnumMapper::kDataType) {
        const auto* mapper = static_cast<const EnumMapper*>(object);
        for (EnumMapper::NameIterator it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it))
            keys.push_back(it.Value());
    }
    object->Release();
    return keys;
}

StatFormula ScriptStatServices::FormulaFor(std::uint32_t stat)
{
    PropertyValue bag;
    if (!InvokeScript_09D3_000F(static_cast<std::int32_t>(stat), bag)) return {};
    return ParseStatFormulaBag(bag);
}

std::optional<std::uint32_t> ScriptStatServices::PropertyIdFor(std::uint32_t stat, std::uint32_t subKey, bool kind0)
{
    std::int32_t id = 0;
    if (!InvokeScript_09D3_0011(static_cast<std::int32_t>(stat), static_cast<std::int32_t>(subKey), kind0 ? 1 : 0, id))
        return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

std::optional<StatPropertyMeaning> ScriptStatServices::MeaningOfProperty(std::uint32_t propertyId)
{
    std::int32_t stat = 0, subKey = 0, kind0 = 0;
    if (!InvokeScript_09D3_0012(static_cast<std::int32_t>(propertyId), stat, subKey, kind0)) return std::nullopt;
    return StatPropertyMeaning{static_cast<std::uint32_t>(stat), static_cast<std::uint32_t>(subKey), kind0 != 0};
}

std::uint32_t ScriptStatServices::PropertyValueType(std::uint32_t propertyId)
{
    const MasterProperty* table = MasterProperty::Get();
    const PropertyDefinition* definition = table != nullptr ? table->FindDefinition(propertyId) : nullptr;
    return definition != nullptr ? static_cast<std::uint32_t>(definition->type) : StatNumber::kNone;
}

float ScriptStatServices::CombineCap()
{
    PropertyValue value;
    float cap = 0.0f;
    if (MasterDataValue(kCombineCap, value)) value.GetFloat(cap);
    return cap;
}

bool ScriptStatServices::OwnerPrefersLarger(std::uint32_t owner)
{
    if (owner == 0 || owner == InvalidDID) return false;
    PropertyValue value;
    bool on = false;
    return InqDBProperty(owner, kPrefersLarger, value) && value.GetBool(on) && on;
}

std::string ScriptStatServices::LongNumberText(float value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}
