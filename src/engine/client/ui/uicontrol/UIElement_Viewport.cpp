/*
 * Connects the UI's property system to a render object that draws a 3D scene. MakeUIObject
 * supplies a surface carrying that render object; SetUISurface then pushes the whole of kSettings
 * into it, while ApplyProperty pushes a single setting as its property changes. Both go through
 * PushSetting, which looks up the held value and falls back to a default. The element's own scene
 * reference is tracked by m_sceneId: ApplyProperty swaps it and the destructor gives it back.
 */
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"

#include "core/math/Color.h"
#include "core/util/ProcessMode.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

namespace {

// The settings in the order the element pushes them when it gets a surface (977 first).
constexpr PropertyID kSettings[] = {977, 762, 1312, 374,  201, 1455, 1618, 1544, 116,  976,
                                    446, 445, 1691, 1067, 900, 1772, 1690, 845,  1617, 115};
// Not part of kSettings, so it reaches the object through ApplyProperty only.
constexpr PropertyID kLastFlag = 2815;

} // namespace

UIElement* UIElement_Viewport::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new UIElement_Viewport(layout, desc);
}

UIElement_Viewport::~UIElement_Viewport()
{
    // Gives back the reference ApplyProperty took; InvalidDID means none is held.
    if (m_sceneId != InvalidDID) ReleaseUIScene(m_sceneId);
}

UIElement* UIElement_Viewport::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool UIElement_Viewport::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    // The category stands first in the && so that it is described even when the base call failed;
    // the result is true only if both succeeded.
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

bool UIElement_Viewport::MakeUIObject(UISurface*& out)
{
    // A surface already in out is refused and left as it is, so its pointer is not overwritten.
    if (out != nullptr) return false;
    out = new UISurface(new UIViewportObject());
    return out != nullptr;
}

UIViewportObject* UIElement_Viewport::FindViewportObject() const
{
    UISurface* surface = GetUISurface();
    // The parent is asked only when the element has no surface at all; an own surface without a
    // render object gives null, not the parent's object.
    if (surface == nullptr && GetParent() != nullptr) surface = GetParent()->GetUISurface();
    if (surface == nullptr || surface->GetRenderObject() == nullptr) return nullptr;
    return surface->GetRenderObject()->AsViewportObject();
}

bool UIElement_Viewport::PushSetting(UIViewportObject& object, PropertyID id) const
{
    // A value of another type than the setting's counts as absent.
    const PropertyValue* held = FindPropertyValue(id);
    auto number = [&](float fallback) {
        float value = fallback;
        if (held != nullptr && held->GetType() == PropertyType::Float) held->GetFloat(value);
        return value;
    };
    auto integer = [&](std::int32_t fallback) {
        std::int32_t value = fallback;
        if (held != nullptr && held->GetType() == PropertyType::Int) held->GetInt(value);
        return value;
    };
    auto flag = [&] {
        bool value = false;
        if (held != nullptr && held->GetType() == PropertyType::Bool) held->GetBool(value);
        return value;
    };
    auto did = [&] {
        std::uint32_t value = InvalidDID;
        if (held != nullptr && held->GetType() == PropertyType::UInt32) held->GetUInt(value);
        return static_cast<DID>(value);
    };
    auto colour = [&](std::array<float, 4> fallback) {
        Color value;
        if (held != nullptr && held->GetType() == PropertyType::Color && held->GetVector4(value))
            return std::array<float, 4>{value.r, value.g, value.b, value.a};
        return fallback;
    };
    UISceneRenderArgs& args = object.Args();
    switch (id) {
    case kScene: {
        const DID scene = did();
        object.SetSceneId(scene);
        // FindUIScene is only a lookup, so ApplyProperty creates the scene before it pushes this
        // setting. The reference added here is for the object, apart from the one that m_sceneId
        // stands for.
        UIScene* found = scene != InvalidDID ? FindUIScene(scene) : nullptr;
        if (found != nullptr) found->AddRef();
        object.SetUIScene(found);
        return true;
    }
    case 762: {
        std::uint32_t mode = 0;
        if (held != nullptr && held->GetType() == PropertyType::Enum) held->GetEnum(mode);
        args.cameraRole = static_cast<std::int32_t>(mode);
        return true;
    }
    case 1312: object.SetTargetIndex(integer(-1)); return true;
    case 374:
    // Width (374) and height (201) go to the object in one call, so a change of either reads both
    // again. With 374 set to 512 and 201 absent, the size becomes 512 by 256.
    case 201: {
        std::int32_t width = 256, height = 256;
        if (const PropertyValue* w = FindPropertyValue(374); w != nullptr && w->GetType() == PropertyType::Int)
            w->GetInt(width);
        if (const PropertyValue* h = FindPropertyValue(201); h != nullptr && h->GetType() == PropertyType::Int)
            h->GetInt(height);
        object.SetTextureSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        return true;
    }
    case 1455: object.SetBackdropMaterial(did()); return true;
    case 1618: args.clearColour = colour({0, 0, 0, 1}); return true;
    case 1544: object.SetPostTexture(did()); return true;
    case 116: args.ambientColour = colour({0, 0, 0, 1}); return true;
    case 976: args.values[0] = number(0.0f); return true;
    case 446: args.values[1] = number(0.0f); return true;
    // Some defaults are not zero: with 445 absent or held as another type than Float, values[2]
    // gets 0.3.
    case 445: args.values[2] = number(0.3f); return true;
    case 1691: args.values[3] = number(1.0f); return true;
    case 1067: args.values[4] = number(0.0f); return true;
    case 900: args.fog = flag(); return true;
    case 1772: args.fogColour = colour({1, 1, 1, 1}); return true;
    case 1690: args.fogStart = number(100.0f); return true;
    case 845: args.fogEnd = number(500.0f); return true;
    case 1617: args.shadows = flag(); return true;
    case 115: args.shadowColour = colour({0.5f, 0.5f, 0.5f, 1.0f}); return true;
    case kLastFlag: args.lastFlag = flag(); return true;
    default: return false;
    }
}

bool UIElement_Viewport::SetUISurface(UISurface* surface)
{
    const bool changed = UIElement::SetUISurface(surface);
    // A new surface may bring a fresh object that knows none of the values, so each setting is
    // sent, including those at their default.
    if (UIViewportObject* object = FindViewportObject())
        for (PropertyID id : kSettings)
            PushSetting(*object, id);
    return changed;
}

void UIElement_Viewport::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    if (id == kScene) {
        // Leaves before PushSetting as well, so neither m_sceneId nor the object's scene changes
        // here.
        if ((GetProcessModeWord() & kSceneIgnoredMode) != 0) return;
        std::uint32_t scene = InvalidDID;
        // Setting the scene already shown must leave the references alone: releasing first could
        // drop the last one, and taking another would leave one too many for the destructor's
        // single release.
        if (value.GetType() == PropertyType::UInt32 && value.GetUInt(scene) && scene != m_sceneId) {
            if (m_sceneId != InvalidDID) ReleaseUIScene(m_sceneId);
            m_sceneId = scene;
            if (m_sceneId != InvalidDID) GetOrCreateUIScene(m_sceneId);
        }
    }
    if (UIViewportObject* object = FindViewportObject()) PushSetting(*object, id);
}
