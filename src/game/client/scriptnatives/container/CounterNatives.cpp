// Packed counters kept in one integer property of a world object (classes 3083 and 3110), and
// the weighted rotation queue natives (class 3903).
#include <utility>

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/PackedEntityProperties.h"
#include "game/client/records/containers/RoundRobinQueue.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_counter_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;

// --- Packed counters ----------------------------------------------------------------------

// The world object (slot 1) and the property (slot 2) a counter native works on.
struct CounterProperty {
    void* object = nullptr;
    PropertyID id = 0;
    std::uint32_t word = 0; // 0 when missing or not an integer
    // Tells a stored 0 from no integer at all: both leave word at 0, but only a stored integer
    // sets this.
    bool present = false;
};

// False means only that slot 1 names no object, which the natives turn into an error. A property
// that is missing or of another type still succeeds with word 0, so the natives decide for
// themselves: the steps answer false, the getters decode word 0 and the setters build on word 0.
bool ReadCounter(InterpCallContext* c, CounterProperty& p)
{
    p.object = ResolveArgumentEntity(c, 1);
    if (p.object == nullptr) return false;
    p.id = InterpArgWord(c, 2);
    PropertyValue value;
    // The type is asked only once the lookup has filled value. A property of another type is
    // treated like a missing one instead of having its bits read as a packed word.
    if (EntityProperties::InqObject(p.object, p.id, value) && value.GetType() == PropertyType::Int) {
        p.word = value.GetWord32();
        p.present = true;
    }
    return true;
}

// Replaces the whole word, so a caller has to start from the word ReadCounter gave and change just
// its own part; a word built from scratch would wipe the other parts.
void WriteCounter(const CounterProperty& p, std::uint32_t word)
{
    PropertyValue value;
    value.InitForProperty(p.id);
    // Nothing is stored unless the value accepts an integer. The cast keeps all 32 bits, so a word
    // with its top bit set is stored as a negative number and reads back unchanged through
    // GetWord32.
    if (value.SetInt(static_cast<std::int32_t>(word))) EntityProperties::SetObject(p.object, value, 0);
}

// Only the sign of kStep counts: it picks Increment or Decrement, which is called once whatever
// the size of the number. The rows use 1 and -1.
template <int kStep> NativeStatus Step2(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    PackedCounter16 counter(p.word);
    // present is tested first, so a missing counter is not stepped from word 0. A refused step
    // returns before WriteCounter and leaves the property untouched.
    if (!p.present || !(kStep > 0 ? counter.Increment() : counter.Decrement())) return ReturnBool(c, false);
    WriteCounter(p, counter.Word());
    return ReturnBool(c, true);
}

// Unlike the steps, this does not ask for present: without an integer property the limit from slot
// 3 is put into word 0 and that word is written.
NativeStatus SetMax2(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    PackedCounter16 counter(p.word);
    counter.SetLimit(InterpArgWord(c, 3));
    WriteCounter(p, counter.Word());
    return ReturnFromNative(c);
}

// Resets the count inside the word just read and writes the result even when the property was
// missing; the script gets no answer about which case it was.
NativeStatus ResetCurrent2(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    PackedCounter16 counter(p.word);
    counter.ResetCount();
    WriteCounter(p, counter.Word());
    return ReturnFromNative(c);
}

// The part is a member pointer fixed at compile time, so the count and limit rows share this body.
// A missing property gives the part of word 0, which a script cannot tell from a stored one;
// ReadBoth2 also answers whether the property was there.
template <std::uint32_t (PackedCounter16::*Part)() const noexcept> NativeStatus GetPart2(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>((PackedCounter16(p.word).*Part)()));
}

// Writes each part into its referenced variable (tag 2); a missing property leaves the
// variables their old values. Every variable is resolved before anything is written.
template <std::uint32_t N>
NativeStatus ReadParts(InterpCallContext* c, const CounterProperty& p, const std::uint32_t (&parts)[N])
{
    InterpValue* variables[N] = {};
    for (std::uint32_t i = 0; i < N; ++i) {
        // A reference fills two slots, hence the stride of 2: two parts use slots 3 and 5 and end
        // at slot 6, four parts use 3, 5, 7 and 9 and end at slot 10. Those ends are the slot
        // counts given in kRows.
        variables[i] = ResolveArgumentReference(c, 3 + 2 * i);
        if (variables[i] == nullptr) return NativeStatus::Error;
    }
    // Even an old value goes back through Make, so a variable leaves here tagged Int in both
    // cases. If a script passes one variable twice, the later part stays in it.
    for (std::uint32_t i = 0; i < N; ++i)
        *variables[i] = InterpValue::Make(p.present ? parts[i] : variables[i]->value, InterpTag::Int);
    return ReturnBool(c, p.present);
}

