// UIElement: the base of every element of the user interface.
//
// An element is built by the UIElementManager from one resolved ElementDesc of a LayoutDesc
// (it keeps a private copy and one reference on the layout), sits in a tree under the
// manager's root, and holds its rectangle relative to its parent, a draw order among its
// siblings, typed properties in three layers (own run-time values over the current state's
// over the description's), a visual state with its script of state actions, two flag words,
// images, an optional UI surface of its own and a set of observers.
//
// Children are kept front to back in one intrusive list ordered by draw order (highest
// first, so the tail is drawn last and hit first) and tie key. Messages go to the element,
// its observers and up the parent chain; each observer sees one message once. Elements are
// never deleted while messages are delivered: DestroyLater hands them to the manager.
//
// Every element is also the UIElementView its render object reads and the
// UIRenderObjectOwner told when that object's rectangle changes. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/render/ui/object/UIRenderObject.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;
class UIImage;
class UISurface;
class UIDrawContext;
class StateAction;
struct Color;

// Runs the actions of the element's current state, resuming unfinished ones each frame.
class UIStateActionRunner final : public UIElementObserver {
public:
    explicit UIStateActionRunner(UIElement& owner) : m_owner(owner) {}
    ~UIStateActionRunner() override;

    // Takes copies of the actions and runs them from the first.
    void SetActions(const std::vector<StateAction*>& actions);
    // Takes ownership of the actions (no copies) and runs them from the first.
    void SetOwnedActions(std::vector<StateAction*> actions);
    // Takes over the other runner's actions (copies, with their progress).
    void TakeActionsFrom(const UIStateActionRunner& other);
    void Run();
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void SetIndex(std::int32_t index) { m_index = index; }
    std::int32_t GetIndex() const { return m_index; }
    std::size_t Count() const { return m_actions.size(); }
    bool IsWaiting() const { return m_requested; }

private:
    void Clear();
    void Request(bool on);

    UIElement& m_owner;
    std::vector<StateAction*> m_actions;
    std::int32_t m_index = 0;
    bool m_requested = false;
    bool m_running = false;
};

// One layer of a layered main image: the picture and the layout's draw mode that adds it.
// Where an element's tooltip is placed from: a point in the reference element's own coordinates.
// The pointer's point over the hovered element unless the element moves it.
struct UITooltipAnchor {
    const UIElement* reference = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct UILayeredImageLayer {
    DID image = InvalidDID;
    std::uint32_t layoutDrawMode = 4;
};

// Allows an element to accept a dragged object.
using UIDropPredicate = bool (*)(const void* object, const UIElement& element);

class UIElement : public UIElementObserver, public UIElementView, public UIRenderObjectOwner {
public:
    // First flag word.
    enum Flags1 : std::uint32_t {
        kF1Placeholder = 1u << 0,
        kF1Draggable = 1u << 1,
        kF1ActivatedOnce = 1u << 2,
        kF1ActivateOnShow = 1u << 3,
        kF1Movable = 1u << 4,
        kF1Resizable = 1u << 5,
        kF1SaveVisibility = 1u << 6,
        kF1Interactive = 1u << 7,
        kF1SizeMessages = 1u << 9,
        kF1MoveMessages = 1u << 10,
        kF1AnnounceInit = 1u << 12,
        kF1AlwaysPointerMoves = 1u << 13,
        kF1SurfaceMode = 1u << 14,
        kF1Temporary = 1u << 15,
        kF1SurfaceMade = 1u << 16,
        kF1Initialized = 1u << 17,
        kF1Moving = 1u << 18,
        kF1Resizing = 1u << 19,
        kF1ActiveWindow = 1u << 20,
        kF1TopLevel = 1u << 21,
        kF1MouseEnabledOnly = 1u << 22,
        kF1WantsFocus = 1u << 23,
        kF1ClickAlt = 1u << 24,
        kF1RestMessages = 1u << 25,
        kF1NoHitTest = 1u << 26,
        kF1KeepSurfaceHidden = 1u << 27,
        kF1Fading = 1u << 28,
        kF1PixelHitTest = 1u << 29,
    };
    // Second flag word.
    enum Flags2 : std::uint32_t {
        kF2Hovered = 1u << 0,
        kF2Visible = 1u << 1,
        kF2MouseEnabled = 1u << 3,
        kF2SurfaceFlag = 1u << 4,
        kF2PointerInside = 1u << 5,
        kF2Tooltip = 1u << 6,
        kF2AlwaysHit = 1u << 7,
        kF2ChildrenFirst = 1u << 8,
    };

