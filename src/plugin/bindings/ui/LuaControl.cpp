/*
 * Ties a script object to one UI element: what scripts set goes to the element, and the element's
 * messages and update requests come back through the On handlers as script events. The manager may
 * destroy the element on its own, so methods ask GetElement each time instead of using the stored
 * pointer directly. Construction has two steps: the constructor makes the child list, then
 * InitializeElement creates the element through virtual methods. A shared map leads from an
 * element back to its control. Settings kept on the control itself are applied again when the
 * element is recreated.
 */
#include "plugin/bindings/ui/LuaControl.h"

#include <algorithm>
#include <unordered_map>

#include <lua.hpp>

#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/bindings/ui/ControlInput.h"
#include "plugin/bindings/ui/LuaColor.h"
#include "plugin/bindings/ui/LuaControlList.h"
#include "plugin/bindings/ui/LuaDragDropInfo.h"
#include "plugin/bindings/ui/LuaGraphic.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// Class and size of a plain control; derived classes replace the class in DescribeElement.
constexpr std::uint32_t kElementClass = 14;
constexpr std::int32_t kElementSize = 50;
// Size and move notices, pointer moves even when nothing is pressed, the alternate click and
// the hover notices: what a script control reports as events.
constexpr std::uint32_t kCreationFlags = 0x200 | 0x400 | 0x800 | 0x2000 | 0x1000000 | 0x2000000;
constexpr PropertyID kStretchModeProperty = 515;
constexpr PropertyID kOpacityProperty = 192;
constexpr PropertyID kAllowDropProperty = 1309;
constexpr std::uint32_t kStretchModeDefault = 3;
constexpr std::uint32_t kUpdateKind = 7, kKeyDownKind = 6, kKeyUpKind = 4;

// Shared by all controls and counting up with each description, so a recreated element gets a new
// id.
std::uint32_t g_nextElementId = LuaControl::kFirstElementId;
// Never null, as SetControlDropFilter puts the default in place of null. CreateElement hands it to
// the element, so a later change does not reach elements already set up.
ControlDropFilter g_dropFilter = &DefaultControlDropFilter;
// Either hook may be null; HandleMessage checks before calling.
DragDropInfoHooks g_dragDropHooks{&MakeDragDropInfo, &FinishDragDrop};

std::unordered_map<const UIElement*, LuaControl*>& ElementControlMap()
{
    // Made on first use, so it does not depend on the order in which static objects are
    // initialized. It owns neither elements nor controls.
    static std::unordered_map<const UIElement*, LuaControl*> map;
    return map;
}

// One layout for every script control element: the elements are described in code.
LayoutDesc* ScriptControlLayout()
{
    // Never deleted, so it outlives the elements described with it.
    static LayoutDesc* layout = new LayoutDesc();
    return layout;
}

UIElementManager* Manager()
{
    return GetUIElementManager();
}

} // namespace

// --- Free functions --------------------------------------------------------------------------

LuaControl* FindControlForElement(const UIElement* element)
{
    if (element == nullptr) return nullptr;
    auto& map = ElementControlMap();
    const auto found = map.find(element);
    if (found == map.end()) return nullptr;
    // An entry whose element the manager destroyed on its own is stale.
    if (found->second->GetElement() != element) {
        // The address may meanwhile belong to a new element. The old control does not observe that
        // one, so its GetElement answers null and the entry is dropped instead of naming the wrong
        // control.
        map.erase(found);
        return nullptr;
    }
    return found->second;
}

std::uint32_t BlendModeToEngine(std::int32_t mode)
{
    // The UI's own mapping of its blend modes; a negative mode maps as 0 does.
    return UIImage::ImageBlendOperation(mode < 0 ? 0u : static_cast<std::uint32_t>(mode));
}

std::int32_t MapMouseButton(std::uintptr_t action)
{
    // Several actions fold into one button value: 51 gives 1, 46 gives 2, 110 gives 4. An unlisted
    // action gives 0, and the event is still raised with that button.
    switch (action) {
    case 50: case 51: case 86: case 102: case 114: return 1;
    case 3: case 46: case 67: case 76: case 115: return 2;
    case 103: case 110: case 147: case 164: return 4;
    default: return 0;
    }
}

bool DefaultControlDropFilter(const void* dragged, const UIElement& candidate)
{
    if (dragged == nullptr) return false;
    LuaControl* control = FindControlForElement(&candidate);
    // An element without a script control accepts the drop; otherwise its control decides.
    return control == nullptr || control->AcceptsDrop(dragged);
}

ControlDropFilter SetControlDropFilter(ControlDropFilter filter)
{
    const ControlDropFilter previous = g_dropFilter;
    g_dropFilter = filter != nullptr ? filter : &DefaultControlDropFilter;
    return previous;
}