NativeStatus ReadBoth2(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    const PackedCounter16 counter(p.word);
    // The array order is the script's argument order: the count goes to the variable at slot 3,
    // the limit to the one at slot 5.
    const std::uint32_t parts[2] = {counter.Count(), counter.Limit()};
    return ReadParts(c, p, parts);
}

NativeStatus ReadAll4(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    const PackedBytes8 bytes(p.word);
    // Script order again: slots 3, 5, 7 and 9 receive these four in turn, so reordering the list
    // would change what scripts read.
    const std::uint32_t parts[4] = {bytes.Changes(), bytes.Extra(), bytes.Count(), bytes.Limit()};
    return ReadParts(c, p, parts);
}

// The four-part form of Step2, with the same sign rule for kStep. The bool in slot 3 is handed to
// the step in both directions.
template <int kStep> NativeStatus Step4(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    PackedBytes8 bytes(p.word);
    const bool bump = InterpArgBool(c, 3);
    if (!p.present || !(kStep > 0 ? bytes.Increment(bump) : bytes.Decrement(bump))) return ReturnBool(c, false);
    WriteCounter(p, bytes.Word());
    return ReturnBool(c, true);
}

// One body for the limit and extra rows. The word from slot 3 reaches the setter as it came, with
// no range check here, and a missing property starts from word 0.
template <void (PackedBytes8::*Setter)(std::uint32_t) noexcept> NativeStatus SetByte4(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    PackedBytes8 bytes(p.word);
    (bytes.*Setter)(InterpArgWord(c, 3));
    WriteCounter(p, bytes.Word());
    return ReturnFromNative(c);
}

template <std::uint32_t (PackedBytes8::*Part)() const noexcept> NativeStatus GetByte4(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>((PackedBytes8(p.word).*Part)()));
}

// Only ClearCount is applied, so whatever it leaves alone in the word goes back as it was read.
NativeStatus Reset4(InterpCallContext* c)
{
    CounterProperty p;
    if (!ReadCounter(c, p)) return NativeStatus::Error;
    PackedBytes8 bytes(p.word);
    bytes.ClearCount();
    WriteCounter(p, bytes.Word());
    return ReturnFromNative(c);
}

// --- Weighted rotation queue ----------------------------------------------------------------

constexpr std::uint32_t kQueueType = 3903;
// CopyKeyQueue compares an object's type with this before it casts the payload to
// InterpLongWordList, so number and cast have to change together.
constexpr std::uint32_t kLongListType = 111;
// The script type under which WeightsCopy returns its InterpHashMap11.
constexpr std::uint32_t kWordMapType = 11;

// Null when slot 1 does not resolve to a queue of this type; the natives below answer that with an
// error before they touch the queue.
RoundRobinQueue* Queue(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<RoundRobinQueue>(c, 1, kQueueType);
}

NativeStatus AddKey(InterpCallContext* c)
{
    RoundRobinQueue* q = Queue(c);
    if (q == nullptr) return NativeStatus::Error;
    // A weight that would grow the ring past its bound adds nothing.
    q->AddKey(InterpArgWord(c, 2), InterpArgWord(c, 3));
    return ReturnFromNative(c);
}

NativeStatus Enqueue(InterpCallContext* c)
{
    RoundRobinQueue* q = Queue(c);
    if (q == nullptr) return NativeStatus::Error;
    // The 64-bit item fills slots 2 and 3, which is why the key is read from slot 4.
    return ReturnBool(c, q->Enqueue(InterpArgBits64(c, 2), InterpArgWord(c, 4)));
}

