/*
 * Builds a multi-line text that compares the local player's property values with what the host
 * evaluates from them. BuildRequirementText fills a first line from the host's own property and
 * label, then appends one line per usable entry of the element's array property.
 * FillRequirementLine does the work for both kinds of line, reading the player through PlayerFloat
 * and PlayerLevel. The finished text goes to the element, to the host's sink and back to the
 * caller.
 */
#include "game/client/ui/blocks/text/RequirementText.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/text/DisplayTexts.h"

namespace {

// Returns 0 for a missing player, an unreadable or non-float property and a negative value alike,
// so the caller needs only one test for "nothing to evaluate".
float PlayerFloat(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value(id);
    float read = 0.0f;
    if (player == nullptr || !EntityProperties::Inq(player, id, value) || !value.GetFloat(read)) return 0.0f;
    return std::max(read, 0.0f);
}

// Falls back to level 1, not 0, when there is no player or the property cannot be read as an
// integer.
std::uint32_t PlayerLevel()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value(RequirementText::kPlayerLevel);
    std::int32_t read = 0;
    if (player == nullptr || !EntityProperties::Inq(player, RequirementText::kPlayerLevel, value) ||
        !value.GetInt(read))
        return 1;
    return static_cast<std::uint32_t>(read);
}

} // namespace

void FillRequirementLine(RequirementTextHost& host, PropertyID id, const StringInfo& label, bool firstLine,
                         StringInfo& line)
{
    line.SetVariableStringInfo(RequirementText::kLabelVariable, label);
    if (firstLine) line.SetUIntVariable(RequirementText::kLevelVariable, PlayerLevel());
    const float c = PlayerFloat(id);
    float x = 0.0f, y = 0.0f;
    // At zero the host is not asked and both shares stay 0, so the line still gets a number.
    if (c > 0.0f) host.Evaluate(id, c, x, y);
    // The shares are fractions and the line shows percent: 0.125 and 0.25 give 37.5.
    line.SetFloatVariable(RequirementText::kShareVariable, (static_cast<double>(x) + y) * 100.0, 1);
    line.SetFloatVariable(RequirementText::kValueVariable, c, 0);
}

StringInfo BuildRequirementText(RequirementTextHost& host)
{
    UIElement& element = host.GetElement();
    StringInfo text;
    text.SetTokenAndTable(RequirementText::kFirstToken, RequirementText::kTable);
    FillRequirementLine(host, host.GetOwnPropertyId(), host.GetOwnLabel(), true, text);
    PropertyValue entries(RequirementText::kEntries);
    std::uint32_t count = 0;
    // The first line is already in the text, so an element that is not ready or has no array still
    // yields that line.
    if (host.IsReady() && element.GetProperty(RequirementText::kEntries, entries) &&
        entries.GetType() == PropertyType::Array && entries.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            // A malformed entry is skipped on its own; the entries after it are still read.
            if (!entries.GetArrayElement(i, entry) || entry.GetType() != PropertyType::Struct) continue;
            const PropertyCollection* members = entry.GetSubCollection();
            PropertyValue idValue, labelValue;
            std::uint32_t id = 0;
            StringInfo label;
            if (members == nullptr || !members->Get(RequirementText::kEntryProperty, idValue) ||
                idValue.GetType() != PropertyType::Enum || !idValue.GetEnum(id))
                continue;
            if (!members->Get(RequirementText::kEntryLabel, labelValue) || !labelValue.GetStringInfo(label)) continue;
            StringInfo line;
            line.SetTokenAndTable(RequirementText::kLineToken, RequirementText::kTable);
            FillRequirementLine(host, id, label, false, line);
            // The joiner leaves its output alone when neither text resolves: keep what there is.
            StringInfo joined = text;
            display_texts::JoinTwoTexts(text, line, joined);
            text = joined;
        }
    }
    element.SetText(text);
    host.SinkText(text);
    return text;
}
