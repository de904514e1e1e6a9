/*
 * Shows the element again after the base constructor may have hidden it.
 */
#include "game/client/ui/requests/store/PersistentWebViewElement.h"

PersistentWebViewElement::PersistentWebViewElement(LayoutDesc* layout, const ElementDesc& desc)
    : StoreLinkElement(layout, desc)
{
    SetVisible(true);
}
