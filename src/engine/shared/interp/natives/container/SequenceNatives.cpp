/*
 * Implements the script natives of linked lists, their iterators and growable arrays, and produces
 * the id rows that lead the interpreter to them. Handlers share one shape: resolve the receiver
 * with the number of slots the call needs, give Error if that or an output reference fails, then
 * act on the container and return a result. The handlers are templates over container and type
 * number, while constexpr member tables say which ids each class has. ListRows, ListIteratorRows
 * and ArrayRows combine the two, and SequenceNativeRows joins their output with the sorted
 * inserts, which need an order chosen per row.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"

namespace sequence_natives {

using namespace container_natives;

// The general template has no definition, so using the natives with anything but an InterpList
// fails to compile. The specialization reads the element type from the list type and ignores the
// bool.
template <class L> struct ListElement;
template <class T, bool H> struct ListElement<InterpList<T, H>> {
    using Type = T;
};

// The natives of a list of value type kType whose iterators have type kIter.
template <class L, std::uint32_t kType, std::uint32_t kIter> struct ListNatives {
    using T = typename ListElement<L>::Type;
    using Node = typename L::Node;
    using Iter = InterpListIterator<L, kType>;
    // With the receiver in slot 1, a one-slot value ends at slot 2 and a two-slot value at slot 3.
    // Handlers pass this as the slot count the call must supply.
    static constexpr std::uint32_t kValueEnd = 1 + Element<T>::kSlots; // a value's last slot from slot 2

    static L* Self(InterpCallContext* c, std::uint32_t slots = 1) { return Receiver<L, kType>(c, slots); }
    static T ReadValue(InterpCallContext* c, std::uint32_t slot = 2) { return Element<T>::Read(c, slot); }

    static NativeStatus Copy(InterpCallContext* c)
    {
        L* list = Self(c);
        if (list == nullptr) return NativeStatus::Error;
        // The existing list is handed over as the source of a new object of the same type. A null
        // handle means no object was made, and the script call ends with Error.
        const ScriptHandle copy = interp_natives::NewValueObject(kType, list);
        return copy == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(c, copy);
    }
    template <bool kFront, bool kUnique> static NativeStatus Push(InterpCallContext* c)
    {
        L* list = Self(c, kValueEnd);
        if (list == nullptr) return NativeStatus::Error;
        const T value = ReadValue(c);
        // A duplicate is refused before anything is inserted: the script gets false and the list
        // stays as it was. The search applies to the whole list, whichever end the value was meant
        // for.
        if (kUnique && list->IndexOf(value) >= 0) return ReturnBool(c, false);
        return ReturnBool(c, kFront ? list->PushFront(value) : list->PushBack(value));
    }
    static NativeStatus InsertAt(InterpCallContext* c)
    {
        L* list = Self(c, 2 + Element<T>::kSlots);
        if (list == nullptr) return NativeStatus::Error;
        // The index takes slot 2, so the value starts at slot 3 and the call needs one slot more
        // than kValueEnd.
        return ReturnBool(c, list->InsertAt(InterpArgWord(c, 2), ReadValue(c, 3)));
    }
    // Removes the head (kFront) or tail and writes its value through the reference.
    template <bool kFront> static NativeStatus Pop(InterpCallContext* c)
    {
        L* list = Self(c, 3);
        // The reference is resolved before the pop. In the other order a bad reference would
        // remove the element and lose its value.
        InterpValue* out = list != nullptr ? OutVariable<T>(c, 2) : nullptr;
        if (out == nullptr) return NativeStatus::Error;
        T value{};
        const bool found = kFront ? list->PopFront(value) : list->PopBack(value);
        return ReturnTryGet(c, out, found, value);
    }
    template <bool kFront> static NativeStatus Drop(InterpCallContext* c)
    {
        L* list = Self(c);
        if (list == nullptr) return NativeStatus::Error;
        Node* node = kFront ? list->Head() : list->Tail();
        // EraseNode ends the use of the node; afterwards the pointer is only compared with null to
        // tell whether there was anything to remove.
        if (node != nullptr) list->EraseNode(node);
        return ReturnBool(c, node != nullptr);
    }
    // The head's (kFront) or tail's value through the reference; the list is unchanged.
    template <bool kFront> static NativeStatus Peek(InterpCallContext* c)
    {
        L* list = Self(c, 3);
        InterpValue* out = list != nullptr ? OutVariable<T>(c, 2) : nullptr;
        if (out == nullptr) return NativeStatus::Error;
        const Node* node = kFront ? list->Head() : list->Tail();
        // On an empty list T{} stands in for the value, so node is not dereferenced; the flag
        // tells ReturnTryGet that nothing was found.
        return ReturnTryGet(c, out, node != nullptr, node != nullptr ? node->value : T{});
    }
    static NativeStatus RemoveLastEqual(InterpCallContext* c)
    {
        L* list = Self(c, kValueEnd);
        if (list == nullptr) return NativeStatus::Error;
        const T value = ReadValue(c);
        // Walks forward through the whole list and keeps the latest match, so the cost grows with
        // the length even if the match is early. Removing 7 from 7, 3, 7 leaves 7, 3. Values
        // compare as stored, so for floats kept as words, 0.0 and -0.0 are different.
        Node* last = nullptr;
        for (Node* n = list->Head(); n != nullptr; n = n->next)
            if (n->value == value) last = n;
        if (last != nullptr) list->EraseNode(last);
        return ReturnBool(c, last != nullptr);
    }
    static NativeStatus Contains(InterpCallContext* c)
    {
        L* list = Self(c, kValueEnd);
        return list == nullptr ? NativeStatus::Error : ReturnBool(c, list->IndexOf(ReadValue(c)) >= 0);
    }
    static NativeStatus IndexOf(InterpCallContext* c)
    {
        L* list = Self(c, kValueEnd);
        // The position from the head goes to the script unchanged; a negative result means the
        // value is absent, which is also how Contains and the unique pushes read it.
        return list == nullptr ? NativeStatus::Error : ReturnInt(c, list->IndexOf(ReadValue(c)));
    }
    static NativeStatus RemoveAt(InterpCallContext* c)
    {
        L* list = Self(c, 2);
        if (list == nullptr) return NativeStatus::Error;
        // Read as unsigned, so one comparison covers both ends: -1 becomes 4294967295 and fails
        // the test against the count. NodeAt is reached only with a valid index.
        const std::uint32_t index = InterpArgWord(c, 2);
        if (index >= list->Count()) return ReturnBool(c, false);
        list->EraseNode(list->Items().NodeAt(index));
        return ReturnBool(c, true);
    }
    static NativeStatus GetAt(InterpCallContext* c)
    {
        L* list = Self(c, 4);
        InterpValue* out = list != nullptr ? OutVariable<T>(c, 3) : nullptr;
        if (out == nullptr) return NativeStatus::Error;
        const std::uint32_t index = InterpArgWord(c, 2);
        // The index is in slot 2 and the reference in slots 3 and 4. An index outside the list
        // gives a null node, which becomes a false result instead of an Error.
        const Node* node = index < list->Count() ? list->Items().NodeAt(index) : nullptr;
        return ReturnTryGet(c, out, node != nullptr, node != nullptr ? node->value : T{});
    }
    static NativeStatus Clear(InterpCallContext* c)
    {
        L* list = Self(c);
        if (list == nullptr) return NativeStatus::Error;
        list->Clear();
        return ReturnFromNative(c);
    }
    static NativeStatus Count(InterpCallContext* c)
    {
        L* list = Self(c);
        return list == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(list->Count()));
    }
    static NativeStatus HasNoHead(InterpCallContext* c)
    {
        L* list = Self(c);
        return list == nullptr ? NativeStatus::Error : ReturnBool(c, list->Head() == nullptr);
    }
    // Inserts before the first node the order puts after the new value.
    template <bool (*Greater)(T, T)> static NativeStatus InsertSorted(InterpCallContext* c)
    {
        L* list = Self(c, kValueEnd);
        // The position is right only if the list is already sorted by the same Greater. Inserting
        // 3 into 1, 3, 3, 5 puts it before the 5, after its equals, because an equal node is not
        // greater.
        return list == nullptr ? NativeStatus::Error : ReturnBool(c, list->InsertSortedBy(ReadValue(c), Greater));
    }
    static NativeStatus Splice(InterpCallContext* c)
    {
        L* list = Self(c, 2);
        // The other list must have the same type number as the receiver. Both are resolved before
        // the splice, so a failure of either leaves both lists unchanged.
        L* other = ResolveArgumentHandleAs<L>(c, 2, kType);
        if (list == nullptr || other == nullptr) return NativeStatus::Error;
        list->SpliceBack(*other);
        return ReturnFromNative(c);
    }
    template <int kWhere> static NativeStatus NewIterator(InterpCallContext* c)
    {
        L* list = Self(c);
        if (list == nullptr) return NativeStatus::Error;
        // kWhere is -1 for the head, 0 for the tail and 1 for the end, which a null node stands
        // for. On an empty list head and tail are null too, so all three then start at the end.
        Node* at = kWhere < 0 ? list->Head() : kWhere > 0 ? nullptr : list->Tail();
        // The iterator gets the list's handle from slot 1 as well as the list itself. kIter sets
        // the type of the new object and so which iterator natives accept it.
        const ScriptHandle it = MakeIteratorAt<Iter>(kIter, *list, at, InterpArgHandle(c, 1));
        return it == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(c, it);
    }
};

// The natives of a list iterator of type kIter over lists of type kType.
template <class L, std::uint32_t kType, std::uint32_t kIter>
struct ListIteratorNatives : IteratorNatives<InterpListIterator<L, kType>, kIter> {
    using T = typename ListElement<L>::Type;
    using Iter = InterpListIterator<L, kType>;
    using Base = IteratorNatives<Iter, kIter>;

    // At the end nothing changes.
    static NativeStatus Previous(InterpCallContext* c)
    {
        Iter* it = Base::Self(c);
        if (it == nullptr) return NativeStatus::Error;
        // An iterator at the end has no node to step back from, so it stays there. A backward walk
        // therefore has to start from NewIterator<0>, at the tail, and not from the end iterator.
        if (!it->AtEnd()) it->Retreat();
        return ReturnFromNative(c);
    }
    static NativeStatus Current(InterpCallContext* c)
    {
        // The base resolves the iterator and handles its position; the lambda only picks what to
        // return from a node, here its value.
        return Base::ReturnCurrent(c, [](const auto& node) { return node.value; });
    }
    static NativeStatus SetCurrent(InterpCallContext* c)
    {
        Iter* it = Base::Self(c, 1 + Element<T>::kSlots);
        if (it == nullptr) return NativeStatus::Error;
        // Overwrites the value in place, without moving the node, so a list kept by InsertSorted
        // can lose its order this way. With no current node the value is dropped and the call
        // still returns normally.
        if (auto* node = it->Current()) node->value = Element<T>::Read(c, 2);
        return ReturnFromNative(c);
    }
    // Before the iterator's node, or at the tail when it is at the end (or its list changed
    // under it); false without a list.
    static NativeStatus InsertBefore(InterpCallContext* c)
    {
        Iter* it = Base::Self(c, 1 + Element<T>::kSlots);
        if (it == nullptr) return NativeStatus::Error;
        L* list = it->GetContainer();
        if (list == nullptr) return ReturnBool(c, false);
        // Current() gives null at the end, which the list's InsertBefore takes as a request to add
        // at the tail. A null result from it means that no node was inserted, and the script gets
        // false.
        return ReturnBool(c, list->InsertBefore(it->Current(), Element<T>::Read(c, 2)) != nullptr);
    }
    static NativeStatus RemoveAndAdvance(InterpCallContext* c)
    {
        Iter* it = Base::Self(c);
        return it == nullptr ? NativeStatus::Error : ReturnBool(c, it->EraseCurrent());
    }
};

template <class T> bool GreaterSigned(T a, T b)
{
    // List elements are stored unsigned, so the sign has to be restored to compare them as
    // numbers: 0xFFFFFFFF is -1 here and not greater than 0.
    return static_cast<std::make_signed_t<T>>(a) > static_cast<std::make_signed_t<T>>(b);
}
bool GreaterFloat(std::uint32_t a, std::uint32_t b)
{
    float x, y;
    // The word holds the bits of a float; memcpy reinterprets them without breaking the aliasing
    // rules. Comparing the words directly would misplace negatives, as the sign bit makes them
    // large.
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    // A comparison with NaN is false, so a NaN is greater than nothing and nothing is greater than
    // it.
    return x > y;
}
bool GreaterDouble(std::uint64_t a, std::uint64_t b)
{
    return BitsToDouble(a) > BitsToDouble(b);
}

// Member numbers of one list class (0: the class has no such member). Members numbered
// in decimal in one place and in hexadecimal in another are the same kind of number.
struct ListMembers {
    // The tables name these fields in designated initializers, which C++ requires in declaration
    // order; moving a field here means moving it in each table that sets it. The struct is also a
    // template argument of ListRows, so its fields have to stay public.
    std::uint16_t copy = 0;
    std::uint16_t pushFront = 0;
    std::uint16_t pushBack = 0;
    std::uint16_t pushFrontUnique = 0;
    std::uint16_t pushBackUnique = 0;
    std::uint16_t insertAt = 0;
    std::uint16_t popFront = 0;
    // A second block of four ids for the same handler as popFront. Only kList182 sets it.
    std::uint16_t popFront2 = 0;
    std::uint16_t popBack = 0;
    // Serves the number and the one two above it, so it interleaves with removeLast: 0x20 and 0x22
    // drop the head, 0x21 and 0x23 the tail.
    std::uint16_t removeFirst = 0;
    std::uint16_t removeLast = 0;
    std::uint16_t removeLastEqual = 0;
    std::uint16_t contains = 0;
    std::uint16_t removeAt = 0;
    std::uint16_t clear = 0;
    std::uint16_t count = 0;
    std::uint16_t getAt = 0;
    std::uint16_t headIter = 0;
    std::uint16_t tailIter = 0;
    // Unlike tailIter, starts past the last node, where InsertBefore adds at the tail.
    std::uint16_t endIter = 0;
    std::uint16_t peekHead = 0;
    std::uint16_t peekTail = 0;
    std::uint16_t noHead = 0;
    std::uint16_t indexOf = 0;
    std::uint16_t splice = 0;
};

// Each push and pop member serves four consecutive ids, each remove and peek member two
// (the member and the member two above).
template <class L, std::uint32_t T, std::uint32_t I, ListMembers M> std::vector<interp_natives::NativeRow> ListRows()
{
    using N = ListNatives<L, T, I>;
    std::vector<interp_natives::NativeRow> rows;
    // Adds one row per id, all with the same handler, at member, member + step and so on; a member
    // of 0 adds none. For example, put(28, 2, 2, handler) registers 28 and 30, leaving 29 and 31
    // to a neighbour with the same step.
    auto put = [&rows](std::uint16_t member, std::uint16_t ids, std::uint16_t step, NativeHandler handler) {
        if (member == 0) return;
        for (std::uint16_t i = 0; i < ids; ++i)
            rows.push_back({MakeNativeId(T, member + i * step), handler});
    };
    // The address of each handler is taken even where its member is 0, so all of them have to
    // compile for each list type, including those the class does not offer.
    put(M.copy, 1, 1, &N::Copy);
    put(M.pushFront, 4, 1, &N::template Push<true, false>);
    put(M.pushBack, 4, 1, &N::template Push<false, false>);
    put(M.pushFrontUnique, 4, 1, &N::template Push<true, true>);
    put(M.pushBackUnique, 4, 1, &N::template Push<false, true>);
    put(M.insertAt, 2, 1, &N::InsertAt);
    put(M.popFront, 4, 1, &N::template Pop<true>);
    put(M.popFront2, 4, 1, &N::template Pop<true>);
    put(M.popBack, 4, 1, &N::template Pop<false>);
    put(M.removeFirst, 2, 2, &N::template Drop<true>);
    put(M.removeLast, 2, 2, &N::template Drop<false>);
    put(M.removeLastEqual, 1, 1, &N::RemoveLastEqual);
    put(M.contains, 1, 1, &N::Contains);
    put(M.removeAt, 1, 1, &N::RemoveAt);
    put(M.clear, 1, 1, &N::Clear);
    put(M.count, 1, 1, &N::Count);
    put(M.getAt, 1, 1, &N::GetAt);
    put(M.headIter, 1, 1, &N::template NewIterator<-1>);
    put(M.tailIter, 1, 1, &N::template NewIterator<0>);
    put(M.endIter, 1, 1, &N::template NewIterator<1>);
    put(M.peekHead, 2, 2, &N::template Peek<true>);
    put(M.peekTail, 2, 2, &N::template Peek<false>);
    put(M.noHead, 1, 1, &N::HasNoHead);
    put(M.indexOf, 1, 1, &N::IndexOf);
    put(M.splice, 1, 1, &N::Splice);
    return rows;
}

// Iterator members have the same numbers 1 to 9 for each list class, so no member table is needed.
// Advance, SameNode, HasCurrent and AtEnd are inherited from IteratorNatives; the others are
// defined in ListIteratorNatives.
template <class L, std::uint32_t T, std::uint32_t I> std::vector<interp_natives::NativeRow> ListIteratorRows()
{
    using N = ListIteratorNatives<L, T, I>;
    return {{MakeNativeId(I, 1), &N::Advance},      {MakeNativeId(I, 2), &N::Previous},
            {MakeNativeId(I, 3), &N::Current},      {MakeNativeId(I, 4), &N::RemoveAndAdvance},
            {MakeNativeId(I, 5), &N::InsertBefore}, {MakeNativeId(I, 6), &N::SetCurrent},
            {MakeNativeId(I, 7), &N::SameNode},     {MakeNativeId(I, 8), &N::HasCurrent},
            {MakeNativeId(I, 9), &N::AtEnd}};
}

// With the ranges expanded by ListRows the ids run from 1 to 49 without overlap. The two numbers
// unused here, 44 and 45, belong to the sorted inserts that SequenceNativeRows adds separately.
constexpr ListMembers kList25{.copy = 0x01,
                              .pushFront = 0x02,
                              .pushBack = 0x06,
                              .pushFrontUnique = 0x0A,
                              .pushBackUnique = 0x0E,
                              .insertAt = 0x12,
                              .popFront = 0x14,
                              .popBack = 0x18,
                              .removeFirst = 0x20,
                              .removeLast = 0x21,
                              .removeLastEqual = 0x24,
                              .contains = 0x25,
                              .removeAt = 0x26,
                              .clear = 0x27,
                              .count = 0x29,
                              .getAt = 0x2B,
                              .headIter = 0x2E,
                              .tailIter = 0x2F,
                              .endIter = 0x30,
                              .peekHead = 28,
                              .peekTail = 29,
                              .noHead = 40,
                              .indexOf = 42,
                              .splice = 49};
// Equal to kList25 up to contains; after that clear, noHead, count, indexOf, getAt and removeAt
// take 0x26 to 0x2B in that order. Numbers 44 and 45 are again left for the sorted inserts, so a
// member must not be copied from one table to the other unchecked.
constexpr ListMembers kList111{.copy = 0x01,
                               .pushFront = 0x02,
                               .pushBack = 0x06,
                               .pushFrontUnique = 0x0A,
                               .pushBackUnique = 0x0E,
                               .insertAt = 0x12,
                               .popFront = 0x14,
                               .popBack = 0x18,
                               .removeFirst = 0x20,
                               .removeLast = 0x21,
                               .removeLastEqual = 0x24,
                               .contains = 0x25,
                               .removeAt = 0x2B,
                               .clear = 0x26,
                               .count = 0x28,
                               .getAt = 0x2A,
                               .headIter = 0x2E,
                               .tailIter = 0x2F,
                               .endIter = 0x30,
                               .peekHead = 28,
                               .peekTail = 29,
                               .noHead = 39,
                               .indexOf = 0x29,
                               .splice = 49};
// Here 0x18 to 0x1B pop the head, where the other two list tables have popBack; 20 to 23 pop the
// head as well. This class has no popBack and no indexOf, and its iterator members start at 0x2B.
constexpr ListMembers kList182{.copy = 0x01,
                               .pushFront = 0x02,
                               .pushBack = 0x06,
                               .pushFrontUnique = 0x0A,
                               .pushBackUnique = 0x0E,
                               .insertAt = 0x12,
                               .popFront = 0x18,
                               .popFront2 = 20,
                               .removeFirst = 0x20,
                               .removeLast = 0x21,
                               .removeLastEqual = 0x24,
                               .contains = 0x25,
                               .removeAt = 0x26,
                               .clear = 0x27,
                               .count = 0x29,
                               .getAt = 0x2A,
                               .headIter = 0x2B,
                               .tailIter = 0x2C,
                               .endIter = 0x2D,
                               .peekHead = 28,
                               .peekTail = 29,
                               .noHead = 40,
                               .splice = 47};

// --- Arrays --------------------------------------------------------------------------

template <class B> struct ArrayElement;
template <class T, bool H> struct ArrayElement<ValueBuffer<T, H>> {
    using Type = T;
};

// The natives of an array of value type kType.
template <class B, std::uint32_t kType> struct ArrayNatives {
    using T = typename ArrayElement<B>::Type;
    // The last slot of a value that starts at slot 2, as in ListNatives. Calls with an index first
    // need one slot more.
    static constexpr std::uint32_t kValueEnd = 1 + Element<T>::kSlots;

    static Buffer<T>* Self(InterpCallContext* c, std::uint32_t slots = 1)
    {
        B* array = Receiver<B, kType>(c, slots);
        // Returns the buffer inside the object, so a null result still means the receiver failed
        // and handlers need only one test.
        return array != nullptr ? &array->values : nullptr;
    }
    static T ReadValue(InterpCallContext* c, std::uint32_t slot = 2) { return Element<T>::Read(c, slot); }

    // New elements are 0 (-1, no object, for arrays of handles); dropped ones are zeroed. A
    // negative count is refused.
    static NativeStatus SetCount(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 2);
        if (values == nullptr) return NativeStatus::Error;
        std::uint32_t count = 0;
        // Taken before Resize, as it marks where the new elements begin. Growing a handle array
        // from 2 to 5 sets indices 2, 3 and 4 to the null handle; when shrinking, the loop does
        // not run.
        const std::uint32_t old = values->Count();
        if (!ReadSize(c, 2, count) || !values->Resize(count, true)) return ReturnBool(c, false);
        if constexpr (std::is_same_v<T, ScriptHandle>)
            for (std::uint32_t i = old; i < count; ++i)
                (*values)[i] = kNullScriptHandle;
        return ReturnBool(c, true);
    }
    template <bool kResult> static NativeStatus Append(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, kValueEnd);
        if (values == nullptr) return NativeStatus::Error;
        const bool added = values->Add(ReadValue(c));
        // Both forms add the value the same way; kResult only decides whether the script receives
        // the outcome or no value at all.
        return kResult ? ReturnBool(c, added) : ReturnFromNative(c);
    }
    static NativeStatus AppendUnique(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, kValueEnd);
        return values == nullptr ? NativeStatus::Error : ReturnBool(c, values->AddUnique(ReadValue(c)));
    }
    // An index at or beyond the count is refused (status 3): there is no element to read.
    static NativeStatus At(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 2);
        // The receiver test comes first, so Count() is not called on null. The index is unsigned,
        // so a negative one is refused as too large.
        if (values == nullptr || InterpArgWord(c, 2) >= values->Count()) return NativeStatus::Error;
        return ReturnElement(c, (*values)[InterpArgWord(c, 2)]);
    }
    static NativeStatus TryAt(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 4);
        InterpValue* out = values != nullptr ? OutVariable<T>(c, 3) : nullptr;
        if (out == nullptr) return NativeStatus::Error;
        const std::uint32_t index = InterpArgWord(c, 2);
        const bool inside = index < values->Count();
        // The conditional keeps the buffer from being indexed when the index is outside. The
        // script gets false then, where At would end the call with Error.
        return ReturnTryGet(c, out, inside, inside ? (*values)[index] : T{});
    }
    static NativeStatus Store(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 2 + Element<T>::kSlots);
        if (values == nullptr) return NativeStatus::Error;
        const std::uint32_t index = InterpArgWord(c, 2);
        // Writing does not grow the array: an index equal to the count is refused too, so new
        // elements have to come from SetCount or an append.
        if (index >= values->Count()) return ReturnBool(c, false);
        (*values)[index] = ReadValue(c, 3);
        return ReturnBool(c, true);
    }
    static NativeStatus PopLast(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 3);
        InterpValue* out = values != nullptr ? OutVariable<T>(c, 2) : nullptr;
        if (out == nullptr) return NativeStatus::Error;
        const bool any = values->Count() != 0;
        // Copied before the Resize below drops the element. An empty array skips both steps and
        // gives false.
        const T last = any ? values->Last() : T{};
        if (any) values->Resize(values->Count() - 1);
        return ReturnTryGet(c, out, any, last);
    }
    // kOrdered: the rest keep their order; else the last element takes the place.
    template <bool kOrdered> static NativeStatus RemoveAt(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 2);
        if (values == nullptr) return NativeStatus::Error;
        const std::uint32_t index = InterpArgWord(c, 2);
        if (index >= values->Count()) return ReturnBool(c, false);
        // The last element is copied over the removed one and the end is then cut off, so nothing
        // else moves. Removing index 1 from 1, 2, 3, 4 gives 1, 4, 3; with kOrdered it gives 1, 3,
        // 4. If the index is the last one, the copy is onto itself.
        if constexpr (!kOrdered) (*values)[index] = values->Last();
        if (kOrdered)
            values->RemoveAt(index);
        else
            values->Resize(values->Count() - 1);
        return ReturnBool(c, true);
    }
    static NativeStatus Contains(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, kValueEnd);
        return values == nullptr ? NativeStatus::Error : ReturnBool(c, values->Contains(ReadValue(c)));
    }
    static NativeStatus IndexOf(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, kValueEnd);
        return values == nullptr ? NativeStatus::Error : ReturnInt(c, values->IndexOf(ReadValue(c)));
    }
    template <bool kOrdered> static NativeStatus RemoveValue(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, kValueEnd);
        if (values == nullptr) return NativeStatus::Error;
        const T value = ReadValue(c);
        // The value is looked up by the buffer here, unlike RemoveAt, which gets an index.
        // kOrdered again chooses between keeping the order and the cheaper removal.
        return ReturnBool(c, kOrdered ? values->RemoveValue(value) : values->RemoveUnordered(value));
    }
    // Every element 0, then the count 0; the storage stays.
    static NativeStatus ZeroAndEmpty(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c);
        if (values == nullptr) return NativeStatus::Error;
        values->Resize(0);
        return ReturnFromNative(c);
    }
    static NativeStatus Count(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c);
        return values == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(values->Count()));
    }
    static NativeStatus IsEmpty(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c);
        return values == nullptr ? NativeStatus::Error : ReturnBool(c, values->Count() == 0);
    }
    static NativeStatus Capacity(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c);
        return values == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(values->Capacity()));
    }
    // Exactly that many elements of storage; refused below the count or when negative.
    static NativeStatus SetCapacity(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 2);
        if (values == nullptr) return NativeStatus::Error;
        std::uint32_t capacity = 0;
        // The size must be readable, hold the present elements and differ from the current
        // capacity; otherwise nothing happens. The script is not told which case applied, as the
        // call returns no value.
        if (ReadSize(c, 2, capacity) && capacity >= values->Count() && capacity != values->Capacity()) {
            if (capacity < values->Capacity()) {
                // Shrinking builds a second buffer of the exact size and replaces the old one only
                // if both the allocation and the copy succeed, so a failure keeps the elements.
                // With 3 elements and capacity 8, a request for 5 copies the 3 across, while a
                // request for 2 has already been refused.
                Buffer<T> exact;
                if (exact.SetCapacity(capacity) && exact.AppendAll(*values)) *values = std::move(exact);
            } else {
                values->SetCapacity(capacity);
            }
        }
        return ReturnFromNative(c);
    }
    static NativeStatus Compact(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c);
        return values == nullptr ? NativeStatus::Error : ReturnBool(c, values->Compact());
    }
    static NativeStatus AppendAll(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, 2);
        B* other = ResolveArgumentHandleAs<B>(c, 2, kType);
        // Both arrays are resolved before the copy, and the source must have the receiver's type
        // number, so its elements have the same width.
        if (values == nullptr || other == nullptr) return NativeStatus::Error;
        values->AppendAll(other->values);
        return ReturnFromNative(c);
    }
    static NativeStatus Sort(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c);
        if (values == nullptr) return NativeStatus::Error;
        // Uses the element type's own order. For unsigned words the bits of -1 therefore sort
        // last, and this is the order that InsertOrdered and BinarySearch rely on.
        std::sort(values->begin(), values->end());
        return ReturnFromNative(c);
    }
    // At the first element above the value (unsigned), after the equal ones.
    static NativeStatus InsertOrdered(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, kValueEnd);
        if (values == nullptr) return NativeStatus::Error;
        const T value = ReadValue(c);
        std::uint32_t at = 0;
        // A linear scan that passes smaller and equal elements. Inserting 20 into 10, 20, 20, 30
        // stops at index 3, before the 30; in an empty array it stops at 0. The result is sorted
        // only if the array was sorted before.
        while (at < values->Count() && !((*values)[at] > value))
            ++at;
        values->InsertAt(at, value);
        return ReturnFromNative(c);
    }
    static NativeStatus BinarySearch(InterpCallContext* c)
    {
        Buffer<T>* values = Self(c, kValueEnd);
        if (values == nullptr) return NativeStatus::Error;
        const T value = ReadValue(c);
        // Needs the array in ascending unsigned order; otherwise a value that is present can be
        // missed. Searching 10, 20, 30 for 25 stops at index 2, where 30 differs, so the result is
        // false.
        const std::uint32_t at = LowerBoundUInt32(values->Data(), values->Count(), value);
        // The position equals the count when all elements are smaller, so it is checked before the
        // element is read.
        return ReturnBool(c, at < values->Count() && (*values)[at] == value);
    }
};

// Member numbers of one array class (0: the class has no such member); count serves three
// consecutive ids.
struct ArrayMembers {
    // As with ListMembers, the declaration order binds the designated initializers in the tables
    // below.
    std::uint16_t setCount = 0;
    std::uint16_t append = 0;
    std::uint16_t appendUnique = 0;
    std::uint16_t at = 0;
    std::uint16_t tryAt = 0;
    std::uint16_t store = 0;
    std::uint16_t popLast = 0;
    std::uint16_t removeUnorderedAt = 0;
    // A second id for the same handler as removeUnorderedAt; only kArray176 sets it.
    std::uint16_t removeUnorderedAt2 = 0;
    std::uint16_t contains = 0;
    std::uint16_t zeroAndEmpty = 0;
    std::uint16_t isEmpty = 0;
    // The first of three numbers in a row, so the next two must not be given to another member. In
    // kArray17 it is 0x0C, which also takes 0x0D and 0x0E, and sort follows at 0x0F.
    std::uint16_t count = 0;
    std::uint16_t sort = 0;
    std::uint16_t appendAll = 0;
    std::uint16_t removeUnordered = 0;
    std::uint16_t setCapacity = 0;
    std::uint16_t capacity = 0;
    std::uint16_t compact = 0;
    std::uint16_t insertOrdered = 0;
    std::uint16_t binarySearch = 0;
    std::uint16_t removeValue = 0;
    // The append that returns no value, Append<false>; the plain append member reports success.
    std::uint16_t appendQuietly = 0;
    std::uint16_t indexOf = 0;
    std::uint16_t removeAt = 0;
};

template <class B, std::uint32_t T, ArrayMembers M> std::vector<interp_natives::NativeRow> ArrayRows()
{
    using N = ArrayNatives<B, T>;
    std::vector<interp_natives::NativeRow> rows;
    // One row per call and none for a member of 0, so a class offers exactly the handlers its
    // table numbers.
    auto put = [&rows](std::uint16_t member, NativeHandler handler) {
        if (member != 0) rows.push_back({MakeNativeId(T, member), handler});
    };
    put(M.setCount, &N::SetCount);
    put(M.append, &N::template Append<true>);
    put(M.appendUnique, &N::AppendUnique);
    put(M.at, &N::At);
    put(M.tryAt, &N::TryAt);
    put(M.store, &N::Store);
    put(M.popLast, &N::PopLast);
    put(M.removeUnorderedAt, &N::template RemoveAt<false>);
    put(M.removeUnorderedAt2, &N::template RemoveAt<false>);
    put(M.contains, &N::Contains);
    put(M.zeroAndEmpty, &N::ZeroAndEmpty);
    put(M.isEmpty, &N::IsEmpty);
    // The table has to give count a nonzero number, because i is added before put tests for 0.
    for (std::uint16_t i = 0; i < 3; ++i)
        put(M.count + i, &N::Count);
    put(M.appendAll, &N::AppendAll);
    put(M.removeUnordered, &N::template RemoveValue<false>);
    put(M.setCapacity, &N::SetCapacity);
    put(M.capacity, &N::Capacity);
    put(M.compact, &N::Compact);
    put(M.removeValue, &N::template RemoveValue<true>);
    put(M.appendQuietly, &N::template Append<false>);
    put(M.indexOf, &N::IndexOf);
    put(M.removeAt, &N::template RemoveAt<true>);
    // A discarded if constexpr branch is not instantiated, so these three handlers are compiled
    // only for classes that number them. BinarySearch depends on it: LowerBoundUInt32 works on
    // 32-bit elements and would not fit the other arrays. A run-time test inside put would come
    // too late for that.
    if constexpr (M.sort != 0) put(M.sort, &N::Sort);
    if constexpr (M.insertOrdered != 0) put(M.insertOrdered, &N::InsertOrdered);
    if constexpr (M.binarySearch != 0) put(M.binarySearch, &N::BinarySearch);
    return rows;
}

// The only array class with insertOrdered and binarySearch, and the only one with removeValue and
// indexOf. Its ids fill 1 to 0x1A once count is expanded to three.
constexpr ArrayMembers kArray17{.setCount = 1,
                                .append = 2,
                                .appendUnique = 3,
                                .at = 4,
                                .tryAt = 5,
                                .store = 6,
                                .popLast = 7,
                                .removeUnorderedAt = 8,
                                .contains = 9,
                                .zeroAndEmpty = 0x0A,
                                .isEmpty = 0x0B,
                                .count = 0x0C,
                                .sort = 0x0F,
                                .appendAll = 0x10,
                                .removeUnordered = 0x11,
                                .setCapacity = 0x12,
                                .capacity = 0x13,
                                .compact = 0x14,
                                .insertOrdered = 0x15,
                                .binarySearch = 0x16,
                                .removeValue = 0x17,
                                .appendQuietly = 0x18,
                                .indexOf = 0x19,
                                .removeAt = 0x1A};
// Matches kArray17 up to sort, but appendAll to compact are each one higher, and 0x16 and 0x17
// mean other members than they do there.
constexpr ArrayMembers kArray104{.setCount = 1,
                                 .append = 2,
                                 .appendUnique = 3,
                                 .at = 4,
                                 .tryAt = 5,
                                 .store = 6,
                                 .popLast = 7,
                                 .removeUnorderedAt = 8,
                                 .contains = 9,
                                 .zeroAndEmpty = 0x0A,
                                 .isEmpty = 0x0B,
                                 .count = 0x0C,
                                 .sort = 0x0F,
                                 .appendAll = 0x11,
                                 .removeUnordered = 0x12,
                                 .setCapacity = 0x13,
                                 .capacity = 0x14,
                                 .compact = 0x15,
                                 .appendQuietly = 0x16,
                                 .removeAt = 0x17};
// Without appendUnique the numbers from at onward are one lower than in the other two tables, as
// far as popLast. Sort, contains and the removals by value are absent as well.
constexpr ArrayMembers kArray176{.setCount = 1,
                                 .append = 2,
                                 .at = 3,
                                 .tryAt = 4,
                                 .store = 5,
                                 .popLast = 6,
                                 .removeUnorderedAt = 7,
                                 .removeUnorderedAt2 = 8,
                                 .zeroAndEmpty = 9,
                                 .isEmpty = 0x0A,
                                 .count = 0x0B,
                                 .appendAll = 0x0E,
                                 .setCapacity = 0x0F,
                                 .capacity = 0x10,
                                 .compact = 0x11,
                                 .appendQuietly = 0x12,
                                 .removeAt = 0x13};

} // namespace sequence_natives

namespace interp_natives {

std::vector<NativeRow> SequenceNativeRows()
{
    using namespace sequence_natives;
    std::vector<NativeRow> rows;
    // Takes the table by const reference, so the temporary vectors returned by the row builders
    // live until the insert is done, and fixed arrays work the same way.
    auto add = [&rows](const auto& table) { rows.insert(rows.end(), std::begin(table), std::end(table)); };
    // The second number is the type given to iterators that the list creates. It has to match the
    // one passed to ListIteratorRows for the same list below; otherwise the new iterators would
    // not reach their natives.
    add(ListRows<InterpWordList, 25, 26, kList25>());
    add(ListRows<InterpLongWordList, 111, 112, kList111>());
    add(ListRows<InterpHandleList, 182, 183, kList182>());
    using List25 = ListNatives<InterpWordList, 25, 26>;
    using List111 = ListNatives<InterpLongWordList, 111, 112>;
    // Two orders for each of the two list widths: the same stored bits can be integers or
    // floating-point numbers, and the id tells which. 0x006F is 111 and 0x002C is 44, so both
    // classes use members 44 and 45. The handle list has no sorted insert.
    const NativeRow sorted[] = {
        {MakeNativeId(25, 44), &List25::InsertSorted<&GreaterSigned<std::uint32_t>>},
        {MakeNativeId(25, 45), &List25::InsertSorted<&GreaterFloat>},
        {0x006F002C, &List111::InsertSorted<&GreaterSigned<std::uint64_t>>},
        {0x006F002D, &List111::InsertSorted<&GreaterDouble>},
    };
    add(sorted);
    add(ListIteratorRows<InterpWordList, 25, 26>());
    add(ListIteratorRows<InterpLongWordList, 111, 112>());
    add(ListIteratorRows<InterpHandleList, 182, 183>());
    // The type number in each call must be the one its table was written for, because the tables
    // give different meanings to the same member number.
    add(ArrayRows<WordBuffer, 17, kArray17>());
    add(ArrayRows<LongWordBuffer, 104, kArray104>());
    add(ArrayRows<HandleBuffer, 176, kArray176>());
    return rows;
}

} // namespace interp_natives