    UIElement(LayoutDesc* layout, const ElementDesc& desc);
    ~UIElement() override;

    // --- Virtual operations, in base order ------------------------------------------------
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    virtual UIElement* IsA(std::uint32_t classNumber);
    virtual std::uint32_t GetClassNumber() const { return 0; }
    virtual void SetState(StateID state);
    virtual void SetVisible(bool visible);
    // The visibility the element's hidden property (0x381) asks for, as it is applied; a class
    // may add conditions of its own to it.
    virtual void SetVisibleFromState(bool hidden) { SetVisible(!hidden); }
    virtual UIElement* GetParent() const { return m_parent; }
    virtual void SetParent(UIElement* parent);
    virtual UIElement* FindAncestorByID(UIElementID id) const;
    virtual bool OnPointerMove(std::int32_t x, std::int32_t y);
    virtual bool OnPointerRest(std::int32_t x, std::int32_t y);
    virtual bool OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action);
    virtual bool OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action);
    virtual bool OnPointerAction(std::int32_t x, std::int32_t y, std::uint32_t action);
    virtual bool OnKeyAction(std::uint32_t action);
    virtual bool OnAnalogAction(std::uint32_t action, float value);
    virtual bool SetPointerInside(bool inside);
    virtual bool SetHovered(bool hovered);
    virtual bool SendMessage(UIMessage& message);
    virtual int CompareDrawOrder(const UIElement& other) const;
    virtual void Initialize();
    virtual void UpdateChildren();
    virtual bool DescribeProperties(PropertyCollection& out);
    virtual void ApplyProperty(const PropertyValue& value);
    virtual const PropertyValue* FindPropertyValue(PropertyID id) const;
    virtual bool GetProperty(PropertyID id, PropertyValue& out) const;
    virtual bool SetProperty(const PropertyValue& value);
    virtual bool OnDrop(const void* dragRecord);
    virtual int ElementQueryA(std::uint32_t) { return 0; }
    virtual bool OnDragOver(const void* dragRecord, bool active);
    virtual int ElementQueryB(std::uint32_t, std::uint32_t) { return 0; }
    virtual void ElementNotifyA(void*) {}
    virtual bool Recreate(UIElement*& element);
    virtual UIElement* FindDropTarget(const void* object);
    virtual bool IsDropTarget() const;
    virtual void CopyStateFrom(UIElement& old);
    virtual void SetSize(std::int32_t width, std::int32_t height);
    virtual void SetPosition(std::int32_t x, std::int32_t y);
    virtual void SetText(const StringInfo& text);
    virtual bool UpdateLayout();
    virtual void OnChildResized(UIElement&) {}
    virtual void SetShownOnScreen(bool shown);
    virtual bool HasCursor() const { return m_cursor.IsValid(); }
    virtual bool WasActivated() const { return (m_flags1 & kF1ActivatedOnce) != 0; }
    virtual void SetMouseEnabled(bool enabled);
    virtual void SetSurfaceLayer(std::uint32_t layer);
    virtual void SyncSurfacePosition();
    virtual bool SetUISurface(UISurface* surface);
    virtual bool MakeUIObject(UISurface*& out);
    virtual bool CanYieldFocus() const;
    virtual void ElementNotifyB(std::uint32_t, std::uint32_t) {}
    virtual bool ComputeMouseEnabled() const;
    // Whether the element has a tooltip to show; it keeps the element a hit target.
    virtual bool HasTooltip() const;
    virtual void GetTooltipAnchor(UITooltipAnchor&) const {}
    virtual int DefaultHandleMessage(UIMessage& message, int resultSoFar);
    virtual bool HandleUnclaimedMessage(UIMessage& message);
    virtual void OnShownOnScreenChanged(bool shown);
    virtual bool OnToggleAction(std::int32_t x, std::int32_t y, std::uint32_t action);
    virtual int ElementQueryC() { return 0; }
    virtual void SetMouseEnabledRecursive(bool enabled);
    virtual void SetAlwaysHitTarget(bool on);
    virtual void SetSurfaceFlag(bool on);
    virtual bool ElementQueryD() const { return false; }
    virtual IntRect GetRect() const;
    virtual void Draw(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
                      UIDrawContext* context);
    virtual void RedrawDirtyAreas(const IntRect& origin, const IntRect& bounds, const std::vector<IntRect>& dirty,
                                  UIDrawContext* context);
    virtual void ResortChild(UIElement* child);
    virtual void OnPointerRestEnd() {}
    virtual void AddChild(UIElement* child);
    virtual void RemoveChild(UIElement* child);
    virtual void BeginDraw() {}
    virtual void PaintSurfaceArea(const IntRect& area, UIDrawContext* context);
    virtual void DrawBackground(const IntRect&, UIDrawContext*) {}
    virtual void DrawContent(const IntRect& origin, const IntRect& bounds, const std::vector<IntRect>& pieces,
                             UIDrawContext* context);
    virtual void DrawForeground(const IntRect&, UIDrawContext*) {}
    virtual void DrawChildren(const IntRect& origin, const IntRect& clip, const std::vector<IntRect>& dirty,
                              UIDrawContext* context);
    virtual void EndDraw() {}
    // A container that places its children only when drawn places the ones still waiting now:
    // the hit test asks before it looks at them, so a press between a change and the next frame
    // lands on the child that frame will show at that point.
    virtual void PlacePendingChildren() {}
    // A value the element shows for its owner (an overlay's state, a time left). The plain element
    // only keeps it; elements that draw a value take it over. Clearing keeps the given value with
    // no value shown.
    virtual void SetDisplayValue(std::int32_t value);
    virtual void ClearDisplayValue(std::int32_t value);
    bool HasDisplayValue() const { return m_hasDisplayValue; }
    std::int32_t GetDisplayValue() const { return m_displayValue; }

    // --- Messages (Part of the element's input side) ---------------------------------------
    bool SendMessage(std::uint32_t type, std::uintptr_t param1, std::uintptr_t param2);
    bool ContainsPoint(std::int32_t x, std::int32_t y) const;
    bool HitTest(std::int32_t x, std::int32_t y, UIElement*& out);
    void ScreenToLocal(std::int32_t x, std::int32_t y, std::int32_t& lx, std::int32_t& ly) const;
    bool RouteInput(std::int32_t x, std::int32_t y, std::uint32_t action);
    bool ReleaseInputIfPressed(std::int32_t x, std::int32_t y, std::uint32_t action);
    void GetPressedInputs(std::vector<std::uint32_t>& out) const;
    void OnDragHover(bool entering, const void* draggedObject, bool dragInProgress);
    void SetDropPredicate(UIDropPredicate predicate) { m_dropPredicate = predicate; }
    // Whether a dragged object would be taken here (the drop predicate's answer).
    bool AcceptsDraggedObject(const void* object) const { return m_dropPredicate(object, *this); }

    // --- Observers and update requests ----------------------------------------------------
    void AddObserver(UIElementObserver* observer);
    void RemoveObserver(UIElementObserver* observer);
    const std::vector<UIElementObserver*>& GetObservers() const { return m_observers; }
    void AddUpdateRequest(std::uint32_t kind);
    void RemoveUpdateRequest(std::uint32_t kind);

    // --- Tree --------------------------------------------------------------------------------
    UIElement* FindChild(UIElementID id) const;
    UIElement* FindDescendant(UIElementID id) const;
    UIElement* FindRelative(UIElementID id) const;
    UIElement* GetFirstChild() const { return m_head; }
    UIElement* GetLastChild() const { return m_tail; }
    UIElement* GetNextSibling() const { return m_next; }
    UIElement* GetPreviousSibling() const { return m_previous; }
    std::uint32_t GetChildCount() const { return m_childCount; }
    bool HasChild(const UIElement* child) const { return child != nullptr && child->m_container == this; }
    void SetDrawOrder(std::int32_t order);
    std::int32_t GetDrawOrder() const { return m_drawOrder; }
    void ResortInParent();
    void MatchFrontDrawOrder(UIElement* child);
    bool IsDescendantOf(const UIElement* element) const;
    void DestroyChildren();
    UIElement* FindTopLevelAncestor();
    void DestroyLater();

    // --- Properties ----------------------------------------------------------------------------
    bool SetPropertyRecursive(const PropertyValue& value);
    bool SetEnumProperty(PropertyID id, std::uint32_t value);
    bool SetIntProperty(PropertyID id, std::int32_t value);
    bool SetFloatProperty(PropertyID id, float value);
    bool SetBoolProperty(PropertyID id, bool value);
    bool SetDataIDProperty(PropertyID id, const DataID& value);
    bool SetBitfieldProperty(PropertyID id, std::uint32_t value);
    bool SetInstanceIDProperty(PropertyID id, std::uint64_t value);
    bool SetBitfield64Property(PropertyID id, std::uint64_t value);
    bool SetVector4Property(PropertyID id, const Color& value);
    bool SetStringInfoProperty(PropertyID id, const StringInfo& value);
    bool GetEnumProperty(PropertyID id, std::uint32_t& out) const;
    bool GetIntProperty(PropertyID id, std::int32_t& out) const;
    bool GetFloatProperty(PropertyID id, float& out) const;
    bool GetBoolProperty(PropertyID id, bool& out) const;
    bool GetDataIDProperty(PropertyID id, DataID& out) const;
    bool GetBitfieldProperty(PropertyID id, std::uint32_t& out) const;
    bool GetBitfield64Property(PropertyID id, std::uint64_t& out) const;
    bool GetVector4Property(PropertyID id, Color& out) const;
    bool GetInstanceIDProperty(PropertyID id, std::uint64_t& out) const;
    bool GetStringInfoProperty(PropertyID id, StringInfo& out) const;
    bool GetStringProperty(PropertyID id, RefString& out) const;
    // A bool held by the layers; false when none is held or it is of another type.
    bool IsPropertyTrue(PropertyID id) const;
    StringInfo GetTooltipText() const;
    DataID GetSurfaceResourceID() const;
    const PropertyCollection& GetOwnProperties() const { return m_ownProperties; }

    // --- Geometry, surfaces, drawing -----------------------------------------------------------
    void SetSizeRaw(std::int32_t width, std::int32_t height);
    void SetCenter(std::int32_t x, std::int32_t y);
    void RecomputeScaledRect();
    bool UpdateSurfaceScale();
    void GetDescPlacement(IntRect& rect, std::int32_t& drawOrder) const;
    void GetPlacement(IntRect& rect, std::int32_t& drawOrder) const;
    IntRect GetClipRect() const;
    IntRect GetVisibleScreenRect() const;
    std::int32_t GetScreenX() const;
    std::int32_t GetScreenY() const;
    std::int32_t GetScreenRight() const
    {
        return SaturateToInt32(std::int64_t{GetScreenX()} + m_scaled.right - m_scaled.left);
    }
    std::int32_t GetScreenBottom() const
    {
        return SaturateToInt32(std::int64_t{GetScreenY()} + m_scaled.bottom - m_scaled.top);
    }
    std::int32_t GetSurfaceOffsetX() const;
    std::int32_t GetSurfaceOffsetY() const;
    std::int32_t GetWidth() const { return SaturateToInt32(std::int64_t{m_layout.right} - m_layout.left + 1); }
    std::int32_t GetHeight() const { return SaturateToInt32(std::int64_t{m_layout.bottom} - m_layout.top + 1); }
    const IntRect& GetLayoutRect() const { return m_layout; }
    const IntRect& GetScaledRect() const { return m_scaled; }
    void SetSurfaceMode(bool on);
    // The object mode of the nearest element (from this one up) with the surface mode on;
    // out keeps the caller's value when there is none.
    void GetObjectMode(std::uint32_t& mode) const;
    std::array<float, 3> GetUIScale() const;
    // The surface that draws this element: its own, else the nearest ancestor's.
    UISurface* GetDrawingSurface() const;
    UISurface* GetUISurface() const { return m_surface; }
    bool InvalidateRect(const IntRect& rect);
    void Invalidate() { InvalidateRect(GetRect()); }
    void InvalidateRelative(const IntRect& rect);
    void Refresh(std::uint32_t flags);
    void ApplySurfaceOpacity();

    // --- Visibility and images ------------------------------------------------------------------
    bool IsVisible() const override { return (m_flags2 & kF2Visible) != 0; }
    bool IsVisibleOnScreen() const;
    enum : std::int32_t { kFadeNone = -1, kFadeShow = 0, kFadeHide = 1 };
    bool StartShowHideFade(std::int32_t direction);
    int StopShowHideFade();
    // One frame of a running fade: 1 while it goes on.
    int TickShowHideFade();
    bool IsFadingOut() const { return (m_flags1 & kF1Fading) != 0 && m_effectDirection == kFadeHide; }
    std::int32_t GetFadeDirection() const { return m_effectDirection; }

    // The layout's draw mode that means "no image".
    static constexpr std::uint32_t kNoImageDrawMode = 8;
    // The main image of the art (through the active skins), drawn with the current mode.
    void SetImage(DID image);
    // The same with the image drawer's own mode.
    void SetImage(DID image, std::uint32_t drawerMode);
    // The forms that take a layout's draw mode (converted; 8 leaves no image).
    void SetImageWithMode(DID image, std::uint32_t layoutMode);
    void SetImageFromPath(const RefString& path, std::uint32_t layoutMode);
    void SetImageFromFile(const RefString& path, std::uint32_t drawerMode);
    void SetMainImageObject(UIImage* image);
    void SetImageDrawMode(std::uint32_t drawerMode);
    bool GetImageSize(std::uint32_t& width, std::uint32_t& height) const;
    void SetOverlayImage(DID image, std::uint32_t colour, std::uint32_t layoutMode);
    void ClearOverlayImage();
    // A solid colour filled under the element's content; the blend mode is kept as the caller
    // gives it (the fill itself is opaque to what lies under the element).
    void SetBackgroundColor(const Color& colour, std::uint32_t blendMode);
    void ClearBackgroundColor();
    bool GetBackgroundColor(Color& out, std::uint32_t& blendMode) const;
    void SetHitMask(DID image);
    void ClearImage();
    // One set-image action in place of the runner's list, so the image shows at once.
    void SetImageSource(DID image, std::uint32_t layoutMode);
    void SetMovieSource(DID movie, bool fit, bool loop, const RefString& path);
    void SetStateImage(DID image, std::uint32_t layoutMode, StateID state);
    // A value in the description of one of the element's states, seen while the element is in
    // that state; false when the element has no such state.
    bool SetStateProperty(StateID state, const PropertyValue& value);
    // Deletes every state action (nothing is sent for the empty list).
    void ClearStateActions();
    // One main image built from several layers (each with its own layout draw mode), drawn with
    // the layout mode; the state actions go, so no pending action replaces it. A first layer that
    // cannot be loaded changes nothing.
    void SetLayeredImage(const std::vector<UILayeredImageLayer>& layers, std::uint32_t layoutMode = 4);
    UIImage* GetMainImage() const { return m_mainImage.get(); }
    UIImage* GetOverlayImage() const { return m_overlayImage.get(); }
    UIImage* GetHitMask() const { return m_hitMask.get(); }
    std::uint32_t GetImageDrawMode() const { return m_imageDrawMode; }
    float GetImageOpacity() const { return m_imageOpacity; }

    // --- Cursor, text, state ----------------------------------------------------------------------
    void SetCursor(const DataID& cursor, std::int32_t hotX, std::int32_t hotY);
    void ClearCursor();
    const DataID& GetCursor() const { return m_cursor; }
    const StringInfo& GetText() const { return m_text; }
    void ClearText() { SetText(StringInfo()); }
    StateID GetState() const { return m_state; }
    const ElementDesc& GetDesc() const { return m_desc; }
    // The description of the layout state the element is in; null outside a state.
    const StateDesc* GetCurrentStateDesc() const { return m_stateDesc; }
    LayoutDesc* GetLayout() const { return m_layoutObject; }
    UIElementID GetElementID() const { return m_desc.elementId; }
    // Gives the element another id (a part a parent finds by its role id, such as a scroll
    // bar's thumb); the manager's registry follows.
    void SetElementID(UIElementID id);
    UIStateActionRunner& GetActionRunner() { return m_runner; }
    std::uint32_t GetFlags1() const { return m_flags1; }
    std::uint32_t GetFlags2() const { return m_flags2; }
    void SetFlags1(std::uint32_t bits, bool on) { m_flags1 = on ? (m_flags1 | bits) : (m_flags1 & ~bits); }
    void SetFlags2(std::uint32_t bits, bool on) { m_flags2 = on ? (m_flags2 | bits) : (m_flags2 & ~bits); }
    bool IsInitialized() const { return (m_flags1 & kF1Initialized) != 0; }
    // True from the start of the element's own teardown: the children it destroys then, which
    // still reach it through their parent links, can tell that it is going and leave it alone.
    bool IsBeingDestroyed() const { return m_beingDestroyed; }
    std::uint32_t GetInputMap() const { return m_inputMap; }
    std::uint32_t GetSurfaceLayer() const { return m_surfaceLayer; }

    // --- UIElementView and UIRenderObjectOwner -------------------------------------------------
    std::uint32_t GetElementFlags() const override { return m_flags1; }
    void GetRect(float& x, float& y, float& width, float& height) const override;
    std::uint32_t GetDockSide() const override { return kDockNone; }
    std::array<float, 4> GetOutlineColor() const override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    UIRenderObjectOwner* GetOwnerSurface() const override { return const_cast<UIElement*>(this); }
    void OnRenderObjectRectChanged(UIRenderObject& object) override;

