// EntityDescriptionView: what building an entity needs of one level of a description chain —
// the level's own properties and the DataID of the next level.
//
// The entity factory walks chains of descriptions without knowing their classes; the
// description type (data type 57) implements this view, and the empty description that starts
// every walk is a plain value of it.
#pragma once

#include "engine/shared/database/DataID.h"

class PropertyCollection;

class EntityDescriptionView {
public:
    virtual DID GetParentDataID() const = 0;
    virtual const PropertyCollection& GetDescriptionProperties() const = 0;

protected:
    ~EntityDescriptionView() = default;
};
