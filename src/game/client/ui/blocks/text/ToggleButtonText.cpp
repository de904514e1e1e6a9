/*
 * Implements a button that acts when it is itself selected: it sends a notice if it holds an
 * enumerated value, and otherwise flips the visibility of a referenced element. DescribeProperties
 * declares the three properties that HandleMessage depends on for this choice.
 */
#include "game/client/ui/blocks/text/ToggleButtonText.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

ToggleButtonText::ToggleButtonText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    // Nothing binds to the player: the wait for LoginFinished is all it takes.
    BindLocalPlayerOrWait(*this);
}

ToggleButtonText::~ToggleButtonText() = default;

bool ToggleButtonText::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    DeclareElementProperties(out, {kTargetAncestor, kTargetDescendant, kNoticeValue});
    return base;
}

void ToggleButtonText::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
}

int ToggleButtonText::HandleMessage(UIMessage& message)
{
    // Comparing the target with this element keeps a selection of some other element from
    // triggering the action.
    if (message.type == uimsg::kSelect && message.target == this) {
        const PropertyValue* notice = FindPropertyValue(kNoticeValue);
        std::uint32_t value = 0;
        // The successful read decides, not the number: a value of 0 still sends the notice and
        // leaves the target alone.
        if (notice != nullptr && notice->GetEnum(value)) {
            ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(value), 0);
        } else if (UIElement* target = ResolveElementReference(this, kTargetAncestor, kTargetDescendant)) {
            target->SetVisible(!target->IsVisible());
        }
    }
    // The base class gets the message in every case, including a click already acted on.
    return UIElement_Button::HandleMessage(message);
}
