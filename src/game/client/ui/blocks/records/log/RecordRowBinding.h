// What a record log's detail rows ask of the elements they bind (the object and trait elements
// of classes 0x1000011A and 0x1000004F): to show one value with a count or level and a flag. The
// rows reach them through this seam so that it works on whichever body those classes are built on.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

class RecordRowBinding {
public:
    virtual ~RecordRowBinding() = default;
    virtual void BindRecordRow(DID value, std::int32_t count, std::int32_t flag) = 0;
};
