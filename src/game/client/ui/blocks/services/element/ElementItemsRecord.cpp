/*
 * Resets a list's record to empty and appends items to it; repeated Assign calls accumulate items
 * and leave the two words alone.
 */
#include "game/client/ui/blocks/services/element/ElementItemsRecord.h"

void ElementItemsRecord::Init()
{
    element = nullptr;
    items.Clear();
    wordA = wordB = 0;
}

void ElementItemsRecord::Assign(UIElement* listElement, Buffer<void*>& newItems)
{
    if (listElement != nullptr && newItems.Count() != 0) {
        element = listElement;
        items.AppendAll(newItems);
    }
    newItems.Clear();
}

void ElementItemsRecord::Destroy()
{
    Init();
}