DragDropInfoHooks SetDragDropInfoHooks(const DragDropInfoHooks& hooks)
{
    const DragDropInfoHooks previous = g_dragDropHooks;
    // Stored as given, null members included, unlike the drop filter.
    g_dragDropHooks = hooks;
    return previous;
}

std::uint32_t PeekNextScriptElementId()
{
    return g_nextElementId;
}

LuaObject* ControlClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    // Not top level: its element is made without a parent and gets one through SetParentControl.
    auto* control = new LuaControl(object, args, false);
    control->InitializeElement();
    return control;
}

// --- Construction --------------------------------------------------------------------------

LuaControl::LuaControl(const LuaRef& scriptObject, const LuaValueArray&, bool topLevel)
    : LuaObject(scriptObject), m_topLevel(topLevel)
{
    ScriptState* state = GetScriptState();
    // A control made without a state has no child list, so users of the list must check for null.
    if (state == nullptr) return;
    LuaRef listObject;
    NewScriptObject<ControlListClass>(listObject, state, LuaValueArray());
    LuaControlList* list = GetNativeImplementation<ControlListClass>(listObject);
    if (list == nullptr) return;
    m_controls = list;
    // The list points back to its control without owning it. The reference holds the native and
    // the pin its script object; the destructor gives both back in reverse order.
    list->SetOwner(this);
    list->AddRef();
    list->PinScriptObject();
}

LuaControl::~LuaControl()
{
    if (m_controls != nullptr) {
        // Emptied while the list still knows its owner and the element still exists, so the
        // children can be let go of in the usual way.
        m_controls->Clear();
        // Someone else may still hold the list after the release below, so it must stop pointing
        // at this control.
        m_controls->SetOwner(nullptr);
        m_controls->UnpinScriptObject();
        m_controls->Release();
        m_controls = nullptr;
    }
    if (m_background != nullptr) {
        m_background->Release();
        m_background = nullptr;
    }
    // The manager's requests name this object; left registered, they would be delivered to a
    // destroyed control.
    if (m_wantsUpdates) SetUpdateRegistration(kUpdateKind, false);
    if (m_wantsKeyEvents) {
        SetUpdateRegistration(kKeyDownKind, false);
        SetUpdateRegistration(kKeyUpKind, false);
    }
    // Named with its class because virtual calls in a destructor no longer reach derived
    // overrides.
    LuaControl::DestroyElement();
}

// --- Element life --------------------------------------------------------------------------

UIElement* LuaControl::GetElement() const
{
    if (m_element == nullptr) return nullptr;
    // The element leaves its observers as it is destroyed: one the manager destroyed on its
    // own (its shutdown) is no longer among the observed.
    const auto& observed = GetObservedElements();
    return std::find(observed.begin(), observed.end(), m_element) != observed.end() ? m_element : nullptr;
}

// Classes with further elements override this, so that a focus change on those also counts as the
// control's.
bool LuaControl::IsOwnElement(const UIElement* element) const
{
    return element != nullptr && element == GetElement();
}

void LuaControl::DescribeElement(ElementDesc& desc)
{
    // Each call uses up an id, so a description is made once for each element.
    desc.elementId = g_nextElementId++;
    desc.width = kElementSize;
    desc.height = kElementSize;
    desc.type = kElementClass;
    desc.fallbackType = kElementClass;
}

UIElement* LuaControl::MakeOwnElement(UIElementManager& manager)
{
    ElementDesc desc;
    DescribeElement(desc);
    // A top-level control becomes a root element of the manager; others start with no parent.
    UIElement* element = m_topLevel ? manager.CreateRootElement(ScriptControlLayout(), desc)
                                    : manager.InstantiateElement(nullptr, ScriptControlLayout(), desc);
    if (element == nullptr) return nullptr;
    // Both mouse settings start on and are changed together afterwards, as in SetMouseVisible.
    element->SetAlwaysHitTarget(true);
    element->SetMouseEnabled(true);
    element->SetFlags1(kCreationFlags, true);
    return element;
}

ControlDropFilter LuaControl::ElementDropFilter() const { return g_dropFilter; }

void LuaControl::CreateElement()
{
    if (GetElement() == nullptr) {
        // Drops a pointer to an element that is gone, so a failed creation below leaves null and
        // not an old address.
        m_element = nullptr;
        UIElementManager* manager = Manager();
        if (manager == nullptr) return;
        UIElement* element = MakeOwnElement(*manager);
        if (element == nullptr) return;
        m_element = element;
    }
    // Must come before code that uses GetElement, which recognises only observed elements; until
    // then the new one would read as gone.
    m_element->AddObserver(this);
    m_element->SetDropPredicate(ElementDropFilter());
    auto [entry, inserted] = ElementControlMap().emplace(m_element, this);
    // The first entry for an element wins while it stands for that element.
    if (!inserted && entry->second->GetElement() != m_element) entry->second = this;
    // A copy, so the id can still be read after DestroyElement, until another element replaces it.
    m_elementId = m_element->GetElementID();
}

