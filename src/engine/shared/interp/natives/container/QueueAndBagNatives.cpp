/*
 * Turns script calls on priority queues and weighted bags into operations on their containers, and
 * lists the handlers as id rows for the interpreter. A handler resolves the object in slot 1 first
 * and ends with Error if that fails; then it reads its arguments or checks its output references,
 * acts, and answers through a Return helper. The heap order of the queues is kept here, by
 * PushPair and PopPair, while bags leave weights and sums to the container. QueueAndBagNativeRows
 * joins the rows of both kinds.
 */
#include <array>
#include <vector>

#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"

namespace queue_natives {

using namespace container_natives;

template <class Q> struct PairKinds;
template <class F, class S, bool H> struct PairKinds<PairQueue<F, S, H>> {
    using Priority = F;
    using Value = S;
};

// A binary min-heap over the pairs of a queue of value type kType: the top is the entry with
// the smallest priority (unsigned, or signed 32-bit for kSigned); an entry never passes an
// older one of equal priority. Peeked priorities carry kPriorityTag.
template <class Q, std::uint32_t kType, bool kSigned, InterpTag kPriorityTag> struct QueueNatives {
    using Priority = typename PairKinds<Q>::Priority;
    using Value = typename PairKinds<Q>::Value;
    using Pair = typename Q::Pair;
    // The value follows the priority, whose width varies: a one-slot priority puts the value at
    // slot 3, a two-slot one at slot 4.
    static constexpr std::uint32_t kValueSlot = 2 + Element<Priority>::kSlots;

    static bool Less(Priority a, Priority b) noexcept
    {
        // The same bits order differently by kSigned: 0xFFFFFFFF is -1 and comes before 0 when
        // signed, but is the largest 32-bit priority when unsigned.
        if constexpr (kSigned)
            return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b);
        else
            return a < b;
    }
    static Q* Self(InterpCallContext* c, std::uint32_t slots = 1) { return Receiver<Q, kType>(c, slots); }

    static bool PushPair(Q& q, const Pair& pair)
    {
        // Append makes room at the end; the loop then moves larger parents down into the gap, and
        // the pair is written once, where the climb stops. Pushing 1 onto priorities 2, 5, 3 moves
        // 5 to index 3 and 2 to index 1, giving 1, 2, 3, 5.
        if (!q.Append(pair)) return false;
        std::uint32_t i = q.Count() - 1;
        while (i > 0) {
            const std::uint32_t parent = (i - 1) / 2;
            // The comparison is strict, so the climb ends below a parent of equal priority.
            if (!Less(pair.first, q[parent].first)) break;
            q[i] = q[parent];
            i = parent;
        }
        q[i] = pair;
        return true;
    }
    static bool PopPair(Q& q)
    {
        const std::uint32_t count = q.Count();
        if (count == 0) return false;
        // Copied before RemoveLast, because the last entry has to fill the gap at the top. Popping
        // from 1, 2, 3, 5 takes out the 5, moves 2 up to index 0 and puts 5 at index 1: 2, 5, 3
        // remain.
        const Pair moved = q[count - 1];
        q.RemoveLast();
        const std::uint32_t n = count - 1;
        if (n == 0) return true;
        std::uint32_t i = 0;
        for (;;) {
            // 64-bit arithmetic keeps 2 * i + 1 from wrapping for a large i; a wrapped index could
            // pass the bound test below.
            const std::uint64_t left = 2 * std::uint64_t{i} + 1;
            if (left >= n) break;
            auto child = static_cast<std::uint32_t>(left);
            // Picks the smaller child, the left one on a tie, and reads the right one only if it
            // exists.
            if (child + 1 < n && Less(q[child + 1].first, q[child].first)) ++child;
            if (!Less(q[child].first, moved.first)) break;
            q[i] = q[child];
            i = child;
        }
        q[i] = moved;
        return true;
    }

    static NativeStatus Push(InterpCallContext* c)
    {
        Q* q = Self(c, kValueSlot - 1 + Element<Value>::kSlots);
        if (q == nullptr) return NativeStatus::Error;
        PushPair(*q, Pair{Element<Priority>::Read(c, 2), Element<Value>::Read(c, kValueSlot)});
        return ReturnFromNative(c);
    }
    static NativeStatus Peek(InterpCallContext* c)
    {
        // Slots 2 and 4 each start a reference two slots wide, which makes 5 with the receiver. A
        // null result carries through the chain, so both references are checked before either is
        // written.
        Q* q = Self(c, 5);
        InterpValue* priority = q != nullptr ? OutVariable<Priority>(c, 2) : nullptr;
        InterpValue* value = priority != nullptr ? OutVariable<Value>(c, 4) : nullptr;
        if (value == nullptr) return NativeStatus::Error;
        const bool any = q->Count() != 0;
        const Pair top = any ? (*q)[0] : Pair{};
        if (any) {
            StoreElement(priority, top.first, kPriorityTag);
            StoreElement(value, top.second);
        } else {
            RetagElement<Priority>(priority, kPriorityTag);
            RetagElement<Value>(value);
        }
        return ReturnBool(c, any);
    }
    static NativeStatus Pop(InterpCallContext* c)
    {
        Q* q = Self(c);
        return q == nullptr ? NativeStatus::Error : ReturnBool(c, PopPair(*q));
    }
    static NativeStatus IsEmpty(InterpCallContext* c)
    {
        Q* q = Self(c);
        return q == nullptr ? NativeStatus::Error : ReturnBool(c, q->Count() == 0);
    }

    static constexpr std::array<interp_natives::NativeRow, 4> Rows()
    {
        return {{{MakeNativeId(kType, 1), &IsEmpty},
                 {MakeNativeId(kType, 2), &Push},
                 {MakeNativeId(kType, 3), &Peek},
                 {MakeNativeId(kType, 4), &Pop}}};
    }
};

