/*
 * Binds the script-callable natives of hash maps, multimaps and sets, and of their iterators, to
 * native ids. A handler resolves its receiver from slot 1 with a check on how many slots the call
 * passed, reads key and value from the slots after it, calls the container or iterator, and pushes
 * a result or returns the error status. Handlers are static template members with no state of
 * their own; everything they change lives in the script objects. Constexpr row tables pair ids
 * with handlers, and the function at the end gathers the usable rows into one vector for
 * registration.
 */
#include <array>
#include <vector>

#include "engine/shared/interp/natives/container/ContainerNatives.h"

#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"

namespace hash_natives {

using namespace container_natives;

// Left undefined on purpose of use: only an exact InterpHashContainer specialization matches the
// partial specialization below, so a container class merely derived from one would fail to compile
// here.
template <class C> struct Kinds;
template <class K, class V, bool H> struct Kinds<InterpHashContainer<K, V, H>> {
    using Key = K;
    using Value = V;
};

// The natives of a map, multimap or set of value type kType whose iterators have type kIter.
template <class C, std::uint32_t kType, std::uint32_t kIter> struct HashNatives {
    using Key = typename Kinds<C>::Key;
    using Value = typename Kinds<C>::Value;
    using Iter = InterpHashIterator<C, kType>;
    // The receiver is slot 1 and the key starts at slot 2, so a one-slot key ends at 2 and a
    // 64-bit key at 3. Every later slot number is counted from this, which lets one handler body
    // serve both key widths.
    static constexpr std::uint32_t kKeyEnd = 1 + Element<Key>::kSlots; // the key's last slot

    // Does no slot check of its own, so a handler calls it only after one of the Self functions
    // below has accepted the call.
    static Key ReadKey(InterpCallContext* c) { return Element<Key>::Read(c, 2); }
    // `slots` is the highest slot the calling native reads. Null covers both too few slots and a
    // handle of the wrong type, and handlers turn it into the error status before touching the
    // container.
    static C* Self(InterpCallContext* c, std::uint32_t slots) { return Receiver<C, kType>(c, slots); }
    static C* SelfWithKey(InterpCallContext* c) { return Self(c, kKeyEnd); }
    // With a 64-bit key and a one-slot value this asks for 3 + 1 = 4 slots, and ReadValue then
    // reads slot 4. With a one-slot key and a 64-bit value it also asks for 4, and the value sits
    // in slots 3 and 4.
    static C* SelfWithKeyAndValue(InterpCallContext* c) { return Self(c, kKeyEnd + Element<Value>::kSlots); }
    static Value ReadValue(InterpCallContext* c) { return Element<Value>::Read(c, kKeyEnd + 1); }

    // --- Entries ---------------------------------------------------------------------

    static NativeStatus Insert(InterpCallContext* c)
    {
        C* m = SelfWithKeyAndValue(c);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->InsertUnique(ReadKey(c), ReadValue(c)));
    }
    // Takes the same slots as Insert and differs only in the container call, so the two must stay
    // in step if the argument layout changes.
    static NativeStatus Set(InterpCallContext* c)
    {
        C* m = SelfWithKeyAndValue(c);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->Set(ReadKey(c), ReadValue(c)));
    }
    static NativeStatus Add(InterpCallContext* c)
    {
        C* m = SelfWithKeyAndValue(c);
        if (m == nullptr) return NativeStatus::Error;
        // A multimap add has no result for the script: nothing is pushed, unlike Insert and Set,
        // which push a bool.
        m->InsertMulti(ReadKey(c), ReadValue(c));
        return ReturnFromNative(c);
    }
    static NativeStatus InsertKey(InterpCallContext* c)
    {
        // A set entry has no value, so the call needs slots only up to the key: 2 for a one-slot
        // key, 3 for a 64-bit one.
        C* m = SelfWithKey(c);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->InsertUnique(ReadKey(c)));
    }
    static NativeStatus Remove(InterpCallContext* c)
    {
        C* m = SelfWithKey(c);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->Remove(ReadKey(c)));
    }
    static NativeStatus RemoveAll(InterpCallContext* c)
    {
        C* m = SelfWithKey(c);
        // Pushes the number the container reports rather than a bool. The multimap tables use this
        // handler, while map and set tables use Remove.
        return m == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(m->RemoveAll(ReadKey(c))));
    }
    static NativeStatus Contains(InterpCallContext* c)
    {
        C* m = SelfWithKey(c);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->Contains(ReadKey(c)));
    }
    static NativeStatus CountOfKey(InterpCallContext* c)
    {
        C* m = SelfWithKey(c);
        return m == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(m->CountEqual(ReadKey(c))));
    }
    // get (kTake false) and take: the value through the reference after the key.
    template <bool kTake> static NativeStatus Get(InterpCallContext* c)
    {
        // The reference takes two slots whatever the width of the value, hence the fixed 2 instead
        // of the value's slot count. A one-slot key needs 4 slots (key in 2, reference in 3 and
        // 4), a 64-bit key needs 5.
        C* m = Self(c, kKeyEnd + 2);
        if (m == nullptr) return NativeStatus::Error;
        // Resolved before the lookup and the removal, so a take with an unusable reference fails
        // while the entry is still in the map.
        InterpValue* out = OutVariable<Value>(c, kKeyEnd + 1);
        if (out == nullptr) return NativeStatus::Error;
        const Key key = ReadKey(c);
        const auto* node = m->FindNode(key);
        // The value is copied out before Remove, because the node may not be read once its entry
        // is gone. For a missing key the Value{} only fills the parameter: ReturnTryGet then
        // changes the variable's tag, keeps its old value and pushes false.
        const Value value = node != nullptr ? node->value : Value{};
        if (kTake && node != nullptr) m->Remove(key);
        return ReturnTryGet(c, out, node != nullptr, value);
    }
    // Erases the entry an iterator of this container stands on; the iterator object stays
    // where it is and, like every other iterator of the container, reads as being at the
    // end from then on. An iterator of another container, or at the end, erases nothing.
    static NativeStatus EraseAt(InterpCallContext* c)
    {
        C* m = Self(c, 2);
        const Iter* it = ResolveArgumentHandleAs<Iter>(c, 2, kIter);
        if (m == nullptr || it == nullptr) return NativeStatus::Error;
        // A mismatch is not an error: the native still returns normally with nothing pushed, so
        // the script gets no sign that nothing was erased.
        if (it->GetContainer() == m) {
            // EraseCurrent works on this copy, so any change it makes to an iterator's position
            // does not reach the script's object, which is also const here. EraseAndAdvance is the
            // counterpart that works on the script's iterator itself.
            Iter copy = *it;
            copy.EraseCurrent();
        }
        return ReturnFromNative(c);
    }

    // --- Whole container -------------------------------------------------------------

    static NativeStatus Count(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(m->Count()));
    }
    static NativeStatus IsEmpty(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->Count() == 0);
    }
    static NativeStatus BucketCount(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(m->BucketCount()));
    }
    // Fewer than half an entry per bucket.
    static NativeStatus IsSparse(InterpCallContext* c)
    {
        // Doubling the count avoids a division that would round: with 8 buckets, 3 entries give 6
        // < 8 and are sparse, 4 give 8 < 8 and are not. The product is 64-bit because a count of
        // 0x80000000 doubled in 32 bits would wrap to 0 and look sparse.
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error
                            : ReturnBool(c, 2 * std::uint64_t{m->Count()} < std::uint64_t{m->BucketCount()});
    }
    // More than two entries per bucket.
    static NativeStatus IsDense(InterpCallContext* c)
    {
        // The mirror of IsSparse, again strict and in 64 bits: with 8 buckets, 16 entries give 16
        // < 16 and are not dense, 17 are. With zero entries and zero buckets both tests are false.
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error
                            : ReturnBool(c, 2 * std::uint64_t{m->BucketCount()} < std::uint64_t{m->Count()});
    }
    static NativeStatus Clear(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        if (m == nullptr) return NativeStatus::Error;
        m->Clear();
        return ReturnFromNative(c);
    }
    // A negative size is refused (false, nothing moves).
    template <bool kResult> static NativeStatus Reserve(InterpCallContext* c)
    {
        C* m = Self(c, 2);
        if (m == nullptr) return NativeStatus::Error;
        std::uint32_t size = 0;
        // The && keeps a negative size away from Rehash, where it would arrive as a huge unsigned
        // count. With kResult false, the form the sets use, neither a refused size nor a failed
        // Rehash is reported: the native returns normally and pushes nothing.
        const bool done = ReadSize(c, 2, size) && m->Rehash(size);
        return kResult ? ReturnBool(c, done) : ReturnFromNative(c);
    }
    static NativeStatus Compact(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        // Asks for a table sized to the present entries, so 3 entries request 3 and an empty
        // container requests 0; the pushed bool is Rehash's own answer.
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->Rehash(m->Count()));
    }
    // Grow and Shrink, like IsSparse and IsDense, have rows only for class 3261, in
    // kRows3261Extra.
    static NativeStatus Grow(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->Grow());
    }
    static NativeStatus Shrink(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error : ReturnBool(c, m->Shrink());
    }

    // --- New iterators ---------------------------------------------------------------

    static NativeStatus Push(InterpCallContext* c, ScriptHandle iterator)
    {
        // A null handle means no iterator object was made. It becomes the error status here, so a
        // script never receives a null iterator as a normal result.
        return iterator == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(c, iterator);
    }
    static NativeStatus First(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        // The container goes in twice, as the resolved object and as the script handle from slot
        // 1. The iterator is made with value type kIter, the type that the iterator natives and
        // EraseAt check for.
        return m == nullptr ? NativeStatus::Error : Push(c, MakeBeginIterator<Iter>(kIter, *m, InterpArgHandle(c, 1)));
    }
    static NativeStatus End(InterpCallContext* c)
    {
        C* m = Self(c, 1);
        return m == nullptr ? NativeStatus::Error : Push(c, MakeEndIterator<Iter>(kIter, *m, InterpArgHandle(c, 1)));
    }
    // FirstOfKey and AfterKey appear only in the multimap tables; both need the slots up to the
    // end of the key.
    static NativeStatus FirstOfKey(InterpCallContext* c)
    {
        C* m = SelfWithKey(c);
        return m == nullptr ? NativeStatus::Error
                            : Push(c, MakeFindIterator<Iter>(kIter, *m, InterpArgHandle(c, 1), ReadKey(c)));
    }
    static NativeStatus AfterKey(InterpCallContext* c)
    {
        C* m = SelfWithKey(c);
        return m == nullptr ? NativeStatus::Error
                            : Push(c, MakeAfterIterator<Iter>(kIter, *m, InterpArgHandle(c, 1), ReadKey(c)));
    }
};

