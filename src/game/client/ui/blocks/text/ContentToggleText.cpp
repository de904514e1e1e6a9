/*
 * On a select message for itself, finds a tree list below an anchor element and expands or folds
 * it, then passes the message to the button base. The ids and the flag are read at each click, and
 * the state is set, not flipped.
 */
#include "game/client/ui/blocks/text/ContentToggleText.h"

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"

ContentToggleText::~ContentToggleText() = default;

bool ContentToggleText::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    DeclareElementProperties(out, {kAnchorId, kContentId, kShowContent});
    return base;
}

int ContentToggleText::HandleMessage(UIMessage& message)
{
    if (message.type == uimsg::kSelect) {
        if (message.target != this) return kUINotHandled;
        std::uint32_t anchorId = 0, contentId = 0;
        UIElement* anchor = GetEnumProperty(kAnchorId, anchorId) ? FindAncestorByID(anchorId) : nullptr;
        // Covers both a missing anchor id and an id that no ancestor has.
        if (anchor == nullptr) anchor = this;
        GetEnumProperty(kContentId, contentId);
        if (auto* content = dynamic_cast<UIElement_TreeView*>(
                FindChildElementOfClass(anchor, contentId, UIElement_TreeView::kClassNumber))) {
            // Shown unless the layout says otherwise.
            bool show = true;
            // A flag that is present but cannot be read as a bool also counts as true.
            if (FindPropertyValue(kShowContent) != nullptr && !GetBoolProperty(kShowContent, show)) show = true;
            content->ExpandAll(show);
        }
    }
    return UIElement_Button::HandleMessage(message);
}
