/*
 * Reads and writes vectors through a property value's payload, checking the type before the
 * payload is touched.
 */
#include "engine/shared/entity/EntityPropertyValues.h"

#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyType.h"

bool SetVector3Property(PropertyCollection& collection, std::uint32_t id, const Vec3& vector)
{
    PropertyValue value(id);
    // Built from the id alone, the value has its type from the id; a mismatch leaves the
    // collection untouched.
    if (value.GetType() != PropertyType::Vector3) return false;
    PropertyPayload* payload = value.MakePayloadUnique();
    if (payload == nullptr || !payload->SetVector3(vector)) return false;
    return collection.Set(id, value);
}

bool GetVector3Value(const PropertyValue& value, Vec3& out)
{
    if (value.GetType() != PropertyType::Vector3) return false;
    const PropertyPayload* payload = value.GetPayload();
    return payload != nullptr && payload->GetVector3(out);
}