// The natives of an iterator of type kIter over a container of type kType.
template <class C, std::uint32_t kType, std::uint32_t kIter>
struct HashIteratorNatives : IteratorNatives<InterpHashIterator<C, kType>, kIter> {
    using Base = IteratorNatives<InterpHashIterator<C, kType>, kIter>;

    // ReturnCurrent picks the tag and width from the type the lambda returns. For a handle-keyed
    // container that is the key record, and the handle inside it is what gets pushed.
    static NativeStatus CurrentKey(InterpCallContext* c)
    {
        return Base::ReturnCurrent(c, [](const auto& node) { return node.key; });
    }
    static NativeStatus CurrentValue(InterpCallContext* c)
    {
        return Base::ReturnCurrent(c, [](const auto& node) { return node.value; });
    }
    // Works on the script's own iterator, and unlike reading a key or value it does not give the
    // error status at the end: only an unresolved receiver does.
    static NativeStatus EraseAndAdvance(InterpCallContext* c)
    {
        auto* it = Base::Self(c);
        if (it == nullptr) return NativeStatus::Error;
        it->EraseCurrent();
        return ReturnFromNative(c);
    }
};

// Rows of a map (not multi) of class T with iterators of class I: members 1 to 12, 17 and 18.
template <class C, std::uint32_t T, std::uint32_t I> constexpr std::array<interp_natives::NativeRow, 14> MapRows()
{
    using N = HashNatives<C, T, I>;
    // T serves twice: as the class part of each id and as the value type the receiver must have,
    // so a wrong number breaks both lookup and resolution. Members 0x0D to 0x10 are skipped here;
    // class 3261 supplies them in its own extra table. Maps get no EraseAt row.
    return {{{MakeNativeId(T, 0x01), &N::Insert},
             {MakeNativeId(T, 0x02), &N::Set},
             {MakeNativeId(T, 0x03), &N::Remove},
             {MakeNativeId(T, 0x04), &N::template Get<false>},
             {MakeNativeId(T, 0x05), &N::template Get<true>},
             {MakeNativeId(T, 0x06), &N::Contains},
             {MakeNativeId(T, 0x07), &N::Count},
             {MakeNativeId(T, 0x08), &N::BucketCount},
             {MakeNativeId(T, 0x09), &N::IsEmpty},
             {MakeNativeId(T, 0x0A), &N::First},
             {MakeNativeId(T, 0x0B), &N::End},
             {MakeNativeId(T, 0x0C), &N::Clear},
             {MakeNativeId(T, 0x11), &N::template Reserve<true>},
             {MakeNativeId(T, 0x12), &N::Compact}}};
}