void LuaControl::DestroyElement()
{
    // Fetched before m_element is cleared, since GetElement depends on that field.
    UIElement* element = GetElement();
    if (m_element != nullptr) {
        auto& map = ElementControlMap();
        const auto found = map.find(m_element);
        // The entry is removed even when the element itself is already gone, but only if it names
        // this control: another one may hold the entry for a shared element.
        if (found != map.end() && found->second == this) map.erase(found);
    }
    // Cleared before the parent and the observer list are told, so code reached from there already
    // finds the control without an element.
    m_element = nullptr;
    if (element == nullptr) return;
    // The parent hears of the loss, but m_parent stays set: RecreateElement uses it to attach the
    // new element in the same place.
    if (m_parent != nullptr) m_parent->OnChildDetached(this);
    element->RemoveObserver(this);
    // Destruction is put off because this can run inside a handler for a message of that very
    // element.
    if (UIElementManager* manager = Manager()) manager->DestroyLater(element);
}

void LuaControl::InitializeElement()
{
    if (GetElement() != nullptr) DestroyElement();
    CreateElement();
}

void LuaControl::RecreateElement()
{
    UIElement* old = GetElement();
    if (old == nullptr) return;
    // These values live on the old element and are lost with it, so they are read before it is
    // destroyed.
    const bool visible = old->IsVisible();
    const std::int32_t left = old->GetLayoutRect().left, top = old->GetLayoutRect().top;
    const std::int32_t drawOrder = old->GetDrawOrder();
    const std::int32_t width = old->GetWidth(), height = old->GetHeight();
    const bool mouseVisible = (old->GetFlags2() & UIElement::kF2MouseEnabled) != 0;
    std::unique_ptr<UIImage> image;
    // Copied because the old element's image goes with the element. Without a living script object
    // no new element is made and no copy is needed.
    if (GetWeakSelf().HasEntry() && old->GetMainImage() != nullptr) image = std::make_unique<UIImage>(*old->GetMainImage());
    DestroyElement();
    // From here the control merely stays without an element.
    if (!GetWeakSelf().HasEntry()) return;
    CreateElement();
    // Destroying the old element detached it from the parent, so the new one is linked to the
    // parent's element first and then announced to the parent.
    SetParentControl(m_parent);
    if (m_parent != nullptr) m_parent->OnChildAttached(this);
    UIElement* element = GetElement();
    if (element == nullptr) return;
    element->SetVisible(visible);
    element->SetPosition(left, top);
    element->SetDrawOrder(drawOrder);
    element->SetSize(width, height);
    // The element takes over the copy, hence the release.
    if (image != nullptr) element->SetMainImageObject(image.release());
    // Blend mode and back colour are kept on the control and can be applied again from its fields.
    element->SetImageDrawMode(BlendModeToEngine(m_blendMode));
    if (m_hasBackColor) ApplyBackColor(element, m_backColor, m_backColorBlendMode);
    element->SetAlwaysHitTarget(mouseVisible);
    element->SetMouseEnabled(mouseVisible);
}

void LuaControl::SetParentControl(LuaControl* parent)
{
    // A null parent, or one without an element, leaves this element without a parent. The field is
    // set either way, so the relation survives while elements are missing.
    if (UIElement* element = GetElement()) element->SetParent(parent != nullptr ? parent->GetElement() : nullptr);
    m_parent = parent;
}

bool LuaControl::HasAncestor(const LuaControl* control) const
{
    if (control == nullptr) return false;
    // The lists refuse cycles, so the walk ends; the bound guards a tree made some other way.
    std::uint32_t steps = 0;
    // Starts at the parent, so a control is not its own ancestor; RefuseParent tests that case
    // separately.
    for (const LuaControl* p = m_parent; p != nullptr && steps < 65536; p = p->m_parent, ++steps)
        if (p == control) return true;
    return false;
}

bool LuaControl::RefuseParent(const LuaControl* parent) const
{
    if (parent == nullptr) return false;
    const char* message = nullptr;
    // If a panel holds a button, the button has the panel as ancestor, so putting the panel into
    // the button is refused as a cycle.
    if (parent == this)
        message = "Cannot parent a control to itself.";
    else if (parent->HasAncestor(this))
        message = "Cannot parent a control to one of its descendants.";
    if (message == nullptr) return false;
    // Without a state no error can be raised, but the parent is refused all the same.
    if (ScriptState* state = GetScriptState()) state->RaiseErrorText(RefString(message));
    return true;
}

// --- Observer part ---------------------------------------------------------------------------

