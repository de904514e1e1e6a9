// The pinned tooltip windows: at most twenty, unordered. A new window steps down and right by
// one cascade step per window pinned before it, wrapping after twenty so the twenty-first opens
// where the first did. Removal moves the last window into the freed slot. Each entry keeps the
// object the window shows, so a second request for one object finds its window.
#pragma once

#include <cstdint>
#include <vector>

class UIElement;

class PinnedTooltipList {
public:
    static constexpr std::size_t kLimit = 20;

    struct Entry {
        UIElement* window = nullptr;
        std::uint64_t instance = 0;
        std::uint32_t data = 0;
    };

    bool IsFull() const { return m_entries.size() >= kLimit; }
    std::size_t Count() const { return m_entries.size(); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The cascade index the next window takes, then advanced (mod twenty).
    std::uint32_t TakeCascadeStep();
    std::uint32_t PeekCascadeStep() const { return m_cascade; }
    // False when the list is full.
    bool Add(const Entry& entry);
    // False when the window is not in the list.
    bool Remove(const UIElement* window);
    // The window showing that object, or null.
    UIElement* Find(std::uint64_t instance, std::uint32_t data) const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    std::uint32_t m_cascade = 0;
};
