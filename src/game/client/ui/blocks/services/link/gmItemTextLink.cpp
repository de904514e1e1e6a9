/*
 * Unpacks an item record from link text into the link's fields, and later hands those fields to
 * one game script whenever the link is activated.
 */
#include "game/client/ui/blocks/services/link/gmItemTextLink.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"

gmItemTextLink::gmItemTextLink() = default;

gmItemTextLink::~gmItemTextLink() = default;

bool gmItemTextLink::ParsePayload(std::u16string_view text)
{
    display_texts::ItemLinkData record;
    if (!ReadPayload(text, record)) return false;
    // One id is enough: an item with no instance but a data id of 5 is accepted.
    if (record.item == kInvalidInstance && record.itemData == 0) return false;
    instance = record.item;
    id = record.itemData;
    m_linkProperties = record.properties;
    TakeDataObjectColour();
    return true;
}

bool gmItemTextLink::Activate(int which, std::int32_t argument, const StringInfo& text)
{
    // Any value of which other than 1 or 2 counts as a click. A press (1) gives 2, or 4 with the
    // alternate argument.
    std::int32_t mode = 1;
    if (which == 1) mode = argument == kAlternatePressArgument ? 4 : 2;
    if (which == 2) mode = 3;
    InvokeScript_0CB8_0004(mode, instance, static_cast<std::int32_t>(id), m_linkProperties, text);
    // Reports the action as handled whatever the script did.
    return true;
}
