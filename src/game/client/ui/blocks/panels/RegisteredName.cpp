/*
 * Puts the registry's name for a key into an element's name child.
 */
#include "game/client/ui/blocks/panels/RegisteredName.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/text/NameRegistry.h"

bool SetRegisteredName(UIElement* element, std::uint32_t key)
{
    UIElement_Text* child = AsTextElement(FindChildElementOfType16(element, kRegisteredNameChild));
    const NameRegistry* registry = NameRegistry::Get();
    if (child == nullptr || registry == nullptr) return false;
    RefWString name;
    // A key without a name still resets the child, so the name of an earlier key does not stay on
    // screen.
    if (registry->FindName(key, name))
        child->SetLiteralText(name);
    else
        child->ResetContent();
    return true;
}
