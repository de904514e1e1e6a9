// Buffer: the program-wide growable array, embedded by value in objects everywhere.
//
// Three words: the element pointer, a capacity word and the count. Bit 31 of the capacity
// word marks storage the buffer allocated itself; only such storage is ever freed. A
// buffer may start over inline storage lent by its enclosing object (a slot array); it
// reuses that storage until the first growth past it moves the elements to owned storage.
//
// Guarantees:
// - growth follows one rule (GrowCapacity): at least 4, then the next power of two up to
//   16,384, then the next multiple of 16,384, so appends are amortised and removing and
//   re-appending never touches the allocator while capacity remains;
// - a failed allocation or an impossible request reports false and leaves the elements
//   in use untouched; nothing throws; requests above 4 GiB of storage fail;
// - slots beyond the count are default elements after growth; operations that drop
//   elements (Resize, operator=, Clear over lent storage) reset them to T{}.
//
// The element type decides how slots are constructed, copied and destroyed; the default
// element is T{} (types whose "empty" value is not all-zero give it by their default
// constructor). Serialize forwards to SerializeBuffer(archive, buffer), which the
// serialization library provides next to the Archive.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <class T> class Buffer {
public:
    using value_type = T;

    static constexpr std::uint32_t kOwnedBit = 0x80000000u;
    static constexpr std::uint32_t kCapacityMask = 0x7FFFFFFFu;
    static constexpr std::uint32_t kDoublingLimit = 16384; // 0x4000
    // Plain elements are copied as bytes and need no destructor calls.
    static constexpr bool kPlain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

    Buffer() noexcept = default;

    // Starts over lent storage (an inline slot array of the enclosing object); the buffer
    // never frees it.
    Buffer(T* slots, std::uint32_t slotCount) noexcept
        : m_data(slots), m_capacityWord(slotCount & kCapacityMask), m_count(0)
    {
    }

    // Inline construction: start over lent storage, then copy the source in.
    Buffer(T* slots, std::uint32_t slotCount, const Buffer& source) : Buffer(slots, slotCount) { *this = source; }

    Buffer(const Buffer& other) { *this = other; }

    // Owned storage moves; lent storage belongs to the other object, so its elements are
    // moved into storage of this buffer's own.
    Buffer(Buffer&& other) noexcept(kPlain)
    {
        if (other.IsOwned()) {
            StealFrom(other);
        } else {
            MoveElementsFrom(other);
        }
    }

    ~Buffer() { FreeStorage(); }

    Buffer& operator=(const Buffer& other)
    {
        if (this == &other) {
            return *this;
        }
        const std::uint32_t oldCount = m_count;
        if (Capacity() < other.Capacity()) {
            m_count = 0;
            if (!SetCapacity(other.Capacity())) {
                ResetSlots(0, oldCount);
                return *this;
            }
        }
        CopyElements(m_data, other.m_data, other.m_count);
        if (oldCount > other.m_count) {
            ResetSlots(other.m_count, oldCount);
        }
        m_count = other.m_count;
        return *this;
    }

    Buffer& operator=(Buffer&& other) noexcept(kPlain)
    {
        if (this == &other) {
            return *this;
        }
        if (other.IsOwned()) {
            // Lent storage of this buffer is simply left to its owner.
            FreeStorage();
            StealFrom(other);
        } else {
            MoveElementsFrom(other);
        }
        return *this;
    }

    // --- Size and access -------------------------------------------------------------

    std::uint32_t Count() const noexcept { return m_count; }
    std::uint32_t Capacity() const noexcept { return m_capacityWord & kCapacityMask; }
    std::uint32_t CapacityWord() const noexcept { return m_capacityWord; }
    bool IsOwned() const noexcept { return (m_capacityWord & kOwnedBit) != 0; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    T* Data() noexcept { return m_data; }
    const T* Data() const noexcept { return m_data; }
    T& operator[](std::uint32_t i) noexcept { return m_data[i]; }
    const T& operator[](std::uint32_t i) const noexcept { return m_data[i]; }
    T& Last() noexcept { return m_data[m_count - 1]; }
    const T& Last() const noexcept { return m_data[m_count - 1]; }
    T* begin() noexcept { return m_data; }
    T* end() noexcept { return m_data + m_count; }
    const T* begin() const noexcept { return m_data; }
    const T* end() const noexcept { return m_data + m_count; }

    // --- Growth ----------------------------------------------------------------------

    // The capacity to allocate when n elements are needed.
    static constexpr std::uint32_t GrowCapacity(std::uint32_t n) noexcept
    {
        if (n <= 4) {
            return 4;
        }
        if (n <= kDoublingLimit) {
            std::uint32_t c = 8;
            while (c < n) {
                c <<= 1;
            }
            return c;
        }
        const std::uint64_t rounded = (std::uint64_t{n} + (kDoublingLimit - 1)) & ~std::uint64_t{kDoublingLimit - 1};
        return rounded > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rounded);
    }

    // Makes room for exactly n elements; never shrinks.
    bool SetCapacity(std::uint32_t n)
    {
        if (n < m_count) {
            return false;
        }
        if (n <= Capacity()) {
            return true;
        }
        T* fresh = Allocate(n);
        if (fresh == nullptr) {
            return false;
        }
        if constexpr (kPlain && std::is_trivially_default_constructible_v<T>) {
            // Elements in use are copied over; only the slots beyond them need zeroing.
            MoveElements(fresh, m_data, m_count);
            std::memset(static_cast<void*>(fresh + m_count), 0, std::size_t{n - m_count} * sizeof(T));
        } else {
            std::uninitialized_value_construct_n(fresh, n);
            MoveElements(fresh, m_data, m_count);
        }
        FreeStorage();
        m_data = fresh;
        m_capacityWord = n | kOwnedBit;
        return true;
    }

    bool Add(const T& value)
    {
        if (m_count == Capacity()) {
            return AddGrowing(T(value)); // a copy: value may live in this buffer's old storage
        }
        m_data[m_count++] = value;
        return true;
    }

    bool Add(T&& value)
    {
        if (m_count == Capacity()) {
            return AddGrowing(std::move(value));
        }
        m_data[m_count++] = std::move(value);
        return true;
    }

    bool PushBack(const T& value) { return Add(value); }
    bool PushBack(T&& value) { return Add(std::move(value)); }

    // Appends unless an equal element is present.
    bool AddUnique(const T& value)
    {
        if (Contains(value)) {
            return false;
        }
        return Add(value);
    }

    // Appends every element of other, reserving exactly (no growth rule).
    bool AppendAll(const Buffer& other)
    {
        const std::uint64_t total = std::uint64_t{m_count} + other.m_count;
        if (total > kCapacityMask) {
            return false;
        }
        if (!SetCapacity(static_cast<std::uint32_t>(total))) {
            return false;
        }
        // For a self-append other.m_data is the (possibly new) storage of this buffer; the
        // source and target ranges do not overlap.
        CopyElements(m_data + m_count, other.m_data, static_cast<std::uint32_t>(total) - m_count);
        m_count = static_cast<std::uint32_t>(total);
        return true;
    }

    // Sets the count to n, growing exactly or by the rule; dropped slots are reset.
    bool Resize(std::uint32_t n, bool exact = false)
    {
        if (Capacity() < n) {
            if (!SetCapacity(exact ? n : GrowCapacity(n))) {
                return false;
            }
        } else if (n < m_count) {
            ResetSlots(n, m_count);
        }
        m_count = n;
        return true;
    }

    // Raises the count by n, growing by the rule; false and nothing changed on failure.
    bool GrowBy(std::uint32_t n)
    {
        const std::uint64_t wanted = std::uint64_t{m_count} + n;
        if (wanted > kCapacityMask) {
            return false;
        }
        return Resize(static_cast<std::uint32_t>(wanted), false);
    }

    // Plain elements: above the count reserves exactly (new slots are whatever the
    // storage holds); below the count drops elements and compacts.
    bool SetCount(std::uint32_t n)
    {
        static_assert(kPlain, "SetCount is for plain element types");
        if (n > m_count) {
            if (!SetCapacity(n)) {
                return false;
            }
            m_count = n;
        } else if (n < m_count) {
            m_count = n;
            Compact();
        }
        return true;
    }

    // Shrinks the storage to exactly the count.
    bool Compact()
    {
        if (m_count == Capacity()) {
            return false;
        }
        T* fresh = nullptr;
        if (m_count != 0) {
            fresh = Allocate(m_count);
            if (fresh == nullptr) {
                return false;
            }
            std::uninitialized_value_construct_n(fresh, m_count);
            MoveElements(fresh, m_data, m_count);
        }
        FreeStorage();
        m_data = fresh;
        m_capacityWord = m_count | kOwnedBit;
        return true;
    }

    // Drops every element. Owned storage is freed; lent storage stays attached, and its
    // slots are reset to the default for plain elements.
    void Clear()
    {
        m_count = 0;
        if (IsOwned()) {
            FreeStorage();
            m_data = nullptr;
            m_capacityWord = 0;
            return;
        }
        if constexpr (kPlain) {
            ResetSlots(0, Capacity());
        }
    }

    // Count 0 and owned storage released (lent storage stays attached).
    void ReleaseStorage() { Clear(); }

    // The destructor's body: destroys and frees owned storage only.
    void FreeStorage() noexcept
    {
        if (IsOwned() && m_data != nullptr) {
            std::destroy_n(m_data, Capacity());
            Deallocate(m_data);
        }
    }

    // --- Search and removal ----------------------------------------------------------

    // Index of the first equal element, -1 when absent.
    std::int32_t IndexOf(const T& value) const
    {
        for (std::uint32_t i = 0; i < m_count; ++i) {
            if (m_data[i] == value) {
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }

    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    // Removes the element at index; later elements move down, the vacated slot is reset.
    bool RemoveAt(std::uint32_t index)
    {
        if (index >= m_count) {
            return false;
        }
        for (std::uint32_t i = index + 1; i < m_count; ++i) {
            m_data[i - 1] = std::move(m_data[i]);
        }
        --m_count;
        m_data[m_count] = T{};
        return true;
    }

    // Removes the first equal element, keeping the order of the rest.
    bool RemoveValue(const T& value)
    {
        const std::int32_t index = IndexOf(value);
        return index >= 0 && RemoveAt(static_cast<std::uint32_t>(index));
    }

    // Removes the first equal element by moving the last element into its place.
    bool RemoveUnordered(const T& value)
    {
        const std::int32_t index = IndexOf(value);
        if (index < 0) {
            return false;
        }
        --m_count;
        if (static_cast<std::uint32_t>(index) != m_count) {
            m_data[index] = std::move(m_data[m_count]);
        }
        m_data[m_count] = T{};
        return true;
    }

    // Inserts at index (at most the count); later elements move up one place.
    bool InsertAt(std::uint32_t index, T value)
    {
        if (index > m_count) {
            return false;
        }
        T copy(std::move(value));
        if (m_count == Capacity() && !SetCapacity(GrowCapacity(Capacity() + 1))) {
            return false;
        }
        for (std::uint32_t i = m_count; i > index; --i) {
            m_data[i] = std::move(m_data[i - 1]);
        }
        m_data[index] = std::move(copy);
        ++m_count;
        return true;
    }

    // A 32-bit count, then each element in its own form; reading checks the count against
    // the bytes left. Provided by the serialization library.
    template <class ArchiveT> void Serialize(ArchiveT& archive) { SerializeBuffer(archive, *this); }

private:
    static T* Allocate(std::uint32_t n) noexcept
    {
        if (n > kCapacityMask) {
            return nullptr;
        }
        // The storage size is a 32-bit byte count (with room for an element count in front
        // of non-plain arrays); anything larger is refused rather than wrapped.
        const std::uint64_t bytes = std::uint64_t{n} * sizeof(T) + (kPlain ? 0 : 4);
        if (bytes > 0xFFFFFFFFu) {
            return nullptr;
        }
        void* p;
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            p = ::operator new (static_cast<std::size_t>(std::uint64_t{n} * sizeof(T)), std::align_val_t{alignof(T)},
                                std::nothrow);
        } else {
            p = ::operator new(static_cast<std::size_t>(std::uint64_t{n} * sizeof(T)), std::nothrow);
        }
        return static_cast<T*>(p);
    }

    static void Deallocate(T* p) noexcept
    {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete (p, std::align_val_t{alignof(T)});
        } else {
            ::operator delete(p);
        }
    }

    static void CopyElements(T* to, const T* from, std::uint32_t n)
    {
        if constexpr (kPlain) {
            if (n != 0) {
                std::memmove(to, from, std::size_t{n} * sizeof(T));
            }
        } else {
            for (std::uint32_t i = 0; i < n; ++i) {
                to[i] = from[i];
            }
        }
    }

    static void MoveElements(T* to, T* from, std::uint32_t n)
    {
        if constexpr (kPlain) {
            if (n != 0) {
                std::memcpy(to, from, std::size_t{n} * sizeof(T));
            }
        } else {
            for (std::uint32_t i = n; i-- > 0;) {
                to[i] = std::move(from[i]);
            }
        }
    }

    // Takes over the elements of a buffer over lent storage (which stays with its owner):
    // the same steps as copy assignment, moving instead of copying.
    void MoveElementsFrom(Buffer& other)
    {
        const std::uint32_t oldCount = m_count;
        if (Capacity() < other.Capacity()) {
            m_count = 0;
            if (!SetCapacity(other.Capacity())) {
                ResetSlots(0, oldCount);
                return;
            }
        }
        for (std::uint32_t i = 0; i < other.m_count; ++i) {
            m_data[i] = std::move(other.m_data[i]);
        }
        if (oldCount > other.m_count) {
            ResetSlots(other.m_count, oldCount);
        }
        m_count = other.m_count;
        other.m_count = 0;
    }

    // Add when the storage is full, out of line: inlined, the growth made callers save and
    // restore registers around every Add, though nearly every Add only stores the element.
    [[gnu::noinline]] bool AddGrowing(T&& value)
    {
        T moved(std::move(value)); // value may live in this buffer's old storage
        if (!SetCapacity(GrowCapacity(Capacity() + 1))) {
            return false;
        }
        m_data[m_count++] = std::move(moved);
        return true;
    }

    void ResetSlots(std::uint32_t from, std::uint32_t to)
    {
        // Through a copy of the pointer: a store to a slot may alias the member as far as
        // the compiler knows, and it would reload it for every slot instead of filling the
        // range at once (a frame empties tens of thousands of list slots).
        T* const data = m_data;
        for (std::uint32_t i = from; i < to; ++i) {
            data[i] = T{};
        }
    }

    void StealFrom(Buffer& other) noexcept
    {
        m_data = other.m_data;
        m_capacityWord = other.m_capacityWord;
        m_count = other.m_count;
        other.m_data = nullptr;
        other.m_capacityWord = 0;
        other.m_count = 0;
    }

    T* m_data = nullptr;
    std::uint32_t m_capacityWord = 0;
    std::uint32_t m_count = 0;
};
