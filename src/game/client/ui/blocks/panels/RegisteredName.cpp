#include "game/client/ui/elements/panels/RegisteredName.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/elements/base/ElementLookup.h"
#include "game/client/ui/shared/text/NameRegistry.h"

bool SetRegisteredName(UIElement* element, std::uint32_t key)
{
    UIElement_Text* child = AsTextElement(FindChildElementOfType16(element, kRegisteredNameChild));
    const NameRegistry* registry = NameRegistry::Get();
    if (child == nullptr || registry == nullptr) return false;
    RefWString name;
    if (registry->FindName(key, name))
        child->SetLiteralText(name);
    else
        child->ResetContent();
    return true;
}
