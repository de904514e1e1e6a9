/*
 * Implements the plain panel, the selection group and the two drag handles, and gives the manager
 * a factory for each by class number. The group keeps its choice in a property: a select message
 * sets that property, and applying it moves the highlight between descendants. The handles turn
 * press, move and release messages into one drag on a window they look up anew for each message,
 * with the manager's windowing object doing the moving or resizing. A drag flag set at the press
 * ties the later messages to the handle that began it. Property descriptions add one category of
 * the master table to those of the UI element.
 */
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

#include <new>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/MasterProperty.h"

namespace {

// The shared body of the Create factories. A failed allocation gives null instead of an exception,
// and the constructor is then not run, so callers must expect null.
template <class T> UIElement* Make(LayoutDesc* layout, const ElementDesc& desc)
{
    return new (std::nothrow) T(layout, desc);
}

// The window a handle works on: the ancestor the property names, else the parent.
UIElement* HandleWindow(const UIElement& handle, PropertyID property)
{
    // An id of zero, a missing property and an id that matches no ancestor all fall through to the
    // parent. The result is null when the handle has no parent either.
    std::uint32_t id = 0;
    if (handle.GetEnumProperty(property, id) && id != 0)
        if (UIElement* named = handle.FindAncestorByID(id)) return named;
    return handle.GetParent();
}

// The pointer leads into the manager, so it is fetched for each message and not kept.
UIWindowing* Windowing()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? &manager->GetWindowing() : nullptr;
}

} // namespace

bool DescribeUIPropertyCategory(PropertyCollection& out, std::uint32_t category)
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return false;
    PropertyIDSet ids;
    if (!table->CollectGroup(category, ids)) return false;
    // The first definition that yields no bound value, or that the collection refuses, ends the
    // walk with false. Entries added before it stay in the collection.
    for (auto it = ids.Begin(); it != ids.End(); ++it) {
        PropertyValue value(it.GetNode()->key);
        if (!value.IsBound() || !out.Set(value)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- 14

UIElement* UIElement_Type14::IsA(std::uint32_t classNumber) { return classNumber == kClassNumber ? this : nullptr; }

bool UIElement_Type14::DescribeProperties(PropertyCollection& out)
{
    // The base result is held in a local and tested last, so the category is added even when the
    // base class reports failure. Writing both calls in one && would skip the second.
    const bool base = UIElement::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

UIElement* UIElement_Type14::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return Make<UIElement_Type14>(layout, desc);
}

// ---------------------------------------------------------------- 1

UIElement* UIElement_RadioGroup::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool UIElement_RadioGroup::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

void UIElement_RadioGroup::UpdateChildren()
{
    // The base update comes first, so that the selection below searches the children as that
    // update leaves them.
    UIElement::UpdateChildren();
    std::uint32_t initial = 0;
    GetEnumProperty(kInitialSelection, initial);
    // An initial selection of zero leaves the current selection as it is.
    if (initial != 0) SetEnumProperty(kSelected, initial);
}

void UIElement_RadioGroup::ApplyProperty(const PropertyValue& value)
{
    // Changing the selection from 5 to 9 puts descendant 5 in state 11, stores 9 and puts
    // descendant 9 in state 7. The old one must be looked up before m_selected is overwritten. A
    // value of another type leaves the id alone, so the same descendant goes to 11 and back to 7.
    // An id without a matching descendant is still stored, but highlights nothing.
    if (value.GetPropertyID() == kSelected) {
        if (m_selected != 0)
            if (UIElement* old = FindDescendant(m_selected)) old->SetState(11);
        if (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName)
            m_selected = value.GetWord32();
        if (UIElement* chosen = FindDescendant(m_selected)) chosen->SetState(7);
    }
    UIElement::ApplyProperty(value);
}

int UIElement_RadioGroup::HandleMessage(UIMessage& message)
{
    if (message.type == uimsg::kSelect) {
        std::uint32_t current = 0;
        GetEnumProperty(kSelected, current);
        // Choosing the selected entry again only puts it back in state 7, and the message ends
        // here unless kReclickPassesOn is set. The test for zero keeps an unset selection from
        // counting as a repeat.
        if (message.targetId == current && current != 0) {
            if (message.target != nullptr) message.target->SetState(7);
            if (!IsPropertyTrue(kReclickPassesOn)) return kUIHandledStop;
        } else {
            // The highlight is not touched here; it follows when the property is applied. The
            // message then goes on to the base class.
            SetEnumProperty(kSelected, message.targetId);
        }
    }
    return UIElement::HandleMessage(message);
}

UIElement* UIElement_RadioGroup::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return Make<UIElement_RadioGroup>(layout, desc);
}

// ---------------------------------------------------------------- 15

UIElement* UIElement_MoveHandle::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool UIElement_MoveHandle::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

int UIElement_MoveHandle::HandleMessage(UIMessage& message)
{
    // Messages for other targets, and those that match no drag step below, go to the base class.
    if (message.target == this) {
        UIElement* window = HandleWindow(*this, kWindowId);
        UIWindowing* windowing = Windowing();
        if (window != nullptr && windowing != nullptr) {
            // A window that is already moving or being resized takes no second drag, whichever
            // handle started the first.
            const std::uint32_t busy = UIElement::kF1Moving | UIElement::kF1Resizing;
            if (message.type == uimsg::kInputDown && message.param1 == uiaction::kSelect &&
                (window->GetFlags1() & busy) == 0) {
                // The flag is set before BeginMove, so ElementQueryD already answers true while
                // the move starts.
                m_dragging = true;
                windowing->BeginMove(*window, message.screenX, message.screenY);
                SetState(3);
                window->OnInputDown(message.screenX, message.screenY, uiaction::kSelect);
                return kUIHandledStop;
            }
            // The window's moving flag alone is not enough, since another handle of the same
            // window may have set it; m_dragging shows that this one did.
            if (message.type == uimsg::kPointerMove && (window->GetFlags1() & UIElement::kF1Moving) != 0 && m_dragging) {
                window->OnPointerMove(message.screenX, message.screenY);
                return kUIHandledStop;
            }
            // Only m_dragging is tested here, so the handle leaves its drag state even if the
            // window's moving flag was cleared in the meantime. The window gets the release before
            // EndMove is called.
            if (message.type == uimsg::kInputUp && message.param1 == uiaction::kSelect && m_dragging) {
                window->OnInputUp(message.screenX, message.screenY, uiaction::kSelect);
                SetState(11);
                m_dragging = false;
                windowing->EndMove(*window);
                return kUIHandledStop;
            }
        }
    }
    return UIElement::HandleMessage(message);
}

UIElement* UIElement_MoveHandle::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return Make<UIElement_MoveHandle>(layout, desc);
}