// Member numbers of one multimap class.
struct MultiMembers {
    // A new table must set this and the nine members after it, up to `end`: MultiMapRows makes a
    // row from each without testing for 0. Initializers must also keep the declaration order, as
    // designated initializers require.
    std::uint16_t add = 0;
    std::uint16_t removeAll = 0;
    std::uint16_t clear = 0;
    std::uint16_t count = 0;
    std::uint16_t countOfKey = 0;
    std::uint16_t eraseAt = 0;
    std::uint16_t firstOfKey = 0;
    std::uint16_t afterKey = 0;
    std::uint16_t first = 0;
    std::uint16_t end = 0;
    // The one member that may stay 0, meaning the class has no such native; kMulti113 relies on
    // it.
    std::uint16_t isEmpty = 0;
};

// The member numbers are a template argument, so each table is built at compile time. M must
// therefore stay a type usable as such an argument, with public members of simple kinds.
template <class C, std::uint32_t T, std::uint32_t I, MultiMembers M>
constexpr std::array<interp_natives::NativeRow, 11> MultiMapRows()
{
    using N = HashNatives<C, T, I>;
    std::array<interp_natives::NativeRow, 11> rows = {{{MakeNativeId(T, M.add), &N::Add},
                                                       {MakeNativeId(T, M.removeAll), &N::RemoveAll},
                                                       {MakeNativeId(T, M.clear), &N::Clear},
                                                       {MakeNativeId(T, M.count), &N::Count},
                                                       {MakeNativeId(T, M.countOfKey), &N::CountOfKey},
                                                       {MakeNativeId(T, M.eraseAt), &N::EraseAt},
                                                       {MakeNativeId(T, M.firstOfKey), &N::FirstOfKey},
                                                       {MakeNativeId(T, M.afterKey), &N::AfterKey},
                                                       {MakeNativeId(T, M.first), &N::First},
                                                       {MakeNativeId(T, M.end), &N::End},
                                                       {0, nullptr}}};
    // The array size is fixed at 11, so the last row starts as a blank with a null handler and is
    // filled only when the class has the member. Blanks are dropped when the rows are gathered.
    if (M.isEmpty != 0) rows[10] = {MakeNativeId(T, M.isEmpty), &N::IsEmpty};
    return rows;
}

