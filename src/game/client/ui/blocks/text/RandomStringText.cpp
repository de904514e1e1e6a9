/*
 * Draws one entry of a string table and shows it whenever the table property is applied.
 * ApplyProperty hands valid ids to ShowRandomEntry, which picks an index and walks the entries to
 * reach it.
 */
#include "game/client/ui/blocks/text/RandomStringText.h"

#include "engine/shared/random/Random.h"
#include "engine/shared/stringtable/StringTable.h"

RandomStringText::~RandomStringText() = default;

void RandomStringText::ApplyProperty(const PropertyValue& value)
{
    UIElement_Text::ApplyProperty(value);
    std::uint32_t did = 0;
    if (value.GetPropertyID() == kStringTable && value.GetUInt(did) && did != kInvalidDID) ShowRandomEntry(did);
}

bool RandomStringText::ShowRandomEntry(std::uint32_t tableDid)
{
    StringTableRef table(tableDid);
    if (!table) return false;
    const std::uint32_t count = table->GetEntryCount();
    // An empty table has no entry to draw (the draw would be from 0 to -1).
    if (count == 0) return false;
    // Both ends are included: with 3 entries the index is 0, 1 or 2.
    const std::int32_t index = RandomIntInRange(0, static_cast<std::int32_t>(count) - 1);
    std::int32_t at = 0;
    for (auto it = table->GetEntries().Begin(); it != table->GetEntries().End(); ++it, ++at) {
        if (at != index) continue;
        StringInfo text;
        // The entry's key serves as the string token within the table.
        text.SetTokenAndTableID(it.GetNode()->key, tableDid);
        SetTextContent(text);
        return true;
    }
    return false;
}