int LuaControl::HandleMessage(UIMessage& message)
{
    // Handled before the target check below because the focus may sit on another element of the
    // control, such as a check mark.
    if (message.type == uimsg::kFocus && IsOwnElement(message.target)) {
        if (message.param1 != 0)
            OnFocusGained();
        else
            OnFocusLost();
    }
    // Asked after the focus handlers, which may run script that destroys or replaces the element.
    UIElement* element = GetElement();
    // Messages for child elements pass here too and must not raise events of this control.
    if (element == nullptr || message.target != element) return kUINotHandled;
    const std::int32_t x = message.localX, y = message.localY;
    switch (message.type) {
    case uimsg::kDragHover:
        if (message.param1 != 0)
            OnDragEnter();
        else
            OnDragLeave();
        break;
    case uimsg::kInputUp: OnMouseUp(MapMouseButton(message.param1), x, y); break;
    case uimsg::kInputDown: OnMouseDown(MapMouseButton(message.param1), x, y); break;
    case uimsg::kClick: OnMouseClick(MapMouseButton(message.param1), x, y); break;
    case uimsg::kClickAlt: OnMouseDoubleClick(MapMouseButton(message.param1), x, y); break;
    case uimsg::kDrop:
    case uimsg::kDragActive: {
        // For both messages param1 carries the drag record, which may be null.
        void* record = reinterpret_cast<void*>(message.param1);
        ScriptState* state = GetScriptState();
        LuaObject* info = state != nullptr && g_dragDropHooks.make != nullptr ? g_dragDropHooks.make(state, record) : nullptr;
        // The info lives through its script object; held here while the handlers run.
        if (info != nullptr) info->AddRef();
        OnDragDrop(info);
        if (info != nullptr) {
            // Runs after the handlers, so what they did to the info can still reach the record,
            // and before the release, while the info is held.
            if (record != nullptr && g_dragDropHooks.finishDrop != nullptr) g_dragDropHooks.finishDrop(info, record);
            info->Release();
        }
        break;
    }
    case uimsg::kSizeChanged: OnSizeChanged(); break;
    case uimsg::kPointerRest: OnMouseHover(x, y); break;
    case uimsg::kPointerMove: OnMouseMove(x, y); break;
    case uimsg::kPointerInside:
        if (message.param1 != 0)
            OnMouseEnter();
        else
            OnMouseLeave();
        break;
    case uimsg::kReplaced: {
        ScriptState* state = GetScriptState();
        // Made without a record, and therefore with no finishing call after the handler.
        LuaObject* info = state != nullptr && g_dragDropHooks.make != nullptr ? g_dragDropHooks.make(state, nullptr) : nullptr;
        if (info != nullptr) info->AddRef();
        OnDragStart(info);
        if (info != nullptr) info->Release();
        break;
    }
    case uimsg::kPointerAction:
        // Only two actions turn the wheel: 16 reports -1 and 130 reports 1; others raise nothing.
        if (message.param1 == 16)
            OnMouseWheel(x, y, -1);
        else if (message.param1 == 130)
            OnMouseWheel(x, y, 1);
        break;
    case uimsg::kVisibility: OnVisibleChanged(); break;
    case uimsg::kScreenMoved: OnPositionChanged(); break;
    default: break;
    }
    // Answered even after an event was raised: a control watches messages and does not claim them.
    return kUINotHandled;
}

void LuaControl::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // The kinds must match those passed to SetUpdateRegistration; other kinds are ignored.
    if (kind == kUpdateKind)
        OnUpdate();
    else if (kind == kKeyDownKind)
        OnKeyDown(static_cast<std::uint32_t>(argument));
    else if (kind == kKeyUpKind)
        OnKeyUp(static_cast<std::uint32_t>(argument));
}

void LuaControl::SetUpdateRegistration(std::uint32_t kind, bool on)
{
    UIElementManager* manager = Manager();
    // Without a manager there is no registration to change.
    if (manager == nullptr) return;
    if (on)
        manager->AddUpdateRequest(this, kind);
    else
        manager->RemoveUpdateRequest(this, kind);
}

// --- Events ----------------------------------------------------------------------------------

void LuaControl::FireEmpty(std::uint32_t event)
{
    RunEventWork([&] {
        // Checked inside the work and not before it, so it holds at the moment the event is
        // raised.
        if (!GetWeakSelf().HasEntry()) return;
        const LuaRef args = NewEventArgs();
        FireScriptEvent(GetControlEventName(event), GetWeakSelf(), args);
    });
}

template <class Fill> void LuaControl::FireWith(std::uint32_t event, Fill&& fill)
{
    RunEventWork([&] {
        if (!GetWeakSelf().HasEntry()) return;
        const LuaRef args = NewEventArgs();
        // The fill needs a table to write to, so without one the event is not raised.
        if (args.IsEmpty()) return;
        fill(args);
        FireScriptEvent(GetControlEventName(event), GetWeakSelf(), args);
    });
}

