// LuaControl: the native peer of every script control (class Control and the classes derived
// from it). The peer is no UI element: it is a LuaObject tied to its script object by a weak
// self-reference and, through its observer part, a UIElementObserver. It makes exactly one
// element of the UI framework (a plain panel, class 14, 50 × 50, detached until the control is
// put into a parent on screen), owns it while it keeps it and hands it to the element manager
// for deferred destruction. Messages to that element and the manager's update requests (kind 7
// per frame, kinds 6 and 4 with a key action) become the control's script events.
//
// Ownership: the script object's block holds one reference; a parent's ControlList holds one
// more per child and pins the child's script object, so a listed child keeps its handlers while
// no script variable names it. The peer holds its ControlList (pinned) and its background
// Graphic. Parenting never makes a cycle: a control refuses itself and its descendants as
// parent ("Cannot parent a control to itself.", "Cannot parent a control to one of its
// descendants.").
//
// A control without element (no element manager, or its element given up) answers 0, false or
// (0, 0) and ignores the setters that need the element. Errors are raised into the control's
// script state only while its script object exists. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "core/math/IntPair.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class ElementDesc;
class LuaColor;
class LuaControlList;
class LuaGraphic;
class ScriptState;
class UIElement;
class UIElementManager;

// The drop-acceptance callback of a control element (see SetControlDropFilter below).
using ControlDropFilter = bool (*)(const void* dragged, const UIElement& candidate);

class LuaControl : public LuaObject, public UIElementObserver {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kControl;
    // The identifier of the first element made for a script control in a process.
    static constexpr std::uint32_t kFirstElementId = 0xF0000000u;
    static constexpr std::int32_t kDefaultBlendMode = 2;

    LuaControl(const LuaRef& scriptObject, const LuaValueArray& args, bool topLevel);
    ~LuaControl() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    // --- Element life -----------------------------------------------------------------------
    virtual void DescribeElement(ElementDesc& desc);
    // A new element of the control (detached); null when none is made. The default is a panel
    // of the described class; controls that show a game element make theirs from its layout.
    virtual UIElement* MakeOwnElement(UIElementManager& manager);
    // The drop-acceptance callback a new element of the control gets: the process-wide one by
    // default; the game's controls have their own test.
    virtual ControlDropFilter ElementDropFilter() const;
    virtual void CreateElement();
    virtual void DestroyElement();
    // Replaces the element by a new one with the same visibility, place, z-order, size,
    // background, blend mode, back colour and mouse visibility; the control stays without
    // element once its script object is gone.
    virtual void RecreateElement();
    virtual void InitializeElement();
    virtual void ReleaseElement() { DestroyElement(); }
    // Moves the element under the parent's element (none: detached) and records the parent.
    virtual void SetParentControl(LuaControl* parent);
    virtual UIElement* GetFocusElement() const { return GetElement(); }
    virtual bool IsOwnElement(const UIElement* element) const;

    // --- Events -------------------------------------------------------------------------------
    virtual void OnUpdate();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseUp(std::int32_t button, std::int32_t x, std::int32_t y);
    virtual void OnMouseDown(std::int32_t button, std::int32_t x, std::int32_t y);
    virtual void OnMouseClick(std::int32_t button, std::int32_t x, std::int32_t y);
    virtual void OnMouseDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y);
    virtual void OnMouseHover(std::int32_t x, std::int32_t y);
    virtual void OnMouseMove(std::int32_t x, std::int32_t y);
    virtual void OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t direction);
    virtual void OnKeyDown(std::uint32_t action);
    virtual void OnKeyUp(std::uint32_t action);
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    virtual void OnVisibleChanged();
    virtual void OnEnabledChanged();
    virtual void OnPositionChanged();
    virtual void OnSizeChanged();
    virtual void LayoutParts() {}
    virtual void OnDragStart(LuaObject* info);
    virtual void OnDragEnter();
    virtual void OnDragLeave();
    virtual void OnDragDrop(LuaObject* info);
    virtual void OnChildAttached(LuaControl*) {}
    virtual void OnChildDetached(LuaControl*) {}
    virtual bool AcceptsDrop(const void*) { return true; }

    // --- Observer part ------------------------------------------------------------------------
    // Always 0: a message is never reported as handled.
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // The element while it lives (an element the manager destroyed on its own counts as none).
    UIElement* GetElement() const;
    LuaControl* GetParentControl() const { return m_parent; }
    LuaControlList* GetControlList() const { return m_controls; }
    std::uint32_t GetElementId() const { return m_elementId; }
    bool IsTopLevel() const { return m_topLevel; }
    // Whether control is this control's parent, grandparent or further up.
    bool HasAncestor(const LuaControl* control) const;
    // Raises the refusal of a parent that would make a cycle (the control itself or one of its
    // descendants) while the script object exists; false when the parent is acceptable.
    bool RefuseParent(const LuaControl* parent) const;

    // --- Script methods of Control --------------------------------------------------------------
    bool IsDisplayed() const;
    bool IsVisible() const;
    void SetVisible(bool visible);
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    LuaControl* GetParent() const { return m_parent; }
    void SetParent(LuaControl* parent);
    LuaControlList* GetControls() const { return m_controls; }
    std::int32_t GetZOrder() const;
    void SetZOrder(std::int32_t z);
    std::int32_t GetLeft() const;
    void SetLeft(std::int32_t x);
    std::int32_t GetTop() const;
    void SetTop(std::int32_t y);
    IntPair GetPosition() const;
    void SetPosition(std::int32_t x, std::int32_t y);
    std::int32_t GetWidth() const;
    void SetWidth(std::int32_t width);
    std::int32_t GetHeight() const;
    void SetHeight(std::int32_t height);
    IntPair GetSize() const;
    void SetSize(std::int32_t width, std::int32_t height);
    LuaGraphic* GetBackground() const { return m_background; }
    void SetBackground(LuaValue value);
    std::int32_t GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(std::int32_t mode);
    // A new Color object of the control's state each call (nil while Color is not registered).
    LuaRef GetBackColor() const;
    void SetBackColor(LuaColor* color);
    std::int32_t GetBackColorBlendMode() const { return m_backColorBlendMode; }
    void SetBackColorBlendMode(std::int32_t mode);
    std::int32_t GetStretchMode() const;
    void SetStretchMode(std::int32_t mode);
    float GetOpacity() const;
    void SetOpacity(float opacity);
    bool GetWantsKeyEvents() const { return m_wantsKeyEvents; }
    void SetWantsKeyEvents(bool wants);
    bool GetWantsUpdates() const { return m_wantsUpdates; }
    void SetWantsUpdates(bool wants);
    bool GetAllowDrop() const;
    void SetAllowDrop(bool allow);
    bool IsMouseVisible() const;
    void SetMouseVisible(bool visible);
    bool HasFocus() const;
    void Focus();
    IntPair PointToScreen(std::int32_t x, std::int32_t y) const;
    IntPair PointToClient(std::int32_t x, std::int32_t y) const;
    IntPair GetMousePosition() const;
    static bool IsAltKeyDown();
    static bool IsControlKeyDown();
    static bool IsShiftKeyDown();

    bool HasBackColor() const { return m_hasBackColor; }
    const Color& GetBackColorValue() const { return m_backColor; }

