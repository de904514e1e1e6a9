/*
 * Tests script ports on their own and inside graph nodes and node instances. Single ports are
 * checked for default values, display text, range validation, the two orders they sort by and the
 * archive form of a state list. A description then tells a ScriptGraphNode which port types it may
 * take and how many, FinishPorts numbers what was added, and a ScriptNodeInstance collects the
 * flow ports sorted by kind. Display names come from a global lookup, so the test that installs
 * one has to remove it again.
 */
#include "engine/shared/script/runtime/ScriptPort.h"

#include <gtest/gtest.h>

#include "ScriptRuntimeFakes.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

namespace {

using namespace scriptruntime_test;

template <class T> ScriptRef<T> Make()
{
    ScriptRef<T> p;
    p.Adopt(new T);
    return p;
}

// Stands in for the loaded names. State 1 is Idle and any other value Walk; of the port types only
// 6 has a name, and every property is called Speed.
std::string Names(std::uint32_t key, std::uint32_t value)
{
    if (key == kStateNamesKey) return value == 1 ? "Idle" : "Walk";
    if (key == kPortTypeNamesKey) return value == 6 ? "Flow" : "";
    if (key == kPropertyNamesKey) return "Speed";
    return "";
}

TEST(ScriptPort, unsetOrderSortsLast)
{
    ScriptRef<ScriptPort> fresh, first;
    fresh.Adopt(CreatePlainScriptPort(6));
    first.Adopt(CreatePlainScriptPort(6));
    first->order = 0;
    EXPECT_EQ(ScriptPort::kUnordered, fresh->order);
    EXPECT_TRUE(first->PrecedesByOrder(*fresh));
    EXPECT_FALSE(fresh->PrecedesByOrder(*first));
}

TEST(ScriptPort, plainCopyTakesTypeAndOrderOnly)
{
    ScriptRef<ScriptPort> plain;
    plain.Adopt(CreatePlainScriptPort(30));
    plain->order = 4;
    auto timer = Make<TimerScriptPort>();
    timer->time = 2.5f;
    // A plain port may be copied into another class, whereas a distance port is refused by a
    // heading port. Time has no counterpart in the source and keeps its 2.5.
    EXPECT_TRUE(plain->CopyTo(*timer));
    EXPECT_EQ(30u, timer->GetType());
    EXPECT_EQ(4u, timer->order);
    EXPECT_FLOAT_EQ(2.5f, timer->time);
}

TEST(ScriptPort, displayTexts)
{
    SetScriptPortNameLookup(&Names);
    auto distance = Make<DistanceCheckScriptPort>();
    auto heading = Make<HeadingCheckScriptPort>();
    auto random = Make<RandomScriptPort>();
    auto timer = Make<TimerScriptPort>();
    auto sequence = Make<SequenceScriptPort>();
    auto target = Make<GameCallbackTargetPort>();
    auto states = Make<MoveToStateScriptPort>();
    ScriptRef<ScriptPort> plain, unnamed;
    plain.Adopt(CreatePlainScriptPort(6));
    unnamed.Adopt(CreatePlainScriptPort(99));
    // No upper bound is set yet, so only the minimum is printed, followed by a plus.
    EXPECT_EQ("0.00+", distance->GetDisplayText());
    distance->min = 2.0f;
    distance->max = 5.0f;
    EXPECT_EQ("2.00 -> 5.00", distance->GetDisplayText());
    EXPECT_EQ("-25.00 -> 25.00", heading->GetDisplayText());
    random->weight = 3;
    EXPECT_EQ("Weight 3", random->GetDisplayText());
    timer->time = 1.5f;
    EXPECT_EQ("1.50s", timer->GetDisplayText());
    sequence->sequence = 7;
    EXPECT_EQ("7", sequence->GetDisplayText());
    EXPECT_EQ("[Please specify the parameter name.]", target->GetDisplayText());
    target->name = 9;
    EXPECT_EQ("Parameter [Speed]", target->GetDisplayText());
    EXPECT_EQ("[Please specify a value]", states->GetDisplayText());
    states->states.Add(1);
    states->states.Add(2);
    EXPECT_EQ("= [Idle] OR [Walk]", states->GetDisplayText());
    EXPECT_EQ("[Flow]", plain->GetDisplayText());
    EXPECT_EQ("[]", unnamed->GetDisplayText());
    SetScriptPortNameLookup(nullptr);
}

TEST(ScriptPort, rangeChecks)
{
    // One row per range. A distance with max -1 has no upper limit, so 5 to -1 passes, while a
    // heading takes the same -1 literally and 0 to -1 fails.
    struct Case {
        bool heading;
        float min, max;
        bool fails;
    };
    const Case cases[] = {
        {false, 0.0f, -1.0f, false}, // unbounded distance
        {false, 5.0f, -1.0f, false},  {false, 2.0f, 5.0f, false}, {false, 5.0f, 2.0f, true},
        {true, -25.0f, 25.0f, false}, {true, 0.0f, -1.0f, true}, // headings are never unbounded
    };
    for (const Case& c : cases) {
        ScriptRef<RangeScriptPort> port;
        if (c.heading)
            port.Adopt(new HeadingCheckScriptPort);
        else
            port.Adopt(new DistanceCheckScriptPort);
        port->min = c.min;
        port->max = c.max;
        Buffer<RefString> errors;
        EXPECT_EQ(c.fails, port->Validate(errors)) << c.min << " " << c.max;
        ASSERT_EQ(c.fails ? 1u : 0u, errors.Count());
        if (c.fails) {
            EXPECT_STREQ("Port has a min value greater than max!", errors[0].CStr());
        }
    }
}

TEST(ScriptPort, kindKeys)
{
    auto a = Make<TimerScriptPort>();
    auto b = Make<TimerScriptPort>();
    a->time = b->time = 1.0f;
    // Equal keys must precede in neither direction, otherwise the relation would not be a valid
    // order for sorting.
    EXPECT_FALSE(a->PrecedesByKind(*b));
    EXPECT_FALSE(b->PrecedesByKind(*a));
    b->time = 2.0f;
    EXPECT_TRUE(a->PrecedesByKind(*b));
    auto low = Make<SequenceScriptPort>();
    auto high = Make<SequenceScriptPort>();
    low->sequence = 0x7FFFFFFF;
    high->sequence = 0xFFFFFFFF;
    // Read as signed, 0xFFFFFFFF would be -1 and come before 0x7FFFFFFF.
    EXPECT_TRUE(low->PrecedesByKind(*high)); // unsigned
    auto alpha = ScriptRef<ScriptletScriptPort>();
    alpha.Adopt(new ScriptletScriptPort(6));
    auto beta = ScriptRef<ScriptletScriptPort>();
    beta.Adopt(new ScriptletScriptPort(6));
    alpha->parameterName = RefString::FromCString("a");
    // 0xE9 is 233 unsigned but -23 as a signed char, which would put it before the "a" with its
    // 97.
    beta->parameterName = RefString::FromCString("\xE9");
    EXPECT_TRUE(alpha->PrecedesByKind(*beta)); // bytes compare unsigned
}

TEST(ScriptPort, propertyCheckDefaults)
{
    ScriptRef<PropertyCheckScriptPort> check;
    check.Adopt(new PropertyCheckScriptPort(6));
    ScriptRef<PropertyCheckTransitionScriptPort> transition;
    transition.Adopt(new PropertyCheckTransitionScriptPort(28));
    EXPECT_FLOAT_EQ(0.0f, check->rampOut);
    EXPECT_FLOAT_EQ(-1.0f, transition->rampOut);
    EXPECT_TRUE(transition->wait);
    EXPECT_TRUE(check->HasNoOwnFields());
    EXPECT_FALSE(Make<TimerScriptPort>()->HasNoOwnFields());
}

TEST(MoveToStateScriptPort, exposesTheStatesAsProperty781)
{
    auto port = Make<MoveToStateScriptPort>();
    Buffer<std::uint32_t> ids;
    port->AddExposedIds(ids);
    ASSERT_EQ(1u, ids.Count());
    EXPECT_EQ(781u, ids[0]);
    port->states.Add(4);
    PropertyValue notAnArray;
    // True means that the port knows the id, not that the value was usable: a value that is no
    // array empties the states. For the foreign id 780 the result is false.
    EXPECT_TRUE(port->SetPropertyValue(781, notAnArray));
    EXPECT_EQ(0u, port->states.Count());
    EXPECT_FALSE(port->SetPropertyValue(780, notAnArray));
}

TEST(MoveToStateScriptPort, statesRoundTripAndAShortArchiveIsRefused)
{
    auto port = Make<MoveToStateScriptPort>();
    for (const std::uint32_t s : {3u, 1u, 4u})
        port->states.Add(s);
    MemoryArchive writer;
    writer.InitForWrite();
    port->Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    auto back = Make<MoveToStateScriptPort>();
    MemoryArchive reader(written);
    back->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(3u, back->states.Count());
    EXPECT_EQ(4u, back->states[2]);

    // A count of a million states over four bytes: refused, the port keeps its states.
    std::uint8_t bytes[] = {0x40, 0x42, 0x0F, 0x00, 1, 0, 0, 0};
    auto refused = Make<MoveToStateScriptPort>();
    // The count bytes 40 42 0F 00 make 0x000F4240, that is 1,000,000, but the four bytes left hold
    // a single state. The count has to be checked before the list is cleared, or this 9 would be
    // lost.
    refused->states.Add(9);
    MemoryArchive bad(BufferSlice(bytes, sizeof bytes));
    refused->Serialize(bad);
    EXPECT_TRUE(bad.IsInError());
    ASSERT_EQ(1u, refused->states.Count());
    EXPECT_EQ(9u, refused->states[0]);
}

// Offers type 6 as a transition at most twice, type 25 as a target and type 30 as a transition
// without a limit, which the -1 stands for.
struct SlotDescription : TestDescription {
    Buffer<ScriptPortSlot> slots;
    SlotDescription()
    {
        slots.Add(ScriptPortSlot{ScriptPortSlot::kTransition, 6, 2, {}});
        slots.Add(ScriptPortSlot{ScriptPortSlot::kTarget, 25, -1, {}});
        slots.Add(ScriptPortSlot{ScriptPortSlot::kTransition, 30, -1, {}});
    }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override { return &slots; }
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override
    {
        out = type == 6 ? new SequenceScriptPort : CreatePlainScriptPort(type);
        return true;
    }
};

TEST(ScriptGraphNode, portsFollowTheSlotLimitsAndAreNumberedWhenFinished)
{
    SlotDescription description;
    ScriptRef<ScriptGraphNode> node;
    node.Adopt(new ScriptGraphNode(&description));
    ASSERT_NE(nullptr, node->AddTransitionPort(6));
    ASSERT_NE(nullptr, node->AddTransitionPort(6));
    EXPECT_EQ(nullptr, node->AddTransitionPort(6));  // the slot holds two
    EXPECT_EQ(nullptr, node->AddTransitionPort(25)); // a target slot
    EXPECT_EQ(nullptr, node->AddTargetPort(6));
    EXPECT_EQ(nullptr, node->AddTransitionPort(7)); // undeclared
    ASSERT_NE(nullptr, node->AddTransitionPort(30));
    ASSERT_NE(nullptr, node->AddTargetPort(25));
    ASSERT_NE(nullptr, node->AddTargetPort(25));
    // Two ports of type 6 and one of type 30 were accepted; the refused calls used up no number.
    EXPECT_EQ(3u, node->NextSequenceNumber()); // every transition port takes a number
    node->FinishPorts();
    std::vector<std::uint32_t> orders;
    for (const auto& r : node->Transitions())
        orders.push_back(r->GetPort()->order);
    for (const auto& r : node->Targets())
        orders.push_back(r->GetPort()->order);
    // Targets are numbered from 0 again: three transitions give 0, 1, 2 and two targets 0, 1.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 0, 1}), orders);
    EXPECT_EQ(node->Transitions()[0].Get(), node->Transitions()[0]->GetPort()->transition);

    // Without a description there are no slots, so the port is refused.
    ScriptRef<ScriptGraphNode> bare;
    bare.Adopt(new ScriptGraphNode());
    EXPECT_EQ(nullptr, bare->AddTransitionPort(6));
}

TEST(ScriptNodeInstance, collectFlowPortsSortsByKind)
{
    struct TimerDescription : TestDescription {
        Buffer<ScriptPortSlot> slots;
        TimerDescription() { slots.Add(ScriptPortSlot{ScriptPortSlot::kTransition, 6, -1, {}}); }
        const Buffer<ScriptPortSlot>* GetPortSlots() const override { return &slots; }
        bool CreateTransitionPort(std::uint32_t, ScriptPort*& out) const override
        {
            // Whatever type is asked for, a timer comes out; the casts to TimerScriptPort below
            // rely on that.
            out = new TimerScriptPort;
            return true;
        }
    } description;
    ScriptRef<ScriptGraphNode> node;
    node.Adopt(new ScriptGraphNode(&description));
    // Times are given out of order so that the collected 0.5, 1, 2 must come from sorting, not
    // from the order of adding.
    for (const float t : {2.0f, 0.5f, 1.0f})
        static_cast<TimerScriptPort*>(node->AddTransitionPort(6)->GetPort())->time = t;
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    RecordingHost host;
    // The instance starts with a reference owned by this test, which the Release at the end gives
    // back.
    auto* instance = new ScriptNodeInstance(run, ScriptNodeContext(nullptr, 0, node.Get(), &host));
    instance->CollectFlowPorts();
    std::vector<float> times;
    for (ScriptPort* p : instance->GetFlowPorts())
        times.push_back(static_cast<TimerScriptPort*>(p)->time);
    EXPECT_EQ((std::vector<float>{0.5f, 1.0f, 2.0f}), times);
    instance->Release();
}

} // namespace
