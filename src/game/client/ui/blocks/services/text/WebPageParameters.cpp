/*
 * Collects the local player's race, class, location and level and turns them into a piece of a
 * page query. GetLocalPlayerPageParameters reads the raw values and BuildCharacterPageQuery alone
 * escapes them, so another user of the raw values has to escape them itself. The web engine's
 * description is independent of the player.
 */
#include "game/client/ui/blocks/services/text/WebPageParameters.h"

#include "core/util/TextEscapes.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint16_t kUtf8 = 65001;

// Reads the property as an enumeration value, 0 when missing, and converts the mapper's text for
// it to UTF-8. Without a mapper entry the answer is an empty string.
RefString EnumText(WorldEntity* player, PropertyID property, std::uint32_t mapper)
{
    StringInfo text;
    RefString narrow;
    if (!EnumMapper::LookupStringInfo(mapper, ReadEntityEnum(player, property, 0), text)) return narrow;
    RefString::ConvertFromWide(text.GetText(false).CStr(), narrow, kUtf8);
    return narrow;
}

} // namespace

bool GetLocalPlayerPageParameters(RefString* race, RefString* characterClass, RefString* location,
                                  std::int32_t* level)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    if (race != nullptr) *race = EnumText(player, 0x100000FC, 0x1000006D);
    if (characterClass != nullptr) *characterClass = EnumText(player, 0x10001089, 0x1000006C);
    if (location != nullptr) {
        RefString text;
        // A failed format may have left something in text, so it is replaced by an empty string.
        if (!Position::FormatCommand(GetEntityPosition(player), text)) text = RefString();
        *location = text;
    }
    if (level != nullptr) *level = ReadEntityInt(player, 0x10001011, 1);
    return true;
}

RefString BuildCharacterPageQuery()
{
    RefString race, characterClass, location;
    std::int32_t level = 1;
    if (!GetLocalPlayerPageParameters(&race, &characterClass, &location, &level)) return RefString();
    // Starts with "&", so the result has to follow a query that already has a field. A level of 12
    // ends it with "&CHARLEVEL=12".
    RefString query("&CHARLOC=");
    query.AppendString(UrlEscape(location));
    query.Append("&CHARCLASS=");
    query.AppendString(PercentEncodeAllBytes(characterClass));
    query.Append("&CHARRACE=");
    query.AppendString(PercentEncodeAllBytes(race));
    query.AppendFormat("&CHARLEVEL=%d", level);
    return query;
}

RefWString& GetWebEngineDescription(RefWString& out)
{
    const UIWebCore* core = GetWebCore();
    // The text is copied into a local that outlives the formatting. Without an engine the result
    // is "Awesomium " with its trailing space.
    const std::string text = core != nullptr ? core->GetVersionText() : std::string();
    out = RefWString::FromFormat(u"Awesomium %hs", text.c_str());
    return out;
}