template <class C, std::uint32_t T, std::uint32_t I> constexpr std::array<interp_natives::NativeRow, 11> SetRows()
{
    using N = HashNatives<C, T, I>;
    // Sets use the key-only InsertKey and the Reserve form without a result. Their numbering is
    // not that of maps: Remove is member 2 here and 3 there, so rows cannot be shared between the
    // two.
    return {{{MakeNativeId(T, 0x01), &N::InsertKey},
             {MakeNativeId(T, 0x02), &N::Remove},
             {MakeNativeId(T, 0x03), &N::Contains},
             {MakeNativeId(T, 0x04), &N::Count},
             {MakeNativeId(T, 0x05), &N::BucketCount},
             {MakeNativeId(T, 0x06), &N::IsEmpty},
             {MakeNativeId(T, 0x07), &N::First},
             {MakeNativeId(T, 0x08), &N::End},
             {MakeNativeId(T, 0x09), &N::Clear},
             {MakeNativeId(T, 0x0E), &N::template Reserve<false>},
             {MakeNativeId(T, 0x0F), &N::Compact}}};
}

// Member numbers of one iterator class (0: the class has no such member).
struct IteratorMembers {
    std::uint16_t advance = 0;
    std::uint16_t key = 0;
    std::uint16_t value = 0;
    std::uint16_t same = 0;
    std::uint16_t hasCurrent = 0;
    std::uint16_t atEnd = 0;
    std::uint16_t erase = 0;
    // A second number for the key reader: kSetIter sets key to 2 and key2 to 7, and both ids reach
    // CurrentKey.
    std::uint16_t key2 = 0;
};