// HandleMessage passes the message's local coordinates, so X and Y are relative to the element.
void LuaControl::FireMouseButtonEvent(std::uint32_t event, std::int32_t button, std::int32_t x, std::int32_t y)
{
    FireWith(event, [&](const LuaRef& args) {
        SetEventArgument(args, PluginEventKey::Button, button);
        SetEventArgument(args, PluginEventKey::X, x);
        SetEventArgument(args, PluginEventKey::Y, y);
    });
}

void LuaControl::FirePointEvent(std::uint32_t event, std::int32_t x, std::int32_t y)
{
    FireWith(event, [&](const LuaRef& args) {
        SetEventArgument(args, PluginEventKey::X, x);
        SetEventArgument(args, PluginEventKey::Y, y);
    });
}

void LuaControl::FireKeyEvent(std::uint32_t event, std::uint32_t action)
{
    FireWith(event, [&](const LuaRef& args) {
        // A double holds every 32-bit value exactly, so the action number reaches the script
        // unchanged.
        SetEventArgument(args, PluginEventKey::Action, static_cast<double>(action));
        // The modifiers are read as the event is built, not taken from the key message.
        SetKeyModifiers(args);
    });
}

void LuaControl::OnUpdate()
{
    // An update the frame's plug-in time has no room for is not kept: the next frame has its own.
    RunEventWork([&] {
        if (!GetWeakSelf().HasEntry()) return;
        const LuaRef args = NewEventArgs();
        FireScriptEvent(GetControlEventName(ControlEvent(PluginEvent::Update)), GetWeakSelf(), args,
                        EventDelivery::ThisFrameOnly);
    });
}
void LuaControl::OnMouseEnter() { FireEmpty(ControlEvent(PluginEvent::MouseEnter)); }
void LuaControl::OnMouseLeave() { FireEmpty(ControlEvent(PluginEvent::MouseLeave)); }
void LuaControl::OnMouseUp(std::int32_t button, std::int32_t x, std::int32_t y)
{
    FireMouseButtonEvent(ControlEvent(PluginEvent::MouseUp), button, x, y);
}
void LuaControl::OnMouseDown(std::int32_t button, std::int32_t x, std::int32_t y)
{
    FireMouseButtonEvent(ControlEvent(PluginEvent::MouseDown), button, x, y);
}
void LuaControl::OnMouseClick(std::int32_t button, std::int32_t x, std::int32_t y)
{
    FireMouseButtonEvent(ControlEvent(PluginEvent::MouseClick), button, x, y);
}
void LuaControl::OnMouseDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y)
{
    FireMouseButtonEvent(ControlEvent(PluginEvent::MouseDoubleClick), button, x, y);
}
void LuaControl::OnMouseHover(std::int32_t x, std::int32_t y) { FirePointEvent(ControlEvent(PluginEvent::MouseHover), x, y); }
void LuaControl::OnMouseMove(std::int32_t x, std::int32_t y) { FirePointEvent(ControlEvent(PluginEvent::MouseMove), x, y); }
void LuaControl::OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t direction)
{
    FireWith(ControlEvent(PluginEvent::MouseWheel), [&](const LuaRef& args) {
        SetEventArgument(args, PluginEventKey::X, x);
        SetEventArgument(args, PluginEventKey::Y, y);
        // The sign HandleMessage chose, -1 or 1; a turn carries no amount.
        SetEventArgument(args, PluginEventKey::Direction, direction);
    });
}
void LuaControl::OnKeyDown(std::uint32_t action) { FireKeyEvent(ControlEvent(PluginEvent::KeyDown), action); }
void LuaControl::OnKeyUp(std::uint32_t action) { FireKeyEvent(ControlEvent(PluginEvent::KeyUp), action); }
void LuaControl::OnFocusGained() { FireEmpty(ControlEvent(PluginEvent::FocusGained)); }
void LuaControl::OnFocusLost() { FireEmpty(ControlEvent(PluginEvent::FocusLost)); }
void LuaControl::OnVisibleChanged() { FireEmpty(ControlEvent(PluginEvent::VisibleChanged)); }
// An override has to call on to its base class to keep this event, as the button and the check box
// do.
void LuaControl::OnEnabledChanged() { FireEmpty(ControlEvent(PluginEvent::EnabledChanged)); }
void LuaControl::OnPositionChanged() { FireEmpty(ControlEvent(PluginEvent::PositionChanged)); }
void LuaControl::OnSizeChanged() { FireEmpty(ControlEvent(PluginEvent::SizeChanged)); }
// The info goes unused here and the event has no arguments; the parameter serves overriding
// classes.
void LuaControl::OnDragStart(LuaObject*) { FireEmpty(ControlEvent(PluginEvent::DragStart)); }
void LuaControl::OnDragEnter() { FireEmpty(ControlEvent(PluginEvent::DragEnter)); }
void LuaControl::OnDragLeave() { FireEmpty(ControlEvent(PluginEvent::DragLeave)); }

