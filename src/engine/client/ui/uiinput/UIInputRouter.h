// UIInputRouter: the bridge between the input manager and the element tree.
//
// It listens to pointer movement, to the UI's actions (group category 4) and to mode changes,
// finds the element under the pointer, and keeps the hovered, captured and focused elements
// and the active window. Pointer presses capture the hovered element until the last held
// action is released, so a drag off an element still ends on it. It is the element manager's
// UIWindowing (the element core calls back into it) and the input manager's UI hook (the
// cursor answer for WM_SETCURSOR and the pointer leaving the window).
//
// Main thread only: the input manager calls its listeners from its per-frame update.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uielement/system/UIServices.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"

class UIElement;
class Surface;
class UIElementManager;
struct UIMessage;

// What the router needs of the input manager (the real one adapts CInputManager; tests fake it).
class UIRouterInput {
public:
    virtual ~UIRouterInput() = default;
    virtual void GetCursor(std::int32_t& x, std::int32_t& y) const = 0;
    virtual bool IsMouseLook() const = 0;
    // 0 without an action table.
    virtual std::uint32_t ToggleType(std::uint32_t action) const = 0;
    virtual bool HasActionTable() const = 0;
    virtual void ClearClickHistory() = 0;
    // Whether the select action (86) is held, and the frame time in seconds.
    virtual bool IsSelectHeld() const = 0;
    virtual double FrameTime() const = 0;
    // The input maps of focused elements, most focused first.
    virtual bool ActivateInputMap(std::uint32_t, const void*, std::int32_t) { return false; }
    virtual bool DeactivateInputMap(std::uint32_t, const void*) { return false; }
    // Loads a cursor image and shows it in place of the system's arrow; false when it cannot load.
    virtual bool ShowCursorImage(DID, std::int32_t, std::int32_t, std::int32_t&, std::int32_t&) { return false; }
};

// What a drop hands to the target and then to the source.
struct UIDropRecord {
    UIElement* proxy = nullptr;
    UIElement* source = nullptr;
    UIElement* target = nullptr;
    bool accepted = false;
    // Set once the target has had its drop message: what follows is the drag source's copy, also
    // when the source is the target itself.
    bool targetDone = false;

    // The drop completes at the element that received this message: the target's own drop
    // message, not the one the drag's source gets when the drag ends (accepted is still false
    // while the target handles its drop).
    bool CompletesAt(const UIElement* receiver) const
    {
        return !targetDone && target != nullptr && target == receiver;
    }

    // The record a drop message (15) carries, or null without one.
    static const UIDropRecord* Of(const UIMessage& message);
    // The element dragged onto the message's element when the drop completes there; null without a
    // record and for the copy the drag's source gets when the drop ended elsewhere.
    static UIElement* DroppedOn(const UIMessage& message);
};

class UIInputRouter final : public UIWindowing, public InputListener, public InputUiHook {
public:
    static constexpr std::uint32_t kUiGroupCategory = 4;
    static constexpr std::uint32_t kWheelUp = 16, kWheelDown = 130, kIgnored = 171;
    static constexpr std::uint32_t kSelectAction = 86;
    static constexpr std::uint32_t kTriggerToggle = 2;
    static constexpr std::uint32_t kMsgFocusChanged = 9;
    static constexpr std::uint32_t kMsgDropTarget = 7, kMsgDragEnded = 6, kMsgNotDraggable = 32, kMsgDragStarted = 48;
    // The pointer must move this far (squared pixels) from the press before a drag starts.
    static constexpr std::int32_t kDragDistanceSquared = 16;
    // An element's own tooltip delay in seconds (float), over "Misc.TooltipDelay".
    static constexpr std::uint32_t kTooltipDelayProperty = 1764;
    // The tooltip's element id (int) and layout (DataID) on its owner, its text element (int),
    // and whether it is told before it goes (bool, message 68).
    static constexpr std::uint32_t kTooltipIdProperty = 371, kTooltipLayoutProperty = 838,
                                   kTooltipTextElementProperty = 1449, kTooltipClosingProperty = 1827;
    static constexpr std::uint32_t kMsgTooltipClosing = 68;
    static constexpr std::uint32_t kTextClass = 16, kTextProperty = 112;
    // Whether a drag proxy takes its element's object mode (bool, true when unset).
    static constexpr std::uint32_t kProxySameModeProperty = 2131;

    UIInputRouter(UIElementManager& manager, UIRouterInput& input);
    ~UIInputRouter() override;

