#include "engine/shared/interp/containers/ContainerConversions.h"

#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

constexpr std::uint32_t kStringInfoType = 199;
constexpr std::uint32_t kCellLocationType = 161;
constexpr std::uint32_t kInterpStringType = 225;

} // namespace

bool MarshalStringInfosToEngine(const Buffer<ScriptHandle>& source, Buffer<StringInfo>& target)
{
    return MarshalRecordsToEngine(kStringInfoType, source, target);
}

bool MarshalStringInfosToScript(const Buffer<StringInfo>& source, Buffer<ScriptHandle>& target)
{
    return MarshalRecordsToScript(kStringInfoType, source, target);
}

bool MarshalCellLocationsToEngine(const Buffer<ScriptHandle>& source, Buffer<CellLocation>& target)
{
    return MarshalRecordsToEngine(kCellLocationType, source, target);
}

bool MarshalCellLocationsToScript(const Buffer<CellLocation>& source, Buffer<ScriptHandle>& target)
{
    return MarshalRecordsToScript(kCellLocationType, source, target);
}

bool MarshalTextListToEngine(const InterpHandleList& source, List<RefWString>& target)
{
    target.Clear();
    for (auto* node = source.Head(); node != nullptr; node = node->next)
        if (const InterpString* text = ResolveRecord<InterpString>(node->value, kInterpStringType))
            target.PushBack(text->text);
    return true;
}

void PropertyCollectionFromPointer(const PropertyCollection* source, PropertyCollection& out)
{
    if (source != nullptr)
        out = *source;
    else
        out = PropertyCollection();
}