void LuaControl::OnDragDrop(LuaObject* info)
{
    FireWith(ControlEvent(PluginEvent::DragDrop), [&](const LuaRef& args) {
        // Taken from the pointer's present position and not from the message; default coordinates
        // result when there is no element or no input manager.
        const IntPair position = GetMousePosition();
        SetEventArgument(args, PluginEventKey::X, position.first);
        SetEventArgument(args, PluginEventKey::Y, position.second);
        if (info != nullptr) {
            // The key is left out when the info has no living script object, so a handler may find
            // it missing.
            const LuaRef object = info->GetScriptObject();
            if (!object.IsEmpty()) args.Index(LuaValue(GetControlEventKey(PluginEventKey::DragDropInfo))).SetRef(object);
        }
    });
}

// --- Methods ---------------------------------------------------------------------------------

bool LuaControl::RaiseWhileAlive(const char* format, std::int32_t value) const
{
    // Silent when there is no state; the answer is false either way.
    if (ScriptState* state = GetScriptState()) state->RaiseError(format, value);
    return false;
}

bool LuaControl::IsDisplayed() const
{
    // Asks about the element on screen, where IsVisible asks for its own visibility setting.
    const UIElement* element = GetElement();
    return element != nullptr && element->IsVisibleOnScreen();
}

bool LuaControl::IsVisible() const
{
    const UIElement* element = GetElement();
    return element != nullptr && element->IsVisible();
}

void LuaControl::SetVisible(bool visible)
{
    // No event is raised here: VisibleChanged follows from the element's visibility message.
    if (UIElement* element = GetElement()) element->SetVisible(visible);
}

void LuaControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    // Kept on the control and stored before the handlers run, so they read the new value; setting
    // the same value raises nothing.
    m_enabled = enabled;
    OnEnabledChanged();
}

void LuaControl::SetParent(LuaControl* parent)
{
    if (parent == this) {
        RefuseParent(parent);
        return;
    }
    // Assigning the present parent changes nothing, so the control keeps its place among its
    // siblings.
    if (parent == m_parent) return;
    // Joining goes through the new parent's list, which takes the control in after its last child:
    // with 3 children it is inserted at 4.
    if (parent != nullptr) {
        if (RefuseParent(parent)) return;
        // A parent without child list (its script object was gone when it was made) holds no
        // children: the control stays where it is.
        if (LuaControlList* list = parent->GetControlList()) list->Insert(list->GetCount() + 1, this);
        return;
    }
    // Leaves the parent's list before the link is cut below, or the list would keep naming a
    // control that no longer belongs to it.
    if (m_parent != nullptr) {
        if (LuaControlList* list = m_parent->GetControlList()) list->Remove(this);
    }
    // Also cuts the link when the old parent has no child list.
    SetParentControl(nullptr);
}

std::int32_t LuaControl::GetZOrder() const
{
    const UIElement* element = GetElement();
    // The key's negation: -INT_MIN does not exist, so the lowest key reads as the highest order.
    if (element == nullptr) return 0;
    const std::int32_t key = element->GetDrawOrder();
    return key == INT32_MIN ? INT32_MAX : -key;
}

void LuaControl::SetZOrder(std::int32_t z)
{
    // The element's draw order runs the other way: order 5 is stored as -5 and reads back as 5.
    // INT32_MIN has no negation, so it is stored as INT32_MAX and reads back as -INT32_MAX.
    if (UIElement* element = GetElement()) element->SetDrawOrder(z == INT32_MIN ? INT32_MAX : -z);
}

std::int32_t LuaControl::GetLeft() const
{
    const UIElement* element = GetElement();
    return element != nullptr ? element->GetLayoutRect().left : 0;
}

void LuaControl::SetLeft(std::int32_t x)
{
    // The element takes both coordinates at once, so the other one is read back and passed
    // unchanged; SetTop does the same.
    if (UIElement* element = GetElement()) element->SetPosition(x, element->GetLayoutRect().top);
}

std::int32_t LuaControl::GetTop() const
{
    const UIElement* element = GetElement();
    return element != nullptr ? element->GetLayoutRect().top : 0;
}

void LuaControl::SetTop(std::int32_t y)
{
    if (UIElement* element = GetElement()) element->SetPosition(element->GetLayoutRect().left, y);
}

IntPair LuaControl::GetPosition() const
{
    return IntPair(GetLeft(), GetTop());
}

void LuaControl::SetPosition(std::int32_t x, std::int32_t y)
{
    // The position lives on the element alone: without one the call is dropped and not remembered.
    if (UIElement* element = GetElement()) element->SetPosition(x, y);
}

std::int32_t LuaControl::GetWidth() const
{
    const UIElement* element = GetElement();
    return element != nullptr ? element->GetWidth() : 0;
}

void LuaControl::SetWidth(std::int32_t width)
{
    // Width and height are set together as well, so the height is passed on as it stands.
    if (UIElement* element = GetElement()) element->SetSize(width, element->GetHeight());
}