    // --- InputListener ---------------------------------------------------------------------------
    void OnGroupValue(const ActionEvent& event) override;
    void OnCursorMove(std::int32_t x, std::int32_t y) override;
    void OnModeChange(bool active, std::uint32_t mode, std::uint32_t previous) override;

    // --- InputUiHook ------------------------------------------------------------------------------
    // True while the manager shows its own cursor image in place of the system's arrow.
    bool SetCursorForWindow() override;
    void PointerLeftWindow() override;

    // --- Routing ----------------------------------------------------------------------------------
    bool SetHitElement(UIElement* element);
    void ReevaluateHoverAt(std::int32_t x, std::int32_t y);
    void OnPointerDown(std::uint32_t action, float value);
    void OnPointerUp(std::uint32_t action, const void* owner);
    void OnWheel(std::uint32_t action, float value);
    void OnKeyDown(std::uint32_t action, float value);
    void OnKeyUp(std::uint32_t action, const void* owner);
    void SetCapture(UIElement* element);
    void ReleaseCapture(UIElement* element);
    void SetKeyboardFocus(UIElement* element);
    void SetActiveWindow(UIElement* window) { m_activeWindow = window; }
    bool TryStartDrag(UIElement* element, std::int32_t grabX, std::int32_t grabY);
    void Drop();
    void EndDrag();
    bool IsDragging() const { return m_dragging; }
    UIElement* GetDragProxy() const { return m_proxy; }
    UIElement* GetDropTarget() const { return m_dropTarget; }
    // Where a tooltip of that size goes: below and right of the cursor image, on the screen.
    void PlaceTooltip(UIElement* owner, UIElement* tooltip);
    void EndPointerRest();
    bool IsPointerResting() const { return m_resting; }
    void HideTooltip();
    // Builds the tooltip from the layout's top-level description of the id, puts the text into
    // its text element and places it; the tooltip element, or null when nothing was built.
    UIElement* ShowTooltipFromLayout(const StringInfo& text, UIElement* owner, UIElementID id, DID layout,
                                     UIElementID textId);
    UIElement* GetTooltip() const { return m_tooltip; }
    UIElement* GetTooltipOwner() const { return m_tooltipOwner; }
    // The size of the cursor image (the tooltip keeps clear of it).
    void SetCursorSize(std::int32_t width, std::int32_t height)
    {
        m_cursorWidth = width;
        m_cursorHeight = height;
    }
    // The cursor image the manager shows (0 = none: the system cursor).
    void SetCursorImage(std::uint32_t image) { m_cursorImage = image; }

    UIElement* GetHitElement() const { return m_hit; }
    UIElement* GetHoveredElement() const { return m_hovered; }
    UIElement* GetCaptureElement() const { return m_capture; }
    UIElement* GetFocusElement() const { return m_focus; }
    UIElement* GetActiveWindow() const { return m_activeWindow; }
    bool IsPointerOutside() const { return m_pointerOutside; }
    const std::vector<std::uint32_t>& GetPressedActions() const { return m_pressed; }

    // --- UIWindowing --------------------------------------------------------------------------------
    void ForgetElement(UIElement& element) override;
    bool HoldsCapture(const UIElement& element) const override { return m_capture == &element; }
    void ReleaseFocus(UIElement& element) override;
    void ReevaluateHover() override;
    void ClearHover() override { SetHitElement(nullptr); }
    void OnManagerShutdown() override;
    void TooltipStep() override;
    // The element's own tooltip: its text, its tooltip id and its tooltip layout (else its own).
    void ShowTooltip(UIElement& element) override;
    bool ShowContextMenu(const ContextMenu& description) override { return m_windows.ShowContextMenu(description); }
    bool HideContextMenu() override { return m_windows.HideContextMenu(); }
    bool HasContextMenu() const override { return m_windows.HasContextMenu(); }
    void HideTooltipOf(const UIElement& element) override
    {
        if (&element == m_tooltipOwner) HideTooltip();
    }
    // The open tooltip shows its owner's text as it was when built: a new text builds it again
    // (a text that no longer resolves leaves none).
    void OnTooltipTextChanged(UIElement& element) override
    {
        if (m_tooltip == nullptr || &element != m_tooltipOwner) return;
        HideTooltip();
        ShowTooltip(element);
    }
    bool TooltipsEnabled() const override;
    void OnShownOnScreenChanged(UIElement& element, bool shown) override
    {
        m_windows.OnShownOnScreenChanged(element, shown);
    }
    void BeginMove(UIElement& element, std::int32_t x, std::int32_t y) override { m_windows.BeginMove(element, x, y); }
    void ContinueMove(UIElement& element, std::int32_t x, std::int32_t y) override { m_windows.MoveTo(element, x, y); }
    void EndMove(UIElement& element) override { m_windows.EndMove(element); }
    void BeginResize(UIElement& element, std::uint32_t mode, std::int32_t x, std::int32_t y) override
    {
        m_windows.BeginResize(element, mode, x, y);
    }
    void ContinueResize(UIElement& element, std::int32_t x, std::int32_t y) override
    {
        m_windows.ResizeTo(element, x, y);
    }
    void EndResize(UIElement& element) override { m_windows.EndResize(element); }
    void RefreshCursor() override { m_windows.UpdateCursor(); }
    void SetUIVisible(bool visible) override;
    bool SavePlacements(UISaveLocations& store) const override { return m_windows.SavePlacements(store); }
    bool LoadPlacements(const UISaveLocations& store) override { return m_windows.LoadPlacements(store); }
    bool RestorePlacementOf(UIElement* element, const UISaveLocations& store) override
    {
        return m_windows.RestorePlacementOf(element, store);
    }

