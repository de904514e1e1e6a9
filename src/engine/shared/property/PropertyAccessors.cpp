/*
 * Reads and writes single properties of opaque world objects by forwarding to the one installed
 * service. The typed readers all go through ReadInlineWord, which fetches the value, checks its
 * type and hands back its 32-bit word; SetBoolProperty builds a value and sends it the other way.
 * The service pointer is shared by every call here, is not owned and must stay alive while
 * installed; passing null uninstalls it.
 */
#include "engine/shared/property/PropertyAccessors.h"

#include <cstring>

#include "engine/shared/property/PropertyValue.h"

namespace {
EntityPropertyService* g_entityPropertyService = nullptr;

// The inline word of the object's property when its type is one of the accepted ones.
bool ReadInlineWord(void* object, PropertyID id, PropertyType a, PropertyType b, std::uint32_t& out)
{
    PropertyValue value;
    if (!EntityProperties::InqObject(object, id, value)) return false;
    const PropertyType type = value.GetType();
    if (type != a && type != b) return false;
    out = value.GetWord32();
    return true;
}
} // namespace

void SetEntityPropertyService(EntityPropertyService* service) noexcept
{
    g_entityPropertyService = service;
}

EntityPropertyService* GetEntityPropertyService() noexcept
{
    return g_entityPropertyService;
}

bool EntityProperties::InqObject(void* object, PropertyID id, PropertyValue& out)
{
    return g_entityPropertyService != nullptr && g_entityPropertyService->Inq(object, id, out);
}

bool EntityProperties::SetObject(void* object, const PropertyValue& value, std::uint32_t extra)
{
    return g_entityPropertyService != nullptr && g_entityPropertyService->Set(object, value, extra);
}

bool GetIntPropertyEnum(void* object, PropertyID id, std::uint32_t& out)
{
    return ReadInlineWord(object, id, PropertyType::Enum, PropertyType::PropertyName, out);
}

bool GetBitfield32Property(void* object, PropertyID id, std::uint32_t& out)
{
    // ReadInlineWord takes two accepted types; naming one twice accepts just that one.
    return ReadInlineWord(object, id, PropertyType::Bitfield32, PropertyType::Bitfield32, out);
}

bool GetFloatProperty(void* object, PropertyID id, float& out)
{
    std::uint32_t bits = 0;
    if (!ReadInlineWord(object, id, PropertyType::Float, PropertyType::Float, bits)) return false;
    // The word holds the float's bits, so they are copied rather than converted: 0x3F800000
    // becomes 1.0f, not 1065353216.0f.
    std::memcpy(&out, &bits, 4);
    return true;
}

bool SetBoolProperty(void* object, PropertyID id, bool value, std::uint32_t extra)
{
    PropertyValue temporary;
    temporary.InitForProperty(id);
    temporary.SetBool(value);
    return EntityProperties::SetObject(object, temporary, extra);
}
