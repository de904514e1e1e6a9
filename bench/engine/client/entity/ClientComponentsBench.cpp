// The client's component sequence for 1,000 entities with creator doubles, beside creating and
// attaching the same components directly.
#include <cstdint>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

constexpr int kEntities = 1000;

// Stands in for a real component: it reports the type it was built with and does no work of its
// own, so creation and attaching make up the cost.
class TypedDouble final : public EntityComponentBase {
public:
    explicit TypedDouble(std::uint32_t type) : m_type(type) {}
    const GUID* GetClassID() override { return &IID_Base; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return m_type; }

private:
    std::uint32_t m_type;
};

// The type is a template argument because a creator is a plain function with no place to carry it;
// each type gets a function of its own.
template <std::uint32_t Type> HRESULT MakeDouble(EntityConstructionRequest&, EntityComponent** out)
{
    *out = new TypedDouble(Type);
    return S_OK;
}
// Unfolds into one SetClientComponentCreator call per type, from 0 up to kEntityComponentTypeCount
// - 1, so no type is left with its previous creator.
template <std::uint32_t... Types> void InstallDoubles(std::integer_sequence<std::uint32_t, Types...>)
{
    (SetClientComponentCreator(Types, &MakeDouble<Types>), ...);
}

// What the sequence gives a creation-type-1 entity that the server moves.
constexpr std::uint32_t kTypes[] = {25, 24, 26, 10, 8, 5, 1, 9, 12, 7, 4, 34, 11, 19, 17, 22, 31};

void CreateComponentsThroughTheSequence(benchmark::State& state)
{
    InstallDoubles(std::make_integer_sequence<std::uint32_t, kEntityComponentTypeCount>());
    std::vector<WorldEntity> entities(kEntities);
    EntityConstructionRequest request;
    request.creationType = 1;
    for (auto _ : state) {
        for (WorldEntity& entity : entities) {
            // One request serves all entities; only the entity pointer changes between the calls.
            request.entity = &entity;
            benchmark::DoNotOptimize(CreateClientEntityComponents(request, kConstructedByCode));
        }
        // Detaching isn't timed, but it is needed: each iteration has to start with bare entities,
        // or components would pile up.
        state.PauseTiming();
        for (WorldEntity& entity : entities) entity.DetachAllComponents();
        state.ResumeTiming();
    }
    // The creators are set outside this function's own objects, so they are put back for whatever
    // runs afterwards.
    ResetClientComponentCreators();
    // Items are entities, not components: at 17 components each, an iteration of the direct
    // version attaches 17000 but counts 1000.
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(CreateComponentsThroughTheSequence);

void CreateComponentsDirectly(benchmark::State& state)
{
    std::vector<WorldEntity> entities(kEntities);
    for (auto _ : state) {
        for (WorldEntity& entity : entities)
            for (std::uint32_t type : kTypes) {
                auto* component = new TypedDouble(type);
                entity.AttachComponent(component);
                // Gives up the reference that came with new; the attached component then lives by
                // the entity's own.
                component->Release();
            }
        state.PauseTiming();
        for (WorldEntity& entity : entities) entity.DetachAllComponents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(CreateComponentsDirectly);

} // namespace
