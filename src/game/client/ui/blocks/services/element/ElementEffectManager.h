// The game UI's element effects: an element asks for a numbered effect (6 is the alert flash)
// through its entry in the one process-wide manager, which the game UI creates with itself and
// destroys with itself; before it exists, or after, nothing asks for an effect. An element that
// asked removes its entry as it goes, so no entry outlives its element. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

class UIElement;

class ElementEffectEntry {
public:
    explicit ElementEffectEntry(UIElement* element) : m_element(element) {}

    // Starts the effect over; its look belongs to the effect, not to the element that asks.
    void StartEffect(std::uint32_t effect);
    UIElement* GetElement() const { return m_element; }
    // The effect last started, 0 before any.
    std::uint32_t GetEffect() const { return m_effect; }
    std::uint32_t GetStartCount() const { return m_starts; }

private:
    UIElement* m_element;
    std::uint32_t m_effect = 0;
    std::uint32_t m_starts = 0;
};

class ElementEffectManager {
public:
    static constexpr std::uint32_t kAlertFlash = 6;

    // Create keeps an existing manager; Get is null before Create and after Destroy.
    static ElementEffectManager* Create();
    static void Destroy();
    static ElementEffectManager* Get();

    ElementEffectEntry* FindEntry(const UIElement* element);
    // The element's entry, made when it has none; null for no element.
    ElementEffectEntry* AddElement(UIElement* element);
    void RemoveElement(const UIElement* element);
    std::size_t GetEntryCount() const { return m_entries.size(); }

private:
    std::unordered_map<const UIElement*, std::unique_ptr<ElementEffectEntry>> m_entries;
};