protected:
    // The base versions used by the constructor.
    void SetPositionBase(std::int32_t x, std::int32_t y);
    void SetSizeBase(std::int32_t width, std::int32_t height);

private:
    friend class UIElementManager;
    friend class UIStateActionRunner;
    // Window behaviour: the focus child, the sizing mode and drag origin, the cursor hot spot.
    friend class UIWindowStack;

    bool SetPropertyTyped(PropertyID id, std::initializer_list<PropertyType> types,
                          bool (*store)(PropertyValue&, const void*), const void* argument);
    const PropertyValue* GetPropertyTyped(PropertyID id, std::initializer_list<PropertyType> types,
                                          PropertyValue& scratch, bool& held) const;
    void UpdateSavedPlacementMembership(bool value);
    void LinkChild(UIElement* child, UIElement* after);
    void UnlinkChild(UIElement* child);
    void MarkTreeChanged() const;
    bool ShouldPassMessages() const;
    void ResizeSurface(std::int32_t width, std::int32_t height);

    // Intrusive child list and registry link.
    UIElement* m_container = nullptr; // the parent whose list holds this element
    UIElement* m_previous = nullptr;
    UIElement* m_next = nullptr;
    UIElement* m_head = nullptr;
    UIElement* m_tail = nullptr;
    std::uint32_t m_childCount = 0;

    bool m_savedStateFlag = false;
    StateID m_savedState = 0;
    UIElement* m_focusChild = nullptr;
    UIStateActionRunner m_runner;
    LayoutDesc* m_layoutObject = nullptr;
    ElementDesc m_desc;
    StateID m_state = 0;
    const StateDesc* m_stateDesc = nullptr;
    PropertyCollection m_ownProperties;
    std::uint32_t m_sizingMode = 0;
    std::int32_t m_displayValue = 0;
    bool m_hasDisplayValue = false;
    std::int32_t m_dragOrigin[4] = {0, 0, 0, 0};
    UIDropPredicate m_dropPredicate = nullptr;
    StringInfo m_text;
    std::int32_t m_cursorHotX = 0, m_cursorHotY = 0;
    DataID m_cursor;
    std::uint32_t m_flags1 = 0;
    std::int32_t m_effectDirection = -1;
    double m_effectStartTime = -1.0;
    float m_effectStartOpacity = 1.0f;
    std::uint32_t m_surfaceLayer = 0;
    std::vector<UIElementObserver*> m_observers;
    std::uint32_t m_inputMap = 0;
    IntRect m_layout{0, 0, -1, -1};
    IntRect m_scaled{0, 0, -1, -1};
    std::int32_t m_drawOrder = 0;
    std::uint32_t m_imageDrawMode = 0;
    std::unique_ptr<UIImage> m_mainImage;
    std::uint32_t m_overlayDrawMode = 0;
    std::array<float, 4> m_backgroundColor{};
    std::uint32_t m_backgroundBlend = 0;
    bool m_hasBackgroundColor = false;
    std::unique_ptr<UIImage> m_overlayImage;
    std::unique_ptr<UIImage> m_hitMask;
    float m_imageOpacity = 1.0f;
    std::uint32_t m_flags2 = kF2Visible;
    UIElement* m_parent = nullptr;
    UISurface* m_surface = nullptr;
    std::vector<std::uint32_t> m_pressed;
    bool m_pendingGeometry = false;
    float m_pending[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_shownOnScreen = false;
    bool m_beingDestroyed = false;
};

