// PropertyBundleRecord (script value type 2567): an id, a property collection that holds the
// record's five typed properties, and one extra property value.
#pragma once

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyBundleRecord {
public:
    static constexpr PropertyID kFirstId = 0x10002D92;
    static constexpr PropertyID kInt = 0x10002D93;
    static constexpr PropertyID kUInt = 0x10002D94;
    static constexpr PropertyID kSecondId = 0x10002D98;
    static constexpr PropertyID kText = 0x10005D6E;

    PropertyBundleRecord() = default;
    PropertyBundleRecord(const PropertyBundleRecord&) = default;
    PropertyBundleRecord& operator=(const PropertyBundleRecord&) = default;
    virtual ~PropertyBundleRecord() = default;

    InstanceID id = kInvalidEntityInstanceID;
    PropertyCollection properties;
    PropertyValue extra;
};
