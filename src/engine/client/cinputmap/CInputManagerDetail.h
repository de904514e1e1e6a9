// The records of CInputManager's action mapping engine and the small rules the engine and
// the window-message translation share. Private to the manager's source files.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <vector>

#include "core/memory/FixedSizePool.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputNames.h"

// ---- Records --------------------------------------------------------------------------------

// Records of one kind from blocks of 16, handed back with their storage kept.
template <class T> class CInputManager::RecordPool {
public:
    RecordPool() : m_pool(sizeof(T), 16) {}
    // m_all lists records in use as well as free ones, so every destructor runs here while m_pool,
    // which owns the memory, is still alive. Pointers from Take die with the pool.
    ~RecordPool()
    {
        for (T* item : m_all)
            item->~T();
    }
    // A reused record comes back exactly as it was given, old links, fields and vector contents
    // included, so the caller must reset what it relies on. The last one given is the first one
    // taken.
    T* Take()
    {
        if (!m_free.empty()) {
            T* item = m_free.back();
            m_free.pop_back();
            return item;
        }
        T* item = new (m_pool.Allocate()) T();
        m_all.push_back(item);
        // Keeps room in m_free for every record that exists, so Give never has to allocate. Giving
        // the same record twice would break this count and hand one record to two users.
        if (m_free.capacity() < m_all.size()) m_free.reserve(m_all.capacity());
        ++m_allocations;
        return item;
    }
    void Give(T* item) { m_free.push_back(item); }
    std::uint32_t Allocations() const { return m_allocations; }
    std::uint32_t InUse() const { return static_cast<std::uint32_t>(m_all.size() - m_free.size()); }

private:
    FixedSizePool m_pool;
    std::vector<T*> m_all;
    std::vector<T*> m_free;
    std::uint32_t m_allocations = 0;
};