template <class Q, std::uint32_t kType, bool kSigned = false>
using Queue = QueueNatives<Q, kType, kSigned, Element<typename PairKinds<Q>::Priority>::kTag>;

// The natives of a weighted bag of value type kType.
template <class B, std::uint32_t kType> struct BagNatives {
    using V = decltype(B::Entry::value);
    static constexpr std::uint32_t kWeightSlot = 2 + Element<V>::kSlots;

    static B* Self(InterpCallContext* c, std::uint32_t slots = 1) { return Receiver<B, kType>(c, slots); }

    // kSummed: the weight goes into every ancestor's sum; else the entry is only appended.
    template <bool kSummed> static NativeStatus Add(InterpCallContext* c)
    {
        B* bag = Self(c, kWeightSlot);
        if (bag == nullptr) return NativeStatus::Error;
        const V value = Element<V>::Read(c, 2);
        const std::int32_t weight = InterpArgInt(c, kWeightSlot);
        if (kSummed)
            bag->Add(value, weight);
        else
            bag->Append(value, weight);
        return ReturnFromNative(c);
    }
    static NativeStatus Recompute(InterpCallContext* c)
    {
        B* bag = Self(c);
        if (bag == nullptr) return NativeStatus::Error;
        // Add<false> leaves the ancestor sums alone; this brings them back in line with the
        // entries, once for a whole batch of adds.
        bag->RecomputeSums();
        return ReturnFromNative(c);
    }
    static NativeStatus Clear(InterpCallContext* c)
    {
        B* bag = Self(c);
        if (bag == nullptr) return NativeStatus::Error;
        bag->Clear();
        return ReturnFromNative(c);
    }
    static NativeStatus PutBack(InterpCallContext* c)
    {
        B* bag = Self(c);
        if (bag == nullptr) return NativeStatus::Error;
        bag->PutBackAll();
        return ReturnFromNative(c);
    }
    static NativeStatus IsEmpty(InterpCallContext* c)
    {
        B* bag = Self(c);
        // Only the pool counts: a bag whose entries have all been drawn is empty here until
        // PutBack returns them.
        return bag == nullptr ? NativeStatus::Error : ReturnBool(c, bag->pool.Count() == 0);
    }
    static NativeStatus Total(InterpCallContext* c)
    {
        B* bag = Self(c);
        return bag == nullptr ? NativeStatus::Error : ReturnInt(c, bag->Total());
    }
    // kDraw: the entry moves to the drawn list; else it stays in the pool.
    template <bool kDraw> static NativeStatus Pick(InterpCallContext* c)
    {
        B* bag = Self(c, 3);
        // The reference is checked before Draw runs, so a bad one does not cost the bag an entry.
        InterpValue* out = bag != nullptr ? OutVariable<V>(c, 2) : nullptr;
        if (out == nullptr) return NativeStatus::Error;
        V value{};
        bool picked = false;
        if constexpr (kDraw) {
            picked = bag->Draw(value);
        } else {
            std::uint32_t index = 0;
            picked = bag->PickIndex(index);
            if (picked) value = bag->pool[index].value;
        }
        return ReturnTryGet(c, out, picked, value);
    }
};

using Bag175 = BagNatives<WeightedBag32, 175>;
using Bag2432 = BagNatives<WeightedBag64, 2432>;

// The high 16 bits of an id are the value type and the low 16 the member: 0x00AF is 175, 0x0980 is
// 2432. The two bags number their members differently (PutBack is 6 in one, 7 in the other), so
// the rows are written out. IsEmpty answers to two ids in each bag.
const interp_natives::NativeRow kBagRows[] = {
    {0x00AF0001, &Bag175::Add<true>},    {0x00AF0002, &Bag175::Add<false>},  {0x00AF0003, &Bag175::Recompute},
    {0x00AF0004, &Bag175::Clear},        {0x00AF0005, &Bag175::IsEmpty},     {0x00AF0006, &Bag175::PutBack},
    {0x00AF0007, &Bag175::Pick<true>},   {0x00AF0008, &Bag175::Pick<false>}, {0x00AF0009, &Bag175::IsEmpty},
    {0x00AF000A, &Bag175::Total},        {0x09800001, &Bag2432::Add<true>},  {0x09800002, &Bag2432::Add<false>},
    {0x09800003, &Bag2432::Recompute},   {0x09800004, &Bag2432::Clear},      {0x09800005, &Bag2432::Total},
    {0x09800006, &Bag2432::IsEmpty},     {0x09800007, &Bag2432::PutBack},    {0x09800008, &Bag2432::Pick<true>},
    {0x09800009, &Bag2432::Pick<false>}, {0x0980000A, &Bag2432::IsEmpty},
};

} // namespace queue_natives

namespace interp_natives {

std::vector<NativeRow> QueueAndBagNativeRows()
{
    using namespace queue_natives;
    std::vector<NativeRow> rows;
    auto add = [&rows](const auto& table) { rows.insert(rows.end(), std::begin(table), std::end(table)); };
    add(Queue<PairQueue1974, 1974>::Rows());
    add(Queue<PairQueue2238, 2238>::Rows());
    add(Queue<PairQueue1975, 1975>::Rows());
    add(Queue<PairQueue1971, 1971>::Rows());
    add(Queue<PairQueue1972, 1972>::Rows());
    add(Queue<PairQueue3309, 3309>::Rows());
    // The one queue here with signed priorities. It bypasses the Queue alias, which would take the
    // priority's tag from Element instead of the Int given here.
    add(QueueNatives<PairQueue3891, 3891, true, InterpTag::Int>::Rows());
    add(kBagRows);
    return rows;
}

} // namespace interp_natives
