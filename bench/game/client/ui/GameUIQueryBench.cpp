// The query family's hot paths and the animator's frame step, each beside its alternative: a
// query with ten inputs against copying them into a collection, one late-reply notice to 1,000
// elements against 1,000 empty virtual calls, and a step of 100 running sets against an empty list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/blocks/base/UIElementAnimator.h"

using namespace uitest;

namespace gameuiquery_bench {

// Times three pieces of UI code by repeating one call on state that is prepared before the loop.
// The query and reply runs create a QueryWorld first, because it registers the property ids that
// their elements and values use, and then build elements on its layout. The animator run has its
// own setup: it registers other ids, replaces the animator's clock with Now and moves that clock
// by hand.
constexpr PropertyID kFirstInput = 0x7001;
constexpr PropertyID kResult = 0x10000B05;
using QueryElement = RegisteredGameUIClass<0x10000008, GameUIQueryBody<GameUIElement_Text, kResult>, true, 16, 3>;

struct QueryWorld {
    QueryWorld()
    {
        MasterProperty* table = MasterProperty::Get();
        // Thirty input ids, 0x7001 to 0x701E, as many as the largest run needs: twenty set on the
        // element and ten in its list. Only these carry kQueryInputGroup; the list, result and
        // bind ids are defined without it.
        for (PropertyID id = kFirstInput; id < kFirstInput + 30; ++id)
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int, InvalidDID, kQueryInputGroup));
        table->AddDefinition(proptest::MakeDefinition(kQueryInputList, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kResult, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(kQueryBindDataID, PropertyType::UInt32));
    }
    static PropertyValue Int(PropertyID id, std::int32_t n)
    {
        PropertyValue v(id);
        v.SetInt(n);
        return v;
    }
    // Declared before the world, so it exists before the world is created and is destroyed after
    // it. The benchmarks likewise declare their elements after the QueryWorld, so the elements go
    // first.
    TestGlobalNoticeSource notices;
    UIWorld world;
};

void RunQueryTenInputs(benchmark::State& state)
{
    QueryWorld w;
    QueryElement element(w.world.Layout(), MakeDesc(0x100, 0x10000008, 0, 0, 5, 5));
    for (PropertyID id = kFirstInput; id < kFirstInput + 10; ++id)
        element.SetProperty(QueryWorld::Int(id, 1));
    for (auto _ : state)
        element.RunQuery();
}

// Twenty keyed inputs of the element's own and a ten-item input list, against no input at all.
void RunQueryTwentyInputsAndAList(benchmark::State& state)
{
    QueryWorld w;
    QueryElement element(w.world.Layout(), MakeDesc(0x101, 0x10000008, 0, 0, 5, 5));
    for (PropertyID id = kFirstInput; id < kFirstInput + 20; ++id)
        element.SetProperty(QueryWorld::Int(id, 1));
    // The list takes 0x7015 to 0x701E, straight after the element's own 0x7001 to 0x7014, so no id
    // is present in both places. It is filled before SetProperty receives it.
    PropertyValue list(kQueryInputList);
    for (PropertyID id = kFirstInput + 20; id < kFirstInput + 30; ++id)
        list.Append(QueryWorld::Int(id, 2));
    element.SetProperty(list);
    for (auto _ : state)
        element.RunQuery();
}

// The same definitions are registered as in the other query runs, so the time differs by the
// inputs set and not by the size of the property table.
void RunQueryNoInputs(benchmark::State& state)
{
    QueryWorld w;
    QueryElement element(w.world.Layout(), MakeDesc(0x102, 0x10000008, 0, 0, 5, 5));
    for (auto _ : state)
        element.RunQuery();
}

// One late answer to 2,000 subscribed elements of which one waits for it, against one element.
void ReplyAmongElements(benchmark::State& state)
{
    QueryWorld w;
    std::vector<std::unique_ptr<QueryElement>> elements;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        elements.push_back(
            std::make_unique<QueryElement>(w.world.Layout(), MakeDesc(0x900 + i, 0x10000008, 0, 0, 5, 5)));
    // Only the last element gets bind id 5, the same number as in the target below. back() needs
    // at least one element, so the benchmark's argument must not be 0; with 1 the bound element is
    // the only one.
    PropertyValue bind(kQueryBindDataID);
    bind.SetUInt(5);
    elements.back()->ApplyProperty(bind);
    QueryTarget target{0, 0, 5};
    PropertyValue reply = QueryWorld::Int(kResult, 1);
    for (auto _ : state)
        ECM_Game44::SendNotice_100001B4(&target, &reply, 0);
}

// The values are made once outside the loop, but each pass starts with a new collection, so the
// time covers creating and destroying it as well as the ten inserts.
void CopyTenInputs(benchmark::State& state)
{
    QueryWorld w;
    std::vector<PropertyValue> values;
    for (PropertyID id = kFirstInput; id < kFirstInput + 10; ++id)
        values.push_back(QueryWorld::Int(id, 1));
    for (auto _ : state) {
        PropertyCollection request;
        for (const PropertyValue& v : values)
            request.Insert(v.GetPropertyID(), v);
        benchmark::DoNotOptimize(request);
    }
}