namespace cinput_detail {

constexpr std::uint32_t kMouseButtonBase = 12; // DIMOFS_BUTTON0
constexpr std::uint32_t kMouseWheelCode = 8;   // DIMOFS_Z
constexpr std::uint32_t kVirtualMouseLook = 1; // DIV_MOUSELOOK

// Turns a one-bit kind into its index in m_listeners, for example 0x10 into 4. The bit must lie in
// 0x01 to 0x80; zero would give 32, past the eight lists.
inline std::size_t ListOfKind(std::uint32_t bit)
{
    return static_cast<std::size_t>(std::countr_zero(bit));
}

// Finds the source with the largest magnitude: values 0.5 and -0.8 give index 1. The weight
// pointer is only tested for null; the factors come from the sources. Ties keep the earliest
// source, and an empty vector also gives 0, so callers check for that first.
inline std::size_t DominantIndex(const std::vector<ActionEvent>& sources, const float* weight)
{
    std::size_t best = 0;
    float bestValue = -1.0f;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const float w = weight != nullptr ? sources[i].weight : 1.0f;
        const float v = std::fabs(sources[i].value[0] * w);
        if (v > bestValue) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

inline float FirstValue(const std::vector<ActionEvent>& sources)
{
    return sources.empty() ? 0.0f : sources[DominantIndex(sources, nullptr)].value[0];
}

inline std::uint64_t GroupKey(std::uint32_t category, std::uint32_t id)
{
    // Widening before the shift matters, because shifting a 32-bit value by 32 is undefined.
    // Category 2 with id 5 gives 0x200000005.
    return (static_cast<std::uint64_t>(category) << 32) | id;
}

// Zero is a real hat angle, straight up, so centring needs its own values and cannot be tested as
// zero.
inline bool IsHatCentred(std::int32_t v)
{
    return v == -1 || v == 1 || v == 0xFFFF;
}

// Picks a single direction for a hat, where HatPressed can accept two. Exact diagonals go to the
// clockwise neighbour: 4500 is right, 13500 down, 22500 left and 31500 up.
inline std::uint32_t SubControlOf(std::uint32_t type, std::int32_t v)
{
    if (type <= 1) return kSubControlNone;
    if (type == 2 || type == 3) {
        if (v > 0) return kSubControlAxisPositive;
        return v < 0 ? static_cast<std::uint32_t>(kSubControlAxisNegative)
                     : static_cast<std::uint32_t>(kSubControlNone);
    }
    if (type == 5) {
        if (IsHatCentred(v)) return kSubControlNone;
        if (v < 4500) return kSubControlPovUp;
        if (v < 13500) return kSubControlPovRight;
        if (v <= 22499) return kSubControlPovDown;
        if (v < 31500) return kSubControlPovLeft;
        return kSubControlPovUp;
    }
    return kSubControlNone;
}

// Each direction spans 135 degrees, so neighbours overlap by 45 and a diagonal holds both: 4500
// passes for up and for right, while 9000 passes for right alone.
inline bool HatPressed(std::uint32_t direction, std::int32_t v)
{
    if (IsHatCentred(v)) return false;
    switch (direction) {
    case kSubControlPovUp: return v < 6750 || v > 29249;
    case kSubControlPovRight: return v >= 2250 && v <= 15749;
    case kSubControlPovDown: return v >= 11250 && v <= 24749;
    case kSubControlPovLeft: return v >= 20250 && v <= 33749;
    default: return false;
    }
}

// The value vector of a control event and whether the control is held.
inline bool ValueOf(std::uint32_t type, std::int32_t v, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = 0.0f;
    switch (type) {
    case 1:
        if (v == 128) {
            out[0] = out[2] = 1.0f;
            return true;
        }
        return false;
    // The only type that counts as held even at zero.
    case 2: out[0] = out[2] = static_cast<float>(v); return true;
    case 3:
        if (v == 0) return false;
        out[0] = out[2] = static_cast<float>(v) / 64.0f;
        return true;
    // Unpacks the word built by GamepadStickWord: x and y bytes, six bits of magnitude stored less
    // one, and an angle of 1024 steps per turn. Zero means the stick is inside its dead zone.
    case 4: {
        if (v == 0) return false;
        const std::uint32_t w = static_cast<std::uint32_t>(v);
        out[2] = static_cast<float>(static_cast<std::int8_t>(w & 0xFF)) / 64.0f;
        out[3] = static_cast<float>(static_cast<std::int8_t>((w >> 8) & 0xFF)) / 64.0f;
        out[0] = static_cast<float>(((w >> 16) & 63) + 1) / 64.0f;
        out[1] = static_cast<float>((w >> 22) & 0x3FF) * 3.14159265358979f / 512.0f;
        return true;
    }
    case 5:
        if (IsHatCentred(v)) {
            out[0] = out[2] = -1.0f;
            return false;
        }
        out[0] = out[2] = static_cast<float>(v) / 36000.0f;
        return true;
    default: return false;
    }
}

// Compares activation first, then how many mask bits are down in meta, then the larger mask. With
// meta 3, mask 3 beats mask 1 by two bits to one. Equal bindings return false, so the current best
// stays.
inline bool BindingBeats(const KeyBindingNode& candidate, const KeyBindingNode& best, std::uint32_t meta)
{
    if (candidate.activation != best.activation) return candidate.activation > best.activation;
    const int a = std::popcount(candidate.metaMask & meta);
    const int b = std::popcount(best.metaMask & meta);
    if (a != b) return a > b;
    return candidate.metaMask > best.metaMask;
}

} // namespace cinput_detail

// Calls f for each listener of a kind; a listener may remove itself during its call.
template <class F> void CInputManager::ForEachInputListener(std::uint32_t kind, F&& f)
{
    std::vector<InputListener*>& list = m_listeners[cinput_detail::ListOfKind(kind)];
    for (std::size_t i = 0; i < list.size();) {
        InputListener* listener = list[i];
        f(*listener);
        // If the listener removed itself, the next one has slid into slot i, so i must stay or
        // that one would be skipped.
        if (i < list.size() && list[i] == listener) ++i;
    }
}

// Calls f for each listener of a kind that listened when the call began and still does: a
// listener added during a call (a text box given the focus by the character) does not hear the
// same input again.
template <class F> void CInputManager::ForEachInputListenerNow(std::uint32_t kind, F&& f)
{
    std::vector<InputListener*>& list = m_listeners[cinput_detail::ListOfKind(kind)];
    const std::vector<InputListener*> listening = list;
    // The search in the live list keeps a listener removed by an earlier call from being called
    // through the copy.
    for (InputListener* listener : listening)
        if (std::find(list.begin(), list.end(), listener) != list.end()) f(*listener);
}
