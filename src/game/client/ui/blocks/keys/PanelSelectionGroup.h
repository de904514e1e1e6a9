// PanelSelectionGroup: the selection companion of selectable panels (action key labels). It keeps
// at most one panel selected and shows, for the selected panel, the element its group value names
// (the panel's enum 0x100031C4, 2 when absent). Toggling the selected panel again hides that
// element and clears the selection. Elements are not owned; a group that goes before its panels
// must be cleared first. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

class UIElement;

class PanelSelectionGroup {
public:
    static constexpr std::uint32_t kGroupProperty = 0x100031C4, kDefaultGroup = 2;
    // The ticked state that marks a panel selected.
    static constexpr std::uint32_t kSelectedProperty = 0x42A;

    virtual ~PanelSelectionGroup() = default;

    // The element shown while a panel of `group` is selected.
    void SetGroupElement(std::uint32_t group, UIElement* element) { m_elements[group] = element; }
    virtual void Toggle(UIElement* panel);
    void Clear();

    UIElement* GetSelection() const { return m_selection; }
    UIElement* GetShown() const { return m_shown; }

private:
    UIElement* ElementFor(const UIElement* panel) const;

    std::unordered_map<std::uint32_t, UIElement*> m_elements;
    UIElement* m_selection = nullptr;
    UIElement* m_shown = nullptr;
};