void ReplyToThousandElements(benchmark::State& state)
{
    QueryWorld w;
    std::vector<std::unique_ptr<QueryElement>> elements;
    for (int i = 0; i < 1000; ++i)
        elements.push_back(
            std::make_unique<QueryElement>(w.world.Layout(), MakeDesc(0x200 + i, 0x10000008, 0, 0, 5, 5)));
    QueryTarget target{0, 0, 5};
    PropertyValue reply = QueryWorld::Int(kResult, 1);
    for (auto _ : state)
        ECM_Game44::SendNotice_100001B4(&target, &reply, 1);
}

struct Empty {
    virtual ~Empty() = default;
    virtual void Call(void*, void*, std::int32_t) {}
};

void ThousandEmptyCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<Empty>> targets;
    for (int i = 0; i < 1000; ++i)
        targets.push_back(std::make_unique<Empty>());
    QueryTarget target{0, 0, 5};
    for (auto _ : state)
        for (auto& t : targets) {
            // Passing the pointer through here obliges the compiler to produce it for every
            // element, which helps to keep the loop around an empty function from being dropped.
            benchmark::DoNotOptimize(t.get());
            t->Call(&target, nullptr, 1);
        }
}

// The animator's clock is a plain function without arguments, so its time lives at namespace
// scope. It is not reset between runs: a later run goes on from the last value, and time does not
// move backwards.
double g_now = 0;
double Now()
{
    return g_now;
}

PropertyValue EnumValue(PropertyID id, std::uint32_t v)
{
    PropertyValue value(id);
    value.SetEnum(v);
    return value;
}

// One animation (id 1) of one keyframe that glides the owner toward its child 0x7FFF for an hour.
PropertyValue LongGlide(PropertyID bagId)
{
    // Built from the inside out: keyframe, keyframe list, animation, animation list, with each
    // part complete before it goes into the next. The keyframe and the animation are both structs
    // under bagId.
    PropertyValue frame(bagId);
    PropertyValue duration(kKeyframeDuration);
    duration.SetFloat(3600.0f);
    frame.MakePayloadUnique()->SetMember(kKeyframeDuration, duration);
    frame.MakePayloadUnique()->SetMember(kKeyframeTargetElement, EnumValue(kKeyframeTargetElement, 0x7FFF));
    PropertyValue frames(kAnimationKeyframes);
    frames.Append(frame);
    PropertyValue bag(bagId);
    bag.MakePayloadUnique()->SetMember(kAnimationID, EnumValue(kAnimationID, 1));
    bag.MakePayloadUnique()->SetMember(kAnimationKeyframes, frames);
    PropertyValue list(kAnimationList);
    list.Append(bag);
    return list;
}

void AnimatorStep(benchmark::State& state)
{
    constexpr PropertyID kBag = 0x7601;
    UIWorld world;
    MasterProperty* table = MasterProperty::Get();
    for (auto [id, type] :
         std::initializer_list<std::pair<PropertyID, PropertyType>>{{kAnimationList, PropertyType::Array},
                                                                    {kAnimationKeyframes, PropertyType::Array},
                                                                    {kBag, PropertyType::Struct},
                                                                    {kAnimationID, PropertyType::Enum},
                                                                    {kKeyframeDuration, PropertyType::Float},
                                                                    {kKeyframeTargetElement, PropertyType::Enum}})
        table->AddDefinition(proptest::MakeDefinition(id, type));
    // Has to come before Play, so that the sets start and advance on the same clock. With steps of
    // 1e-6 against a duration of 3600, a set needs about 3.6 billion passes to finish.
    UIElementAnimator::SetClock(&Now);
    UIElementAnimator animator;
    const int sets = static_cast<int>(state.range(0));
    for (int i = 0; i < sets; ++i) {
        UIElement* owner = world.Build(MakeDesc(0x100 + i, 14, 0, 0, 10, 10));
        world.Build(MakeDesc(0x7FFF, 14, 5000, 5000, 500, 500), owner);
        owner->SetProperty(LongGlide(kBag));
        animator.GetOrCreateSet(owner).Play(1);
    }
    for (auto _ : state) {
        g_now += 1e-6;
        animator.OnUpdateRequest(UIElementAnimator::kUpdateKind, 0);
    }
    state.counters["running"] = static_cast<double>(animator.GetRunningCount());
    // The clock is set for the class and not for this animator, so it is taken back here;
    // otherwise later users would go on reading g_now.
    UIElementAnimator::SetClock(nullptr);
}

} // namespace gameuiquery_bench

BENCHMARK(gameuiquery_bench::RunQueryTenInputs);
BENCHMARK(gameuiquery_bench::CopyTenInputs);
BENCHMARK(gameuiquery_bench::RunQueryTwentyInputsAndAList);
BENCHMARK(gameuiquery_bench::RunQueryNoInputs);
BENCHMARK(gameuiquery_bench::ReplyAmongElements)->Arg(2000)->Arg(1);
BENCHMARK(gameuiquery_bench::ReplyToThousandElements);
BENCHMARK(gameuiquery_bench::ThousandEmptyCalls);
BENCHMARK(gameuiquery_bench::AnimatorStep)->Arg(100)->Arg(0);
