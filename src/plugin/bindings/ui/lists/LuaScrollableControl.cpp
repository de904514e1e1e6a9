/*
 * Attaches scroll bars to a control's scrollable element and detaches them again. Bind lets go of
 * the bar held for a direction before it takes the new one, and the destructor lets go of both.
 * Attaching means marking the bar bound, having the content element observe the bar's element and
 * handing over that element's id.
 */
#include "plugin/bindings/ui/lists/LuaScrollableControl.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Scrollable.h"
#include "plugin/bindings/ui/lists/LuaScrollBar.h"

LuaObject* ScrollableControlClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* control = new LuaScrollableControl(object, args);
    control->InitializeElement();
    return control;
}

LuaScrollableControl::LuaScrollableControl(const LuaRef& scriptObject, const LuaValueArray& args)
    : LuaControl(scriptObject, args, false)
{
}

LuaScrollableControl::~LuaScrollableControl()
{
    // Inside a destructor this virtual call resolves to this class's own version, even if a
    // derived class overrides it.
    UIElement_Scrollable* content = GetScrollableElement();
    for (LuaScrollBar*& bar : m_bound) {
        if (bar == nullptr) continue;
        bar->SetBound(false);
        if (UIElement* element = bar->GetElement(); element != nullptr && content != nullptr)
            element->RemoveObserver(content);
        bar->Release();
        bar = nullptr;
    }
    m_vertical.Release();
    m_horizontal.Release();
}

void LuaScrollableControl::DescribeElement(ElementDesc& desc)
{
    LuaControl::DescribeElement(desc);
    desc.type = kElementClass;
    desc.fallbackType = kFallbackElementClass;
}

UIElement_Scrollable* LuaScrollableControl::GetScrollableElement() const
{
    UIElement* element = GetElement();
    return static_cast<UIElement_Scrollable*>(element != nullptr ? element->IsA(kElementClass) : nullptr);
}

void LuaScrollableControl::Bind(bool horizontal, const LuaRef& bar)
{
    if (!GetWeakSelf().HasEntry()) return;
    UIElement_Scrollable* content = GetScrollableElement();
    LuaRef& field = horizontal ? m_horizontal : m_vertical;
    LuaScrollBar*& held = m_bound[horizontal ? 0 : 1];
    // Null when the value is not a ScrollBar; the old bar is still let go, the value is stored and
    // the id written below is 0.
    LuaScrollBar* added = GetNativeImplementation<ScrollBarClass>(bar);
    if (held != nullptr) {
        held->SetBound(false);
        if (UIElement* element = held->GetElement(); element != nullptr && content != nullptr)
            element->RemoveObserver(content);
        held->Release();
        held = nullptr;
    }
    field = bar;
    std::uint32_t id = 0;
    if (added != nullptr) {
        // This reference belongs to m_bound and is given back when the bar is replaced or this
        // control is destroyed; the script reference in the field is separate.
        added->AddRef();
        held = added;
        added->SetBound(true);
        if (UIElement* element = added->GetElement()) {
            if (content != nullptr) element->AddObserver(content);
            id = element->GetElementID();
        }
    }
    if (content != nullptr) content->SetEnumProperty(horizontal ? kHorizontalBarProperty : kVerticalBarProperty, id);
}
