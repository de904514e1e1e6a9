/*
 * Turns a select message aimed at this element into one link notice. HandleMessage asks
 * ResolveLinkValue for the value, sends it through the replaceable file-wide sink g_fireLink, then
 * passes the message to the button base whatever came of it.
 */
#include "game/client/ui/blocks/text/LinkTextElement.h"

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/UILinkNoticeFamily.h"

namespace {

// Links speak through the UI link notice family unless a test puts another sink in.
LinkNoticeFire g_fireLink = &uilinknotice::FireLinkActivated;

// Folds a null element and an unreadable property into 0, so callers can chain lookups and take 0
// as no value.
std::uint32_t EnumOf(const UIElement* element, PropertyID id)
{
    std::uint32_t value = 0;
    return element != nullptr && element->GetEnumProperty(id, value) ? value : 0;
}

} // namespace

LinkNoticeFire SetLinkNoticeFire(LinkNoticeFire fire)
{
    const LinkNoticeFire previous = g_fireLink;
    g_fireLink = fire;
    return previous;
}

LinkTextElement::~LinkTextElement() = default;

std::uint32_t LinkTextElement::ResolveLinkValue() const
{
    if (const std::uint32_t own = EnumOf(this, kOwnLinkValue)) return own;
    // The lookup only reads the parent chain.
    auto* self = const_cast<LinkTextElement*>(this);
    if (auto* tab = dynamic_cast<UIElement_TabControl*>(FindAncestorOfType8(self))) {
        // A page id of 0, a page not found under the tab control or a page value of 0 all fall
        // through to the parent.
        const UIElementID page = tab->GetCurrentPage();
        if (const std::uint32_t value = EnumOf(page != 0 ? tab->FindDescendant(page) : nullptr, kSurroundingLinkValue))
            return value;
    }
    return EnumOf(GetParent(), kSurroundingLinkValue);
}

int LinkTextElement::HandleMessage(UIMessage& message)
{
    // The target test keeps out select messages that concern another element.
    if (message.type == uimsg::kSelect && message.target == this)
        if (const std::uint32_t value = ResolveLinkValue(); value != 0 && g_fireLink != nullptr) g_fireLink(value);
    return UIElement_Button::HandleMessage(message);
}

void LinkTextElement::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
}

bool LinkTextElement::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    DeclareElementProperties(out, {kOwnLinkValue});
    return base;
}
