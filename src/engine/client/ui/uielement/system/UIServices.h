// The narrow interfaces through which the element core reaches services that live elsewhere:
// window behaviour, pointer routing and the window stack (UIWindowing), the input manager
// (UIInputServices) and the skin manager (UISkinHooks). The manager holds one of each; the
// defaults do nothing and answer as "no such service", so the core runs on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "core/string/RefWString.h"

class ContextMenu;
class UIElement;
class ElementDesc;
class UISaveLocations;
class PropertyCollection;

class UIWindowing {
public:
    virtual ~UIWindowing() = default;
    // The element was shown or hidden on screen (focus on show, activation).
    virtual void OnShownOnScreenChanged(UIElement&, bool) {}
    virtual void ShowTooltip(UIElement&) {}
    // The tooltip goes when the element owns it.
    virtual void HideTooltipOf(const UIElement&) {}
    // The element's text changed: a tooltip it owns that is open is built again.
    virtual void OnTooltipTextChanged(UIElement&) {}
    virtual bool TooltipsEnabled() const { return true; }
    virtual void ContinueMove(UIElement&, std::int32_t, std::int32_t) {}
    virtual void ContinueResize(UIElement&, std::int32_t, std::int32_t) {}
    virtual void BeginMove(UIElement&, std::int32_t, std::int32_t) {}
    virtual void EndMove(UIElement&) {}
    virtual void BeginResize(UIElement&, std::uint32_t, std::int32_t, std::int32_t) {}
    virtual void EndResize(UIElement&) {}
    virtual void ReleaseFocus(UIElement&) {}
    // The manager forgets an element (focus, capture, hover, tooltip, drag).
    virtual void ForgetElement(UIElement&) {}
    virtual bool HoldsCapture(const UIElement&) const { return false; }
    virtual void RefreshCursor() {}
    virtual void TooltipStep() {}
    virtual void ReevaluateHover() {}
    // No element is hovered (no input manager, or the pointer steers the camera).
    virtual void ClearHover() {}
    // The manager shuts down: the context menu goes, a drag ends, the tooltip hides.
    virtual void OnManagerShutdown() {}
    // The one open context menu, a live copy of the description.
    virtual bool ShowContextMenu(const ContextMenu&) { return false; }
    virtual bool HideContextMenu() { return false; }
    virtual bool HasContextMenu() const { return false; }
    // The whole user interface is shown or hidden.
    virtual void SetUIVisible(bool) {}
    // The placements of the windows that keep them.
    virtual bool SavePlacements(UISaveLocations&) const { return false; }
    virtual bool LoadPlacements(const UISaveLocations&) { return false; }
    // One element's saved placement (an element made after the others were placed); true when
    // the store holds none for it.
    virtual bool RestorePlacementOf(UIElement*, const UISaveLocations&) { return false; }
};

class UIInputServices {
public:
    virtual ~UIInputServices() = default;
    virtual void AddListener(void* listener, std::uint32_t kinds) = 0;
    virtual void RemoveListener(void* listener, std::uint32_t kinds) = 0;
    virtual void ForgetOwner(const void* owner) = 0;
    virtual void GetCursor(std::int32_t& x, std::int32_t& y) const = 0;
    virtual bool IsMouseLook() const = 0;
    virtual void Update() = 0;
};

class UISkinHooks {
public:
    virtual ~UISkinHooks() = default;
    // Applies the active skins to a resolved description; ancestors are the ids above it.
    virtual void ApplySkins(ElementDesc&, const std::uint32_t*, std::uint32_t) {}
    virtual bool LoadBaseSkinMappings() { return true; }
    virtual bool LoadUserSkins() { return true; }
    // The art an element should draw in place of the art it asks for: a DataID, or (with the
    // DataID left invalid) an image file. False keeps the art asked for.
    virtual bool ResolveArt(std::uint32_t, std::uint32_t&, RefString&) { return false; }
    // The skin choices the game makes through the element manager; without skins every one
    // answers false.
    virtual bool ActivateUserSkin(const RefWString&, bool) { return false; }
    virtual bool DeactivateUserSkin(const RefWString&) { return false; }
    virtual bool DeactivateAllUserSkins() { return false; }
    virtual void GetUserSkinNames(std::vector<RefWString>&) const {}
    virtual bool LoadGameSkin(const PropertyCollection&, std::uint32_t) { return false; }
    virtual bool ActivateGameSkin(std::int32_t, bool) { return false; }
    virtual bool DeactivateGameSkin(std::int32_t) { return false; }
};
