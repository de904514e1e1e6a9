#include "game/client/ui/blocks/slots/ItemSlotServices.h"

namespace {

ItemFilterText* g_filterText = nullptr;
ItemConfirmDialog* g_confirmDialog = nullptr;

} // namespace

void SetItemFilterText(ItemFilterText* source)
{
    g_filterText = source;
}

ItemFilterText* GetItemFilterTextSource()
{
    return g_filterText;
}

RefWString GetCurrentItemFilterText()
{
    return g_filterText != nullptr ? g_filterText->GetItemFilterText() : RefWString();
}

void SetItemConfirmDialog(ItemConfirmDialog* dialog)
{
    g_confirmDialog = dialog;
}

ItemConfirmDialog* GetItemConfirmDialog()
{
    return g_confirmDialog;
}
