// What the item slot asks of panels and dialogs that other units build: the bag panels' item
// filter text (slots whose name does not match it are dimmed) and the confirmation dialog a slot
// opens before an item is used. Each is a narrow interface its owner installs; without one the
// filter is empty and no confirmation opens. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class ItemFilterText {
public:
    virtual RefWString GetItemFilterText() const = 0;

protected:
    ~ItemFilterText() = default;
};
// Null removes the installed one.
void SetItemFilterText(ItemFilterText* source);
RefWString GetCurrentItemFilterText();
// The installed source; null while none is.
ItemFilterText* GetItemFilterTextSource();

class ItemConfirmDialog {
public:
    // Opens the dialog for the item; answers its id (0: none opened). Its answer arrives as the
    // game notice 0x100001F2 with that id.
    virtual std::uint32_t OpenItemConfirmation(const StringInfo& text, InstanceID item) = 0;

protected:
    ~ItemConfirmDialog() = default;
};
void SetItemConfirmDialog(ItemConfirmDialog* dialog);
ItemConfirmDialog* GetItemConfirmDialog();