// Ids are made from I, the iterator class, while C and T name the container and fix the C++
// iterator type. Here 0 in any member means no row.
template <class C, std::uint32_t T, std::uint32_t I, IteratorMembers M>
constexpr std::array<interp_natives::NativeRow, 8> IteratorRows()
{
    using N = HashIteratorNatives<C, T, I>;
    // Starts with null handlers throughout; `put` packs the present members at the front and
    // leaves the rest blank. kMapIterShort fills 4 of the 8 rows and kSetIter fills 7. Each put
    // adds at most one row, so the size must grow with any further put.
    std::array<interp_natives::NativeRow, 8> rows{};
    std::uint32_t n = 0;
    auto put = [&](std::uint16_t member, NativeHandler handler) {
        if (member != 0) rows[n++] = {MakeNativeId(I, member), handler};
    };
    put(M.advance, &N::Advance);
    put(M.key, &N::CurrentKey);
    put(M.key2, &N::CurrentKey);
    // The compile-time test matters even though kSetIter has value 0: merely naming CurrentValue
    // would instantiate its body, which reads a value field, for a set's node.
    if constexpr (!C::kIsSet) put(M.value, &N::CurrentValue);
    put(M.same, &N::SameNode);
    put(M.hasCurrent, &N::HasCurrent);
    put(M.atEnd, &N::AtEnd);
    put(M.erase, &N::EraseAndAdvance);
    return rows;
}

// Classes 13 and 28.
constexpr MultiMembers kMulti13{.add = 1,
                                .removeAll = 2,
                                .clear = 3,
                                .count = 4,
                                .countOfKey = 6,
                                .eraseAt = 7,
                                .firstOfKey = 8,
                                .afterKey = 9,
                                .first = 10,
                                .end = 11,
                                .isEmpty = 5};
// Classes 37 and 99.
constexpr MultiMembers kMulti37{.add = 1,
                                .removeAll = 2,
                                .clear = 3,
                                .count = 4,
                                .countOfKey = 5,
                                .eraseAt = 6,
                                .firstOfKey = 8,
                                .afterKey = 9,
                                .first = 10,
                                .end = 11,
                                .isEmpty = 7};
// Classes 113, 119 and 140.
constexpr MultiMembers kMulti113{.add = 1,
                                 .removeAll = 2,
                                 .clear = 3,
                                 .count = 4,
                                 .countOfKey = 5,
                                 .eraseAt = 6,
                                 .firstOfKey = 7,
                                 .afterKey = 8,
                                 .first = 9,
                                 .end = 10};

// The numbers after each table are the iterator classes that use it. Tables differ mostly in where
// erase sits: 7 here, 5 in kMapIterErase5 and 4 in kSetIter, so a class given the wrong table
// would run another native under a known id.
constexpr IteratorMembers kMapIterFull{
    .advance = 1, .key = 2, .value = 3, .same = 4, .hasCurrent = 5, .atEnd = 6, .erase = 7}; // 12, 24
