// UIWindowStack: the top-level elements of the user interface behaving as windows of one desktop.
//
// It keeps the stack of windows (the root at the bottom, the active one raised to the top),
// activates and deactivates windows, moves the keyboard focus between the elements that want
// it (each focused element's input map is activated above its ancestors'), moves and resizes
// windows within the screen, saves and restores the placements of movable, resizable and
// visibility-saving windows in a resolution-independent form, and chooses the pointer cursor
// from the element under the pointer.
//
// The input router owns one and hands it the element core's window calls. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/position/UISaveLocations.h"

class ContextMenu;
class UIElement;
class UIElementManager;
class UIInputRouter;
class UIRouterInput;

// The live copy of a context menu that the manager keeps open: it builds its window (no parent,
// at the pointer's height), shows and hides it.
class UIContextMenuWindow {
public:
    virtual ~UIContextMenuWindow() = default;
    virtual bool Create(UIElement* parent, std::int32_t cursorY) = 0;
    virtual bool Show() = 0;
    virtual bool Hide() = 0;
};

// Makes the live copy of a menu description; null when it cannot.
using UIContextMenuFactory = std::unique_ptr<UIContextMenuWindow> (*)(const ContextMenu& description);
// No factory until the context-menu element class is installed: then no menu opens.
void SetUIContextMenuFactory(UIContextMenuFactory factory);
bool HasUIContextMenuFactory() noexcept;

class UIWindowStack {
public:
    static constexpr std::uint32_t kMsgActivated = 61, kMsgDeactivated = 47, kMsgPlacementRestored = 46;
    static constexpr std::uint32_t kFocusPriority = 50;
    // Bool properties letting a resize pass the screen's right or bottom edge.
    static constexpr std::uint32_t kResizePastRight = 2804, kResizePastBottom = 2805;
    // The sizing mode whose corner follows the pointer when a placement is restored.
    static constexpr std::uint32_t kBottomRight = 5;

    UIWindowStack(UIElementManager& manager, UIInputRouter& router, UIRouterInput& input);

    // --- Windows -----------------------------------------------------------------------------------
    void SetTopLevel(UIElement& element, bool on);
    bool Activate(UIElement& element);
    bool Deactivate(UIElement& element);
    void RaiseWindow(UIElement* window);
    // The window's top-level window drawn and stacked over its equals, without activating it.
    void BringToFront(UIElement& element);
    void SetActiveWindow(UIElement* window, bool on);
    void ActivateTopWindow();
    void DropWindow(UIElement* window);
    const std::vector<UIElement*>& GetStack() const { return m_stack; }
    UIElement* GetActiveWindow() const;

    // --- Keyboard focus ------------------------------------------------------------------------------
    bool TakeFocus(UIElement& element);
    bool ReleaseFocus(UIElement& element);
    bool OnFocusGained(UIElement& element, std::int32_t priority);
    bool OnFocusLost(UIElement& element);
    bool IsKeyboardFocus(const UIElement* element) const;

    // The element was shown or hidden on screen: activation, focus and the stack follow.
    void OnShownOnScreenChanged(UIElement& element, bool shown);
    // The element goes away.
    void ForgetElement(UIElement& element);

    // --- Moving and resizing --------------------------------------------------------------------------
    void BeginMove(UIElement& element, std::int32_t x, std::int32_t y);
    void MoveTo(UIElement& element, std::int32_t x, std::int32_t y);
    void EndMove(UIElement& element);
    void BeginResize(UIElement& element, std::uint32_t mode, std::int32_t x, std::int32_t y);
    void ResizeTo(UIElement& element, std::int32_t x, std::int32_t y);
    void EndResize(UIElement& element);

    // --- Placements ------------------------------------------------------------------------------------
    bool SavePlacement(UIElement& element, SavedRect& record) const;
    bool RestorePlacement(UIElement& element, const SavedRect& record);
    bool HasStoredPlacement(const UIElement* element, const UISaveLocations& store) const;
    bool RestorePlacementOf(UIElement* element, const UISaveLocations& store);
    bool SavePlacements(UISaveLocations& store) const;
    bool LoadPlacements(const UISaveLocations& store);
    // Screen pixels to the layout's coordinates (x -1 left to 1 right, y 1 top to -1 bottom) and back.
    void ToLayout(std::int32_t x, std::int32_t y, float& lx, float& ly) const;
    void ToScreen(float lx, float ly, std::int32_t& x, std::int32_t& y) const;

    // --- Cursor ------------------------------------------------------------------------------------------
    bool SetCursorImage(DID image, std::int32_t hotX, std::int32_t hotY, bool isDefault);
    void RestoreDefaultCursor();
    void SetCursorOverride(DID image);
    void ClearCursorOverride(DID image);
    void UpdateCursor();
    DID GetCurrentCursor() const { return m_current; }
    std::uint32_t GetCursorLoads() const { return m_cursorLoads; }

    // --- Context menu ------------------------------------------------------------------------------
    // The current menu is replaced by a copy of the description, created and shown (both are
    // always called); true only when both succeed.
    bool ShowContextMenu(const ContextMenu& description);
    bool HideContextMenu();
    bool HasContextMenu() const { return m_contextMenu != nullptr; }
    void DeleteContextMenu() { m_contextMenu.reset(); }

private:
    UIElementManager& m_manager;
    UIInputRouter& m_router;
    UIRouterInput& m_input;
    std::vector<UIElement*> m_stack;
    DID m_override = InvalidDID;
    DID m_default = InvalidDID;
    std::int32_t m_defaultHotX = 0, m_defaultHotY = 0;
    DID m_current = InvalidDID;
    std::int32_t m_currentHotX = 0, m_currentHotY = 0;
    std::uint32_t m_cursorLoads = 0;
    std::unique_ptr<UIContextMenuWindow> m_contextMenu;
};

// The path the layout file names are expanded from (the console's base path, whose folder is
// used); empty until set.
void SetUILayoutBasePath(const RefWString& path);
// Rewrites a layout file name in place: a name without drive goes below the base folder's
// "ui/layouts", a name without extension gets ".layout", and "%r" becomes the screen size as
// "width_height"; every "\" becomes "/". False without an element manager.
bool ExpandLayoutFileName(RefWString& path);