private:
    // Raises text into the control's state while its script object exists; false otherwise (the
    // caller then gives up quietly).
    bool RaiseWhileAlive(const char* format, std::int32_t value) const;
    void FireMouseButtonEvent(std::uint32_t event, std::int32_t button, std::int32_t x, std::int32_t y);
    void FirePointEvent(std::uint32_t event, std::int32_t x, std::int32_t y);
    void FireKeyEvent(std::uint32_t event, std::uint32_t action);
    void FireEmpty(std::uint32_t event);
    // The event with a new argument table that fill fills, as the object's event work.
    template <class Fill> void FireWith(std::uint32_t event, Fill&& fill);
    void ApplyBackColor(UIElement* element, const Color& colour, std::int32_t mode) const;
    void SetUpdateRegistration(std::uint32_t kind, bool on);

    bool m_topLevel;
    bool m_enabled = true;
    std::uint32_t m_elementId = 0;
    UIElement* m_element = nullptr;
    LuaControl* m_parent = nullptr;
    LuaControlList* m_controls = nullptr;
    LuaGraphic* m_background = nullptr;
    std::int32_t m_blendMode = kDefaultBlendMode;
    std::int32_t m_backColorBlendMode = kDefaultBlendMode;
    Color m_backColor;
    bool m_hasBackColor = false;
    bool m_wantsKeyEvents = false;
    bool m_wantsUpdates = false;
};

// The element's control, or null.
LuaControl* FindControlForElement(const UIElement* element);
// The framework blend value of a script BlendMode (0 to 8).
std::uint32_t BlendModeToEngine(std::int32_t mode);
// The script's MouseButton value of an input action code.
std::int32_t MapMouseButton(std::uintptr_t action);

// The drop-acceptance callback every new control element receives (an element keeps the one
// current when it was made). The default refuses a drop without dragged object and otherwise
// asks the candidate's control (an element of no control accepts).
ControlDropFilter SetControlDropFilter(ControlDropFilter filter);
bool DefaultControlDropFilter(const void* dragged, const UIElement& candidate);

// The drag information a control hands its DragStart and DragDrop events: by default a
// DragDropInfo (LuaDragDropInfo.h). Without hooks the events carry none and a drop's record is
// left as it was.
struct DragDropInfoHooks {
    // A new info object with a script object in the state, holding no reference for the
    // caller; null when none can be made.
    LuaObject* (*make)(ScriptState* state, void* record) = nullptr;
    // Copies the info's success flag into the drop's record.
    void (*finishDrop)(LuaObject* info, void* record) = nullptr;
};
DragDropInfoHooks SetDragDropInfoHooks(const DragDropInfoHooks& hooks);

// The construction traits of Control: a plain control with its element made at once.
// A reference to a control (or none) for the length of one operation, given back however the
// operation ends (a script error unwinds through it).
class HeldControl {
public:
    explicit HeldControl(LuaControl* control) : m_control(control)
    {
        if (m_control != nullptr) m_control->AddRef();
    }
    ~HeldControl()
    {
        if (m_control != nullptr) m_control->Release();
    }
    HeldControl(const HeldControl&) = delete;
    HeldControl& operator=(const HeldControl&) = delete;

private:
    LuaControl* m_control;
};

struct ControlClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kControl;
    using Native = LuaControl;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};

// Tests: the identifier the next script control element takes.
std::uint32_t PeekNextScriptElementId();
