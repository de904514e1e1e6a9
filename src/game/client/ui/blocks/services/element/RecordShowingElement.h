// An element that shows one record by its data id: what a panel holding it needs to know of it,
// so that panels of other families can set the record without depending on the element's own.
#pragma once

#include "engine/shared/database/DataID.h"

class RecordShowingElement {
public:
    // The record to show; InvalidDID shows none.
    virtual void SetRecord(DID record) = 0;

protected:
    ~RecordShowingElement() = default;
};