std::int32_t LuaControl::GetHeight() const
{
    const UIElement* element = GetElement();
    return element != nullptr ? element->GetHeight() : 0;
}

void LuaControl::SetHeight(std::int32_t height)
{
    if (UIElement* element = GetElement()) element->SetSize(element->GetWidth(), height);
}

IntPair LuaControl::GetSize() const
{
    return IntPair(GetWidth(), GetHeight());
}

void LuaControl::SetSize(std::int32_t width, std::int32_t height)
{
    if (UIElement* element = GetElement()) element->SetSize(width, height);
}

void LuaControl::SetBackground(LuaValue value)
{
    ScriptState* state = GetScriptState();
    if (state == nullptr) return;
    // The old background goes before the new value is looked at, so after a failed load neither is
    // shown.
    if (m_background != nullptr) {
        m_background->Release();
        m_background = nullptr;
    }
    UIElement* element = GetElement();
    if (element != nullptr) element->ClearImage();
    const int type = value.GetType();
    // These types may be a Graphic object. One that is not leaves the control without background
    // and raises no error; other types go to LoadImage.
    if (type == LUA_TTABLE || type == LUA_TUSERDATA || type == LUA_TFUNCTION || type == LUA_TTHREAD) {
        if (LuaGraphic* graphic = GetNativeImplementation<GraphicClass>(value.ToRef())) {
            // The script keeps its own hold on the Graphic, so the control adds one for itself.
            graphic->AddRef();
            m_background = graphic;
        }
    } else {
        // The new object comes with the reference the control keeps, so none is added on this
        // path.
        auto* graphic = new LuaGraphic();
        RefString error;
        if (!graphic->LoadImage(state, value, error)) {
            // Nothing of the failed load may outlive the error: the Graphic goes first.
            graphic->Release();
            state->RaiseErrorText(error);
        }
        m_background = graphic;
    }
    const UIImage* image = m_background != nullptr ? m_background->GetImage() : nullptr;
    if (image == nullptr) return;
    if (image->GetSurface() == nullptr) state->RaiseErrorText(RefString(LuaGraphic::kLoadFailedMessage));
    // The element gets its own copy, since the Graphic may serve several controls and keeps its
    // image.
    if (element != nullptr) element->SetMainImageObject(new UIImage(*image));
}

void LuaControl::SetBlendMode(std::int32_t mode)
{
    // The unsigned cast rejects negatives in the same test: -1 becomes 4294967295. Modes 0 to 8
    // pass, and a refused mode leaves the old one in place.
    if (static_cast<std::uint32_t>(mode) > 8) {
        RaiseWhileAlive("Invalid blend mode: %d.", mode);
        return;
    }
    // Remembered even without an element, so that RecreateElement can apply it.
    m_blendMode = mode;
    if (UIElement* element = GetElement()) element->SetImageDrawMode(BlendModeToEngine(mode));
}

void LuaControl::ApplyBackColor(UIElement* element, const Color& colour, std::int32_t mode) const
{
    if (element == nullptr) return;
    // Mode 8 draws nothing of the previous fill.
    if (mode == 8) element->ClearBackgroundColor();
    element->SetBackgroundColor(colour, BlendModeToEngine(mode));
}

LuaRef LuaControl::GetBackColor() const
{
    // A new object each time: changing its fields does not alter the control until it is assigned
    // back.
    return NewColorObject(GetScriptState(), m_backColor);
}

void LuaControl::SetBackColor(LuaColor* color)
{
    if (color == nullptr) {
        m_backColor = Color();
        // Tells no colour apart from a colour with default components: RecreateElement paints only
        // when this is set. The blend mode is left as it was.
        m_hasBackColor = false;
        if (UIElement* element = GetElement()) element->ClearBackgroundColor();
        return;
    }
    // The value is copied, so later changes to the script's colour object do not show on the
    // control.
    m_backColor = color->GetColorValue();
    m_hasBackColor = true;
    ApplyBackColor(GetElement(), m_backColor, m_backColorBlendMode);
}

void LuaControl::SetBackColorBlendMode(std::int32_t mode)
{
    if (static_cast<std::uint32_t>(mode) > 8) {
        RaiseWhileAlive("Invalid back color blend mode: %d.", mode);
        return;
    }
    m_backColorBlendMode = mode;
    ApplyBackColor(GetElement(), m_backColor, mode);
}

std::int32_t LuaControl::GetStretchMode() const
{
    const UIElement* element = GetElement();
    if (element == nullptr) return 0;
    std::uint32_t mode = kStretchModeDefault;
    // An element without this property reads as mode 3, whereas a missing element reads as 0.
    if (!element->GetEnumProperty(kStretchModeProperty, mode)) mode = kStretchModeDefault;
    return static_cast<std::int32_t>(mode);
}

