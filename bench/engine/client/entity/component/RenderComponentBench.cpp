// The render component's per-frame work over 10,000 entities, idle and moving, against a loop
// that only copies each entity's physics position; eight visual modifiers on a colour against
// a plain colour copy; 1,000 flag notices against storing the bits directly; the visual parts
// of an appearance list of 1,000 elements against copying the 1,000 parts.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/entity/component/render/VisualModifiers.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Puts each operation of the render component beside a loop that does only the unavoidable part of
// it, so the gap shows what the component's bookkeeping costs. The frame benchmarks share World,
// which builds entities with a physics and a render component and runs their first update before
// timing starts. The others prepare their own input, a modifier list, a row of flag notices or a
// property list, and time only its use. Within a pair, both sides handle the same number of
// elements.
constexpr int kRenderedEntities = 10000;

struct World {
    std::vector<std::unique_ptr<WorldEntity>> entities;
    // These two lists borrow their pointers from the entities and run parallel to them: index i
    // names the same entity in all three.
    std::vector<RenderComponent*> renders;
    std::vector<PhysicsComponent*> physics;

    World()
    {
        for (int i = 0; i < kRenderedEntities; ++i) {
            auto entity = std::make_unique<WorldEntity>();
            entity->instanceID = 0x0300000000000000ull + static_cast<std::uint64_t>(i);
            auto* body = new PhysicsComponent();
            body->currentPosition.SetOutside(1, 10, 20, 0);
            body->currentPosition.frame.origin = Vec3{static_cast<float>(i % 100), 5.0f, 1.0f};
            EntityComponent* made = nullptr;
            EntityConstructionRequest request;
            CreateClientRenderComponent(request, &made);
            auto* render = static_cast<RenderComponent*>(made);
            // The body is attached before the render component is told of its entity, so the
            // position source is already present at construction.
            entity->AttachComponent(body);
            entity->AttachComponent(render);
            HRESULT result = S_OK;
            render->OnEntityConstruction(result, entity.get(), request);
            // The first update happens here, so the timed loops start from components that have
            // already been drawn once.
            render->UpdateRenderFrame();
            renders.push_back(render);
            physics.push_back(body);
            // The entity holds both components from here on, which keeps the borrowed pointers
            // valid until the destructor detaches them.
            body->Release();
            render->Release();
            entities.push_back(std::move(entity));
        }
    }
    ~World()
    {
        for (std::size_t i = 0; i < entities.size(); ++i) {
            // The render component hears of the destruction while it is still attached; detaching
            // first could leave the borrowed pointer dangling.
            renders[i]->OnEntityDestruction(entities[i].get(), 0);
            entities[i]->DetachAllComponents();
        }
    }
};

void UpdateRenderFrameIdle(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        // Nothing has moved since the update in the constructor, so this is the cost of finding
        // nothing new to do.
        for (RenderComponent* render : world.renders)
            render->UpdateRenderFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UpdateRenderFrameIdle)->Unit(benchmark::kMicrosecond);

