/*
 * Keeps at most one text element and finds it through the inherited observer list rather than a
 * pointer of its own. ShowMountName moves the existing element to the given host or has
 * MakeTextElement create one, then sets text and visibility. Because MakeTextElement registers the
 * display as observer, the next GetTextElement call finds the same element.
 */
#include "game/client/ui/blocks/text/MountNameDisplay.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

namespace {

// The display's elements come from no data layout; one empty layout serves them all.
LayoutDesc* NameLayout()
{
    static LayoutDesc* layout = new LayoutDesc();
    return layout;
}

} // namespace

MountNameDisplay::~MountNameDisplay()
{
    if (UIElement_Text* text = GetTextElement()) {
        // Detached first, so that the element's destruction doesn't call back into a display that
        // is already gone.
        text->RemoveObserver(this);
        text->DestroyLater();
    }
}

UIElement_Text* MountNameDisplay::GetTextElement() const
{
    // The element leaves the observed list when it is destroyed.
    const auto& observed = GetObservedElements();
    return observed.empty() ? nullptr : static_cast<UIElement_Text*>(observed.front());
}

UIElement_Text* MountNameDisplay::MakeTextElement(UIElement* host)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    ElementDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.type = UIElement_Text::kClassNumber;
    desc.fallbackType = UIElement_Text::kClassNumber;
    UIElement* element = manager->InstantiateElement(host, NameLayout(), desc);
    if (element == nullptr) return nullptr;
    // The cast in GetTextElement relies on this check: an element that doesn't answer to the text
    // class is dropped before it is observed.
    auto* text = static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber));
    if (text == nullptr) {
        element->DestroyLater();
        return nullptr;
    }
    text->AddObserver(this);
    return text;
}

void MountNameDisplay::ShowMountName(UIElement* host, const RefWString& name)
{
    if (host == nullptr) return;
    UIElement_Text* text = GetTextElement();
    if (text != nullptr && text->GetParent() != host) text->SetParent(host);
    // An empty name makes no element, but goes on to hide one that exists.
    if (text == nullptr && name.IsEmpty()) return;
    if (text == nullptr && (text = MakeTextElement(host)) == nullptr) return;
    m_name = name;
    text->SetLiteralText(name);
    text->SetVisible(!name.IsEmpty());
    if (!name.IsEmpty())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MountNameDisplay: shows \"%s\"\n",
                         RefString::FromWide(name, 0).CStr());
}