void LuaControl::SetStretchMode(std::int32_t mode)
{
    if (UIElement* element = GetElement()) element->SetEnumProperty(kStretchModeProperty, static_cast<std::uint32_t>(mode));
}

float LuaControl::GetOpacity() const
{
    const UIElement* element = GetElement();
    if (element == nullptr) return 0.0f;
    float opacity = 1.0f;
    // An unset property means fully opaque; only a missing element reads as 0.
    if (!element->GetFloatProperty(kOpacityProperty, opacity)) opacity = 1.0f;
    return opacity;
}

void LuaControl::SetOpacity(float opacity)
{
    if (UIElement* element = GetElement()) element->SetFloatProperty(kOpacityProperty, opacity);
}

void LuaControl::SetWantsKeyEvents(bool wants)
{
    // Comparing first keeps the registrations in step with the flag, so they are added once and
    // the destructor knows what to remove.
    if (wants == m_wantsKeyEvents) return;
    m_wantsKeyEvents = wants;
    // Key down and key up are separate kinds and always change together.
    SetUpdateRegistration(kKeyDownKind, wants);
    SetUpdateRegistration(kKeyUpKind, wants);
}

void LuaControl::SetWantsUpdates(bool wants)
{
    if (wants == m_wantsUpdates) return;
    m_wantsUpdates = wants;
    SetUpdateRegistration(kUpdateKind, wants);
}

bool LuaControl::GetAllowDrop() const
{
    const UIElement* element = GetElement();
    bool allow = false;
    // An element on which the property was never set does not allow drops.
    if (element == nullptr || !element->GetBoolProperty(kAllowDropProperty, allow)) return false;
    return allow;
}

void LuaControl::SetAllowDrop(bool allow)
{
    if (UIElement* element = GetElement()) element->SetBoolProperty(kAllowDropProperty, allow);
}

bool LuaControl::IsMouseVisible() const
{
    const UIElement* element = GetElement();
    // Reads one of the two settings SetMouseVisible makes; this answers for both as long as they
    // are changed together.
    return element != nullptr && (element->GetFlags2() & UIElement::kF2MouseEnabled) != 0;
}

void LuaControl::SetMouseVisible(bool visible)
{
    UIElement* element = GetElement();
    if (element == nullptr) return;
    element->SetAlwaysHitTarget(visible);
    element->SetMouseEnabled(visible);
}

bool LuaControl::HasFocus() const
{
    // Asks the focus element, which a class may choose: a plain check box answers null and so
    // never has the focus.
    const UIElement* element = GetFocusElement();
    const UIInputRouter* router = GetUIInputRouter();
    return element != nullptr && router != nullptr && router->GetFocusElement() == element;
}

void LuaControl::Focus()
{
    UIElement* element = GetFocusElement();
    UIWindowStack* windows = GetUIWindowStack();
    // The request goes through the window stack, while HasFocus reads the result from the input
    // router.
    if (element != nullptr && windows != nullptr) windows->TakeFocus(*element);
}

IntPair LuaControl::PointToScreen(std::int32_t x, std::int32_t y) const
{
    const UIElement* element = GetElement();
    if (element == nullptr || !GetControlInputState().Exists()) return IntPair();
    // Adds in 64 bits so that a large script value cannot overflow a signed 32-bit sum. With the
    // element at screen x 200, point 10 becomes 210.
    return IntPair(static_cast<std::int32_t>(std::int64_t{x} + element->GetScreenX()),
                   static_cast<std::int32_t>(std::int64_t{y} + element->GetScreenY()));
}

IntPair LuaControl::PointToClient(std::int32_t x, std::int32_t y) const
{
    const UIElement* element = GetElement();
    if (element == nullptr || !GetControlInputState().Exists()) return IntPair();
    // The reverse of PointToScreen: with the element at screen x 200, point 210 becomes 10.
    return IntPair(static_cast<std::int32_t>(std::int64_t{x} - element->GetScreenX()),
                   static_cast<std::int32_t>(std::int64_t{y} - element->GetScreenY()));
}

IntPair LuaControl::GetMousePosition() const
{
    const ControlInputState& input = GetControlInputState();
    // Relative to the element and not clamped: a pointer at 150 with the element at 200 gives -50.
    return PointToClient(input.Exists() ? input.GetMouseX() : 0, input.Exists() ? input.GetMouseY() : 0);
}

bool LuaControl::IsAltKeyDown()
{
    const ControlInputState& input = GetControlInputState();
    // An installed state might report a key while saying it does not exist; Exists decides, here
    // and in the two functions below.
    return input.Exists() && input.IsAltDown();
}

bool LuaControl::IsControlKeyDown()
{
    const ControlInputState& input = GetControlInputState();
    return input.Exists() && input.IsControlDown();
}

bool LuaControl::IsShiftKeyDown()
{
    const ControlInputState& input = GetControlInputState();
    return input.Exists() && input.IsShiftDown();
}
