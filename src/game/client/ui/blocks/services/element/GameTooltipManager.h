// What the game UI classes need of the game tooltip manager of the running UI root: counting an
// element's outstanding answers on its load root, showing the tooltip once every content has
// arrived, and building an element's tooltip again when the element's content changed while its
// tooltip is shown. The manager installs itself; every class reaches it through Instance, which
// is null while no manager exists. Main thread only.
#pragma once

#include <cstdint>

class UIElement;

class GameTooltipManager {
public:
    virtual ~GameTooltipManager() = default;
    virtual void AddPendingLoad(UIElement* element) = 0;
    virtual bool HasPendingLoads(UIElement* element) = 0;
    virtual void RemovePendingLoad(UIElement* element) = 0;
    virtual UIElement* FindTooltip(UIElement* element) = 0;
    virtual UIElement* FindLoadRoot(UIElement* element) = 0;
    virtual void LayoutTooltip(UIElement* loadRoot) = 0;
    virtual bool IsCurrentTooltip(UIElement* tooltip) = 0;
    virtual void PlaceTooltip(UIElement* tooltip) = 0;
    virtual bool IsAnyChildLoading(UIElement* tooltip) = 0;
    virtual void WrapInFrame(UIElement* tooltip) = 0;
    // Builds the tooltip again when the current one belongs to the element; else nothing.
    virtual void RefreshElementTooltip(UIElement* element) = 0;
    // The tooltip of an object of the world (its kind-3 tooltip), shown at the pointer for the
    // owner in place of the one shown; false when the object has none.
    virtual bool ShowWorldObjectTooltip(std::uint64_t, UIElement*) { return false; }

    // Null while no tooltip manager exists.
    static GameTooltipManager* Instance();
    static void SetInstance(GameTooltipManager* manager);
};

// The element's tooltip again when it is the one shown; nothing without a manager.
void RefreshTrackedElement(UIElement* element);