// ---------------------------------------------------------------- 18

UIElement* UIElement_ResizeHandle::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool UIElement_ResizeHandle::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

bool UIElement_ResizeHandle::ComputeMouseEnabled() const
{
    // With kF1MouseEnabledOnly set, the element's own mouse flag decides; otherwise the handle
    // takes the mouse whatever that flag says.
    if ((GetFlags1() & kF1MouseEnabledOnly) != 0) return (GetFlags2() & kF2MouseEnabled) != 0;
    return true;
}

std::uint32_t UIElement_ResizeHandle::ComputeSizingMode() const
{
    // The modes run clockwise from the top-left corner: 1 top-left, 2 top, 3 top-right, 4 right, 5
    // bottom-right, 6 bottom, 7 bottom-left, 8 left. If opposite edges are both set, right wins
    // over left and top over bottom, so left, top and bottom together give 1.
    const bool right = IsPropertyTrue(kRightEdge), left = IsPropertyTrue(kLeftEdge);
    const bool top = IsPropertyTrue(kTopEdge), bottom = IsPropertyTrue(kBottomEdge);
    if (right) return top ? 3 : bottom ? 5 : 4;
    if (left) return top ? 1 : bottom ? 7 : 8;
    if (top) return 2;
    if (bottom) return 6;
    return 0;
}

int UIElement_ResizeHandle::HandleMessage(UIMessage& message)
{
    // Every path answers kUIHandledStop, so unlike the move handle this one passes nothing to
    // UIElement::HandleMessage.
    if (message.target != this) return kUIHandledStop;
    UIElement* window = HandleWindow(*this, kWindowId);
    UIWindowing* windowing = Windowing();
    if (window == nullptr || windowing == nullptr) return kUIHandledStop;
    const std::uint32_t busy = UIElement::kF1Moving | UIElement::kF1Resizing;
    if (message.type == uimsg::kInputDown && message.param1 == uiaction::kSelect && (window->GetFlags1() & busy) == 0) {
        const std::uint32_t mode = ComputeSizingMode();
        // A handle with no edge set starts no resize and keeps its state. The window still gets
        // the press, but the later moves and the release are not forwarded, because m_dragging
        // stays false.
        if (mode != 0) {
            m_dragging = true;
            windowing->BeginResize(*window, mode, message.screenX, message.screenY);
            SetState(3);
        }
        window->OnInputDown(message.screenX, message.screenY, uiaction::kSelect);
    } else if (message.type == uimsg::kPointerMove && (window->GetFlags1() & UIElement::kF1Resizing) != 0 &&
               m_dragging) {
        window->OnPointerMove(message.screenX, message.screenY);
    } else if (message.type == uimsg::kInputUp && message.param1 == uiaction::kSelect && m_dragging) {
        window->OnInputUp(message.screenX, message.screenY, uiaction::kSelect);
        SetState(11);
        m_dragging = false;
        windowing->EndResize(*window);
    }
    return kUIHandledStop;
}

UIElement* UIElement_ResizeHandle::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return Make<UIElement_ResizeHandle>(layout, desc);
}

void RegisterBasicElementClasses(UIElementManager& manager)
{
    // The manager's order over every built-in class; the classes not built yet register
    // from their own units.
    manager.RegisterElementFactory(UIElement_Type14::kClassNumber, &UIElement_Type14::Create);
    manager.RegisterElementFactory(UIElement_MoveHandle::kClassNumber, &UIElement_MoveHandle::Create);
    manager.RegisterElementFactory(UIElement_ResizeHandle::kClassNumber, &UIElement_ResizeHandle::Create);
    manager.RegisterElementFactory(UIElement_RadioGroup::kClassNumber, &UIElement_RadioGroup::Create);
}
