// Stat formula bags as game scripts hand them over: a stored property collection (plain or
// compact layout, the first byte chooses) whose bag members are each read as a formula. Whatever
// the bag holds, the reader answers a formula and touches nothing else.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/blocks/stats/StatFormulaBag.h"

extern "C" int QORIN_FUZZ_ENTRY(statformula)(const uint8_t* data, size_t size)
{
    static proptest::PropertyTestWorld* world = [] {
        auto* w = new proptest::PropertyTestWorld();
        MasterProperty* table = MasterProperty::Get();
        using Ids = StatFormulaBagIds;
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {0x7F000060, PropertyType::Struct},
                 {0x7F000061, PropertyType::Struct},
                 {Ids::kBaseStat, PropertyType::Enum},
                 {Ids::kFactor, PropertyType::Int},
                 {Ids::kTerms, PropertyType::Array},
                 {Ids::kTermStat, PropertyType::Enum},
                 {Ids::kTermOperation, PropertyType::Enum}})
            table->AddDefinition(proptest::MakeDefinition(id, type));
        return w;
    }();
    (void)world;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t flags = (input.Byte() & 1) != 0 ? Archive::kFlagCompact : 0;
    const auto stored = input.Rest();
    PropertyCollection collection;
    MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    archive.SetFlags(flags);
    collection.Serialize(archive);
    std::size_t terms = 0;
    for (const auto& node : collection.GetMap()) {
        const StatFormula formula = ParseStatFormulaBag(node.value);
        terms += formula.terms.size();
        if (!formula.hasBase && !formula.terms.empty()) __builtin_trap();
    }
    (void)terms;
    return 0;
}