// These classes have neither has-current nor at-end, which leaves SameNode against an iterator
// made by End as the way to test for the end. All five belong to multimaps, whose tables include
// End.
constexpr IteratorMembers kMapIterShort{.advance = 1, .key = 2, .value = 3, .same = 4};      // 14, 29, 100, 114, 141
constexpr IteratorMembers kMapIterErase5{
    .advance = 1, .key = 2, .value = 3, .same = 4, .hasCurrent = 6, .atEnd = 7, .erase = 5}; // 36, 98, 110, 118
// Same numbers as kMapIterFull without erase. Of its classes, only 38 has a container with an
// EraseAt row; the others belong to maps, where entries are removed by key or by Clear.
constexpr IteratorMembers kMapIterNoErase{
    .advance = 1, .key = 2, .value = 3, .same = 4, .hasCurrent = 5, .atEnd = 6}; // 38, 132, 137, 139, 3262
constexpr IteratorMembers kMapIter120{.advance = 1, .key = 2, .value = 3, .same = 4, .erase = 5}; // 120
constexpr IteratorMembers kSetIter{
    .advance = 1, .key = 2, .same = 3, .hasCurrent = 5, .atEnd = 6, .erase = 4, .key2 = 7}; // 19, 106, 135

// Arguments are the container type, its class number and its iterator's class number. In every
// pair in this file the iterator class is the container class plus one.
constexpr auto kRows11 = MapRows<InterpHashMap11, 11, 12>();
constexpr auto kRows23 = MapRows<InterpHashMap23, 23, 24>();
constexpr auto kRows35 = MapRows<InterpHashMap35, 35, 36>();
constexpr auto kRows97 = MapRows<InterpHashMap97, 97, 98>();
constexpr auto kRows109 = MapRows<InterpHashMap109, 109, 110>();
constexpr auto kRows117 = MapRows<InterpHashMap117, 117, 118>();
constexpr auto kRows131 = MapRows<InterpHashMap131, 131, 132>();
constexpr auto kRows136 = MapRows<InterpHashMap136, 136, 137>();
constexpr auto kRows138 = MapRows<InterpHashMap138, 138, 139>();
constexpr auto kRows3261 = MapRows<InterpHashMap3261, 3261, 3262>();
using Map3261 = HashNatives<InterpHashMap3261, 3261, 3262>;
// Ids written out in full: the high half 0x0CBD is 3261 and the low half is the member, here 13 to
// 16, the gap that MapRows leaves.
constexpr interp_natives::NativeRow kRows3261Extra[] = {
    {0x0CBD000D, &Map3261::Grow},
    {0x0CBD000E, &Map3261::Shrink},
    {0x0CBD000F, &Map3261::IsSparse},
    {0x0CBD0010, &Map3261::IsDense},
};

// Multimaps share a member table where their numbering agrees: 13 and 28 put isEmpty at 5 and
// countOfKey at 6, while 37 and 99 put countOfKey at 5 and isEmpty at 7.
constexpr auto kRows13 = MultiMapRows<InterpHashMap13, 13, 14, kMulti13>();
constexpr auto kRows28 = MultiMapRows<InterpHashMap28, 28, 29, kMulti13>();
constexpr auto kRows37 = MultiMapRows<InterpHashMap37, 37, 38, kMulti37>();
constexpr auto kRows99 = MultiMapRows<InterpHashMap99, 99, 100, kMulti37>();
constexpr auto kRows113 = MultiMapRows<InterpHashMap113, 113, 114, kMulti113>();
constexpr auto kRows119 = MultiMapRows<InterpHashMap119, 119, 120, kMulti113>();
constexpr auto kRows140 = MultiMapRows<InterpHashMap140, 140, 141, kMulti113>();

constexpr auto kRows18 = SetRows<InterpHashSet18, 18, 19>();
constexpr auto kRows105 = SetRows<InterpHashSet105, 105, 106>();
constexpr auto kRows134 = SetRows<InterpHashSet134, 134, 135>();