    UIWindowStack& Windows() { return m_windows; }

private:
    void ClearOutsideIfInRoot(std::int32_t x, std::int32_t y);
    void CursorOrZero(std::int32_t& x, std::int32_t& y) const;
    bool IsPointerAction(std::uint32_t action) const;
    void UpdateDropTarget(UIElement* element);

    UIElementManager& m_manager;
    UIRouterInput& m_input;
    UIElement* m_hit = nullptr;
    UIElement* m_hovered = nullptr;
    UIElement* m_capture = nullptr;
    std::int32_t m_captureCount = 0;
    std::vector<std::uint32_t> m_pressed;
    UIElement* m_focus = nullptr;
    UIElement* m_activeWindow = nullptr;
    std::int32_t m_pressX = 0, m_pressY = 0;
    bool m_pointerOutside = false;
    std::uint32_t m_cursorImage = 0;
    std::int32_t m_cursorWidth = 0, m_cursorHeight = 0;
    UIElement* m_pressedElement = nullptr;
    UIElement* m_proxy = nullptr;
    UIElement* m_dragSource = nullptr;
    UIElement* m_dropTarget = nullptr;
    std::int32_t m_grabX = 0, m_grabY = 0;
    bool m_dragging = false;
    bool m_resting = false;
    double m_hoverTime = 0.0;
    UIElement* m_tooltip = nullptr;
    UIElement* m_tooltipOwner = nullptr;
    UIWindowStack m_windows;
};

// The shell's system cursor as the UI sets it: a picture of at most 32 x 32 pixels with its hot
// spot. The UI hands it its cursor pictures while the pointer on screen is the system's.
class UISystemCursor {
public:
    virtual ~UISystemCursor() = default;
    virtual bool IsInUse() const = 0;
    // False when the picture is larger or the shell refuses it.
    virtual bool SetImage(Surface& image, std::int32_t hotX, std::int32_t hotY) = 0;
};

// The router joined to the real input manager: registered as its listener and UI hook and as
// the element manager's windowing while it lives.
class UIInputConnection final : public UIRouterInput {
public:
    UIInputConnection(UIElementManager& manager, CInputManager& input);
    ~UIInputConnection() override;
    UIInputConnection(const UIInputConnection&) = delete;
    UIInputConnection& operator=(const UIInputConnection&) = delete;

    UIInputRouter& Router() { return m_router; }

    void GetCursor(std::int32_t& x, std::int32_t& y) const override;
    bool IsMouseLook() const override { return m_input.IsMouseLookMode(); }
    std::uint32_t ToggleType(std::uint32_t action) const override { return m_input.ToggleType(action); }
    bool HasActionTable() const override { return m_input.GetActionTable() != nullptr; }
    void ClearClickHistory() override { m_input.ClearClickHistory(); }
    bool IsSelectHeld() const override;
    double FrameTime() const override;
    bool ActivateInputMap(std::uint32_t map, const void* owner, std::int32_t priority) override
    {
        return m_input.ActivateInputMap(map, owner, priority);
    }
    bool DeactivateInputMap(std::uint32_t map, const void* owner) override
    {
        return m_input.DeactivateInputMap(map, owner);
    }
    bool ShowCursorImage(DID image, std::int32_t hotX, std::int32_t hotY, std::int32_t& width,
                         std::int32_t& height) override;
    // Where the cursor pictures go (null: nowhere, only their size is taken).
    void SetSystemCursor(UISystemCursor* cursor) { m_systemCursor = cursor; }

private:
    UIElementManager& m_manager;
    CInputManager& m_input;
    UIInputRouter m_router;
    UISystemCursor* m_systemCursor = nullptr;
};
