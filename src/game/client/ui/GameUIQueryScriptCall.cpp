#include "game/client/ui/GameUIQueryScriptCall.h"

#include <bit>
#include <cstddef>

#include "game/client/scriptglue/stubs/GameScriptStubs.h"

// The scripts' late answer (notice 0x100001B4) hands its listeners the scripts' own target
// object, which the query elements read as a QueryTarget: the two must agree word for word.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(TargetReference::id) == 8 && offsetof(TargetReference, id) == offsetof(QueryTarget, instanceLow) &&
              offsetof(QueryTarget, instanceHigh) == offsetof(QueryTarget, instanceLow) + 4 &&
              offsetof(TargetReference, number) == offsetof(QueryTarget, dataId) &&
              sizeof(TargetReference) >= sizeof(QueryTarget));

TargetReference ToTargetReference(const QueryTarget& target)
{
    TargetReference reference;
    reference.Set(target.GetInstanceID(), target.dataId);
    return reference;
}

std::uint32_t ScriptGameUIQueryScripts::Query(const QueryTarget& target, PropertyID kind,
                                              const PropertyCollection& request, PropertyValue& reply,
                                              std::uint32_t& requestId)
{
    // The script reads and writes the request id as a signed word; its bits pass through.
    std::int32_t serial = static_cast<std::int32_t>(requestId);
    const std::uint32_t status =
        InvokeScript_010D_0001(ToTargetReference(target), static_cast<std::int32_t>(kind), request, reply, serial);
    requestId = static_cast<std::uint32_t>(serial);
    ++m_calls;
    if (status == kQueryStatusAnswered) ++m_answered;
    if (status == kQueryStatusLater) ++m_later;
    return status;
}