// Each table is named after the iterator class, but its first two arguments are the container's.
// All three must repeat the container's own row above, since First and the other makers create
// InterpHashIterator<C, T> objects and these natives resolve the same handle to that type.
constexpr auto kRows12 = IteratorRows<InterpHashMap11, 11, 12, kMapIterFull>();
constexpr auto kRows14 = IteratorRows<InterpHashMap13, 13, 14, kMapIterShort>();
constexpr auto kRows24 = IteratorRows<InterpHashMap23, 23, 24, kMapIterFull>();
constexpr auto kRows29 = IteratorRows<InterpHashMap28, 28, 29, kMapIterShort>();
constexpr auto kRows36 = IteratorRows<InterpHashMap35, 35, 36, kMapIterErase5>();
constexpr auto kRows38 = IteratorRows<InterpHashMap37, 37, 38, kMapIterNoErase>();
constexpr auto kRows98 = IteratorRows<InterpHashMap97, 97, 98, kMapIterErase5>();
constexpr auto kRows100 = IteratorRows<InterpHashMap99, 99, 100, kMapIterShort>();
constexpr auto kRows110 = IteratorRows<InterpHashMap109, 109, 110, kMapIterErase5>();
constexpr auto kRows114 = IteratorRows<InterpHashMap113, 113, 114, kMapIterShort>();
constexpr auto kRows118 = IteratorRows<InterpHashMap117, 117, 118, kMapIterErase5>();
constexpr auto kRows120 = IteratorRows<InterpHashMap119, 119, 120, kMapIter120>();
constexpr auto kRows132 = IteratorRows<InterpHashMap131, 131, 132, kMapIterNoErase>();
constexpr auto kRows137 = IteratorRows<InterpHashMap136, 136, 137, kMapIterNoErase>();
constexpr auto kRows139 = IteratorRows<InterpHashMap138, 138, 139, kMapIterNoErase>();
constexpr auto kRows141 = IteratorRows<InterpHashMap140, 140, 141, kMapIterShort>();
constexpr auto kRows3262 = IteratorRows<InterpHashMap3261, 3261, 3262, kMapIterNoErase>();
constexpr auto kRows19 = IteratorRows<InterpHashSet18, 18, 19, kSetIter>();
constexpr auto kRows106 = IteratorRows<InterpHashSet105, 105, 106, kSetIter>();
constexpr auto kRows135 = IteratorRows<InterpHashSet134, 134, 135, kSetIter>();

} // namespace hash_natives

namespace interp_natives {

std::vector<NativeRow> HashContainerNativeRows()
{
    using namespace hash_natives;
    std::vector<NativeRow> rows;
    // Drops the blank rows that fixed-size tables carry, so a null handler never gets into the
    // result: kRows113 contributes 10 of its 11 rows and kRows14 contributes 4 of 8.
    auto add = [&rows](const auto& table) {
        for (const NativeRow& row : table)
            if (row.handler != nullptr) rows.push_back(row);
    };
    // A table counts only once it is listed here. A new container class needs two entries, its own
    // rows and its iterator's, or scripts could make iterators that have no natives.
    add(kRows11), add(kRows23), add(kRows35), add(kRows97), add(kRows109), add(kRows117), add(kRows131);
    add(kRows136), add(kRows138), add(kRows3261), add(kRows3261Extra);
    add(kRows13), add(kRows28), add(kRows37), add(kRows99), add(kRows113), add(kRows119), add(kRows140);
    add(kRows18), add(kRows105), add(kRows134);
    add(kRows12), add(kRows14), add(kRows24), add(kRows29), add(kRows36), add(kRows38), add(kRows98);
    add(kRows100), add(kRows110), add(kRows114), add(kRows118), add(kRows120), add(kRows132), add(kRows137);
    add(kRows139), add(kRows141), add(kRows3262), add(kRows19), add(kRows106), add(kRows135);
    return rows;
}

} // namespace interp_natives
