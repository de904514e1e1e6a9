// The rows the containernatives target calls, in its order (shared with the seed writer, which
// writes a call of each): the container natives, then the property natives.
#pragma once

#include <vector>

#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"

namespace containernatives {

inline const std::vector<interp_natives::NativeRow>& Rows()
{
    static const std::vector<interp_natives::NativeRow> rows = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        RegisterContainerNatives();
        interp_natives::RegisterPropertyNatives();
        std::vector<interp_natives::NativeRow> all = interp_natives::ContainerNativeRows();
        const std::vector<interp_natives::NativeRow> property = interp_natives::PropertyNativeRows();
        all.insert(all.end(), property.begin(), property.end());
        return all;
    }();
    return rows;
}

} // namespace containernatives