// The image drawer's mode for a layout's draw-mode value.
std::uint32_t ConvertLayoutDrawMode(std::uint32_t layoutMode);
// Logs, for each window and window panel shown since the last call, the windows standing in front
// of it ("UI 0x… at (x, y), w x h stands under 0x… at (x, y), w x h"). Main thread only.
void NoteWindowsStandingOverShown();

// Property ids the element core reads or applies.
namespace uiprop {
enum : PropertyID {
    kFadeDuration = 108,
    kDragEndState = 191,
    kOpacity = 192,
    kAnnounceInit = 193,
    kMoveMessages = 194,
    kMinWidth = 196,
    kNoDrop = 289,
    kKeepSurfaceHidden = 442,
    kObjectMode = 515,
    kActionsDoneMessage = 591,
    kDropHighlight = 836,
    kShowsTooltip = 837,
    kMaxHeight = 840,
    kActivatedOnce = 841,
    kHidden = 897,
    kChildrenFirst = 973,
    kActivateOnShow = 1060,
    kInputMap = 1140,
    kSaveVisibility = 1141,
    kResizable = 1142,
    kInteractive = 1143,
    kSurfaceFlag = 1225,
    kAlwaysHitTarget = 1226,
    kDropTarget = 1309,
    kSizeMessages = 1450,
    kTooltipText = 1537,
    kMinHeight = 1538,
    kSurfaceLayer = 1605,
    kPlaceholderSurface = 1606,
    kDraggable = 1607,
    kNoRecreate = 1608,
    kMovable = 1685,
    kFocusOnShow = 1686,
    kImageOpacity = 1765,
    kMaxWidth = 1766,
    kPixelHitTest = 1878,
    kSurfaceResource = 1889,
    kShownMessage = 2044,
};
} // namespace uiprop

// Input actions with fixed numbers.
namespace uiaction {
enum : std::uint32_t {
    kWheelA = 16,
    kPrimaryRelease = 46,
    kSecondaryRelease = 51,
    kActivate = 76,
    kSelect = 86,
    kWheelB = 130,
    kTertiaryRelease = 147,
    kClickTertiary = 164,
};
} // namespace uiaction