void UpdateRenderFrameMoving(benchmark::State& state)
{
    World world;
    float step = 0.0f;
    for (auto _ : state) {
        // The height grows on every iteration, so each update meets a position that differs from
        // the last one.
        step += 0.01f;
        for (std::size_t i = 0; i < world.renders.size(); ++i) {
            // The order matters: the body gets its new position, the component is told of the
            // move, and then the update picks it up. Updating before the notice would time
            // something closer to the idle case.
            world.physics[i]->currentPosition.frame.origin.z = step;
            world.renders[i]->OnMoved(0.0);
            world.renders[i]->UpdateRenderFrame();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UpdateRenderFrameMoving)->Unit(benchmark::kMicrosecond);

void CopyPositionOnly(benchmark::State& state)
{
    World world;
    std::vector<Position> drawn(world.physics.size());
    float step = 0.0f;
    for (auto _ : state) {
        step += 0.01f;
        for (std::size_t i = 0; i < world.physics.size(); ++i) {
            // The same write as in the moving benchmark, so both sides carry its cost and differ
            // in the component's work alone.
            world.physics[i]->currentPosition.frame.origin.z = step;
            drawn[i] = world.physics[i]->currentPosition;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyPositionOnly)->Unit(benchmark::kMicrosecond);

void ApplyEightVisualModifiers(benchmark::State& state)
{
    VisualModifierList list;
    VisualModifierDescription description;
    // Time runs on for as long as the benchmark iterates, so the modifiers are given no end; with
    // a limited life they could drop out and leave an emptier list to time.
    description.untilStopped = true;
    const float scales[3] = {1.0f, 0.5f, 0.25f};
    const Waveform curves[3] = {Waveform::WaveformConstant(0.5f), Waveform::WaveformConstant(0.5f),
                                Waveform::WaveformConstant(0.5f)};
    const float offsets[4] = {0.1f, 0.1f, 0.1f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        // Kind and priority both follow i % 3. The eight entries are three tints at priority 4,
        // three opacities at 5 and two colour offsets at 6, added in mixed order as 4, 5, 6, 4, 5,
        // 6, 4, 5.
        description.priority = static_cast<std::uint32_t>(i % 3 + 4);
        if (i % 3 == 0)
            list.Add(std::make_unique<TintModifier>(description, 1 + i % 7, scales, curves), nullptr);
        else if (i % 3 == 1)
            list.Add(std::make_unique<OpacityModifier>(description, 5, Waveform::WaveformConstant(0.5f)), nullptr);
        else
            list.Add(std::make_unique<ColourOffsetModifier>(description, offsets), nullptr);
    }
    double time = 0.0;
    float colour[4], added[4];
    for (auto _ : state) {
        time += 1.0 / 60.0;
        // Apply works on these arrays in place, so they are refilled each time. Otherwise the
        // scales and offsets would pile up from one iteration to the next.
        for (int c = 0; c < 4; ++c)
            colour[c] = added[c] = 0.5f;
        list.Apply(time, time, colour, added);
        benchmark::DoNotOptimize(colour);
        benchmark::DoNotOptimize(added);
    }
}
BENCHMARK(ApplyEightVisualModifiers);

void PlainColourCopy(benchmark::State& state)
{
    const float source[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float colour[4], added[4];
    for (auto _ : state) {
        for (int c = 0; c < 4; ++c) {
            colour[c] = source[c];
            added[c] = 0.0f;
        }
        benchmark::DoNotOptimize(colour);
        benchmark::DoNotOptimize(added);
    }
}
BENCHMARK(PlainColourCopy);

PropertyValue FlagValue(PropertyID id, bool on)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = id;
    definition->type = PropertyType::Bool;
    PropertyValue value;
    // The value takes the definition first, so it is already typed as a Bool when the flag is set.
    // Releasing the local reference then leaves the definition to the value.
    value.SetDefinition(definition);
    definition->Release();
    value.SetBool(on);
    return value;
}

void ThousandFlagNotices(benchmark::State& state)
{
    EntityComponent* made = nullptr;
    EntityConstructionRequest request;
    CreateClientRenderComponent(request, &made);
    auto* render = static_cast<RenderComponent*>(made);
    std::vector<PropertyValue> notices;
    for (int i = 0; i < 1000; ++i) {
        // Notices walk the flag table in turn and switch on for odd i. With an even number of rows
        // a flag gets the same setting in every round; with an odd number it alternates between
        // rounds.
        const RenderFlagRow& row = kRenderFlagRows[static_cast<std::size_t>(i) % kRenderFlagRows.size()];
        notices.push_back(FlagValue(row.id, (i & 1) != 0));
    }
    for (auto _ : state) {
        // The notices enter through the listener, as a property change would, so the timing
        // includes finding the flag that belongs to each property ID.
        for (const PropertyValue& notice : notices)
            render->PropertyListener().OnPropertyAdded(nullptr, notice);
        benchmark::DoNotOptimize(render->GetRenderFlags());
    }
    render->Release();
}
BENCHMARK(ThousandFlagNotices)->Unit(benchmark::kMicrosecond);

void ThousandFlagBitsDirect(benchmark::State& state)
{
    std::vector<std::pair<std::uint32_t, bool>> bits;
    // The bits are looked up beforehand, in the same order and with the same settings as the
    // notices, so the loop is left with setting and clearing.
    for (int i = 0; i < 1000; ++i)
        bits.emplace_back(kRenderFlagRows[static_cast<std::size_t>(i) % kRenderFlagRows.size()].bit, (i & 1) != 0);
    std::uint32_t word = 0;
    for (auto _ : state) {
        // The word carries over between iterations. The last entry for a bit decides its value, so
        // every pass ends with the same word.
        for (const auto& [bit, on] : bits)
            word = on ? (word | bit) : (word & ~bit);
        benchmark::DoNotOptimize(word);
    }
}
BENCHMARK(ThousandFlagBitsDirect)->Unit(benchmark::kMicrosecond);

// The appearance list property and the members of its elements.
constexpr PropertyID kElement = 0x70000002, kPart = 164, kData = 10, kWeight = 649, kAppearanceList = 1731;

void ThousandVisualPartIds(benchmark::State& state)
{
    proptest::PropertyTestWorld world;
    MasterProperty* table = MasterProperty::Get();
    // An element is a struct with three members: the part ID, a key and a weight. The definitions
    // are registered before any value is made, since the values below are created from their IDs
    // alone.
    PropertyDefinition* element = proptest::MakeDefinition(kElement, PropertyType::Struct);
    for (PropertyID id : {kPart, kData, kWeight})
        element->memberList.Add(id);
    table->AddDefinition(element);
    table->AddDefinition(proptest::MakeDefinition(kPart, PropertyType::UInt32));
    table->AddDefinition(proptest::MakeDefinition(kData, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(kWeight, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(kAppearanceList, PropertyType::Array));
    PropertyValue list(kAppearanceList);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        PropertyValue part(kElement);
        // Part IDs are consecutive, from 0x78000001 to 0x780003E8 for i = 999, so no two elements
        // name the same part. Keys repeat from 1 to 7.
        PropertyValueNested::SetObjectUInt(part, kPart, 0x78000001u + i);
        PropertyValueNested::SetObjectEnum(part, kData, 1 + i % 7);
        PropertyValueNested::SetObjectFloat(part, kWeight, 0.5f);
        list.Append(part);
    }
    std::vector<AppearanceChange> parts;
    std::set<PropertyID> conditions;
    for (auto _ : state) {
        // Clearing keeps the capacity, so once the vector has grown, later passes do not pay for
        // its allocation.
        parts.clear();
        RenderComponent::CollectVisualParts(&list, nullptr, {}, parts, conditions);
        benchmark::DoNotOptimize(parts.data());
    }
    // The count is that of the last pass. A list whose members were not recognised would be quick
    // to walk and give a flattering time, so the run is marked as an error instead.
    if (parts.size() != 1000) state.SkipWithError("the list did not give 1,000 parts");
}
BENCHMARK(ThousandVisualPartIds)->Unit(benchmark::kMicrosecond);

void ThousandVisualPartsCopied(benchmark::State& state)
{
    std::vector<AppearanceChange> source(1000);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        // The same IDs, keys and weights as in the property list, already in their final form, so
        // the copy yields equal parts without reading any property.
        source[i].appearance = 0x78000001u + i;
        source[i].key = 1 + i % 7;
        source[i].value = 0.5f;
    }
    std::vector<AppearanceChange> parts;
    for (auto _ : state) {
        parts.clear();
        parts.insert(parts.end(), source.begin(), source.end());
        benchmark::DoNotOptimize(parts.data());
    }
}
BENCHMARK(ThousandVisualPartsCopied)->Unit(benchmark::kMicrosecond);

} // namespace