// Nothing queued that the ring reaches: false, the variable rewritten with its old value.
NativeStatus Take(InterpCallContext* c)
{
    RoundRobinQueue* q = Queue(c);
    InterpValue* variable = ResolveArgumentReference(c, 2, 2);
    if (q == nullptr || variable == nullptr) return NativeStatus::Error;
    // Starting from the variable's own bits is what makes the write below harmless when Take hands
    // out nothing: the same 64 bits go back, tagged Int64.
    std::uint64_t item = ReadTwoSlotBits(variable);
    const bool taken = q->Take(item);
    WriteTwoSlotBits(variable, item, InterpTag::Int64);
    return ReturnBool(c, taken);
}

// Runs f only when the queue resolves, so the lambdas take a reference and need no null test. What
// f returns is the native's status, so f must also set the script's answer.
template <class F> NativeStatus WithQueue(InterpCallContext* c, F f)
{
    RoundRobinQueue* q = Queue(c);
    if (q == nullptr) return NativeStatus::Error;
    return f(*q);
}

NativeStatus Counter(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) { return ReturnInt(c, static_cast<std::int32_t>(q.GetCounter())); });
}
NativeStatus IsEmpty(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) { return ReturnBool(c, q.GetTotal() == 0); });
}
NativeStatus Total(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) { return ReturnInt(c, static_cast<std::int32_t>(q.GetTotal())); });
}

NativeStatus WeightOf(InterpCallContext* c)
{
    RoundRobinQueue* q = Queue(c);
    InterpValue* variable = ResolveArgumentReference(c, 3);
    if (q == nullptr || variable == nullptr) return NativeStatus::Error;
    std::uint32_t weight = 0;
    const bool has = q->GetWeights().Get(InterpArgWord(c, 2), weight);
    // An unknown key leaves the variable alone, tag included, whereas Take rewrites its variable
    // either way.
    if (has) *variable = InterpValue::Make(weight, InterpTag::Int);
    return ReturnBool(c, has);
}

// Looks in the weights, not in the queues, so a key counts as soon as it has a weight, even with
// nothing queued under it. The weight read is dropped.
NativeStatus HasKey(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) {
        std::uint32_t weight = 0;
        return ReturnBool(c, q.GetWeights().Get(InterpArgWord(c, 2), weight));
    });
}

// Walks the list from the head and compares all 64 bits, so the cost grows with the list's length;
// an empty list gives false.
bool ListHolds(const RoundRobinQueue::ItemList& list, std::uint64_t item)
{
    for (auto* n = list.Head(); n != nullptr; n = n->next)
        if (n->value == item) return true;
    return false;
}

NativeStatus KeyHolds(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) {
        // Here the key comes first, in slot 2, and the item fills slots 3 and 4. A key without a
        // list is a plain false, not an error.
        const RoundRobinQueue::ItemList* list = q.GetQueues().FindValue(InterpArgWord(c, 2));
        return ReturnBool(c, list != nullptr && ListHolds(*list, InterpArgBits64(c, 3)));
    });
}

NativeStatus AnyHolds(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) { return ReturnBool(c, q.Contains(InterpArgBits64(c, 2))); });
}

// Takes its arguments in the order of Enqueue, item in slots 2 and 3 and key in slot 4, which is
// the reverse of KeyHolds.
NativeStatus RemoveOfKey(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) {
        return ReturnBool(c, q.RemoveItemOfKey(InterpArgBits64(c, 2), InterpArgWord(c, 4)));
    });
}

NativeStatus RemoveAny(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) { return ReturnBool(c, q.RemoveItem(InterpArgBits64(c, 2))); });
}

NativeStatus ClearQueues(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) {
        q.ClearQueues();
        return ReturnFromNative(c);
    });
}

NativeStatus CopyKeyQueue(InterpCallContext* c)
{
    RoundRobinQueue* q = Queue(c);
    const InterpValue* variable = ResolveArgumentReference(c, 3);
    // The variable at slot 3 holds a handle to the list, not the list itself, so the object is
    // looked up from the variable's value.
    const ScriptObject* object = variable != nullptr ? ReferenceTable::Instance().Lookup(variable->AsInt()) : nullptr;
    if (q == nullptr || object == nullptr || object->typeId != kLongListType || object->payload == nullptr)
        return NativeStatus::Error;
    const RoundRobinQueue::ItemList* queue = q->GetQueues().FindValue(InterpArgWord(c, 2));
    if (queue == nullptr) return ReturnBool(c, false);
    // Filled aside so that a failed PushBack answers false with the script's list still as it was.
    InterpLongWordList copy;
    for (auto* n = queue->Head(); n != nullptr; n = n->next)
        if (!copy.PushBack(n->value)) return ReturnBool(c, false);
    // The cast rests on the type and payload tests above. The list's former content is replaced,
    // not added to.
    static_cast<InterpLongWordList*>(object->payload)->Assign(copy);
    return ReturnBool(c, true);
}

// Gives the script a map of its own built from the weights. A refused insert ends in an error, so
// a script never receives a partial map.
NativeStatus WeightsCopy(InterpCallContext* c)
{
    RoundRobinQueue* q = Queue(c);
    if (q == nullptr) return NativeStatus::Error;
    InterpHashMap11 map;
    for (auto it = q->GetWeights().Begin(); it != q->GetWeights().End(); ++it)
        if (!map.InsertUnique(it.GetNode()->key, it.GetNode()->value)) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kWordMapType, &map);
}

NativeStatus StepOfKey(InterpCallContext* c)
{
    return WithQueue(c, [c](RoundRobinQueue& q) {
        return ReturnInt(c, static_cast<std::int32_t>(RotationStep(q, InterpArgWord(c, 2))));
    });
}

// The upper half of an id is the class and the lower half a number within it: 0x0C0B is 3083,
// 0x0C26 is 3110 and 0x0F3F is 3903. The number given to Checked is the last slot the native
// reads, counting both slots of references and 64-bit values: Enqueue has a handle, a two-slot
// item and a key, so 4. Keep it in step with the body.
constexpr NativeRow kRows[] = {
    // Two-part counter.
    {0x0C0B0001, &Checked<2, &Step2<1>>},
    {0x0C0B0002, &Checked<3, &SetMax2>},
    {0x0C0B0003, &Checked<2, &GetPart2<&PackedCounter16::Count>>},
    {0x0C0B0004, &Checked<2, &GetPart2<&PackedCounter16::Limit>>},
    {0x0C0B0005, &Checked<2, &ResetCurrent2>},
    {0x0C0B0006, &Checked<6, &ReadBoth2>},
    {0x0C0B0007, &Checked<2, &Step2<-1>>},
    // Four-part counter.
    {0x0C260001, &Checked<3, &Step4<1>>},
    {0x0C260002, &Checked<3, &SetByte4<&PackedBytes8::SetLimit>>},
    {0x0C260003, &Checked<3, &SetByte4<&PackedBytes8::SetExtra>>},
    {0x0C260004, &Checked<2, &GetByte4<&PackedBytes8::Count>>},
    {0x0C260005, &Checked<2, &GetByte4<&PackedBytes8::Limit>>},
    {0x0C260006, &Checked<2, &GetByte4<&PackedBytes8::Changes>>},
    {0x0C260007, &Checked<2, &GetByte4<&PackedBytes8::Extra>>},
    {0x0C260008, &Checked<10, &ReadAll4>},
    {0x0C260009, &Checked<2, &Reset4>},
    {0x0C26000A, &Checked<3, &Step4<-1>>},
    // Weighted rotation queue.
    {0x0F3F0001, &Checked<3, &AddKey>},
    {0x0F3F0002, &Checked<4, &Enqueue>},
    {0x0F3F0003, &Checked<3, &Take>},
    {0x0F3F0004, &Checked<1, &Counter>},
    {0x0F3F0005, &Checked<1, &IsEmpty>},
    {0x0F3F0006, &Checked<1, &Total>},
    {0x0F3F0007, &Checked<4, &WeightOf>},
    {0x0F3F0008, &Checked<4, &CopyKeyQueue>},
    {0x0F3F000C, &Checked<4, &KeyHolds>},
    {0x0F3F000D, &Checked<3, &AnyHolds>},
    {0x0F3F000F, &Checked<1, &ClearQueues>},
    {0x0F3F0010, &Checked<1, &WeightsCopy>},
    {0x0F3F0012, &Checked<4, &RemoveOfKey>},
    {0x0F3F0013, &Checked<3, &RemoveAny>},
    {0x0F3F0014, &Checked<2, &HasKey>},
    {0x0F3F0016, &Checked<2, &StepOfKey>},
};

} // namespace game_counter_natives

// The span views a constexpr array at namespace scope, so it stays valid for the whole run.
std::span<const interp_natives::NativeRow> GameCounterNativeRows()
{
    return game_counter_natives::kRows;
}
