// The test world's player value: an entity property text of the panel's left column, under the
// player's flag, that shows the local player's whole number kPlayerValueProperty as the server
// sets it; nothing while the player has none. The server sets it when a scenario asks it to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/property/PropertyValue.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

inline constexpr PropertyID kPlayerValueProperty = 0x7E00F101;

struct PlayerValuePlace {
    static constexpr int kX = 16, kY = 424, kWidth = 120, kHeight = 18;
};

// The text, placed within the panel that fills the window from its corner.
ElementDesc PlayerValueElement();
// The value's definition; call while the layout's master property table is installed.
void AddTestWorldPlayerValue(clcachetest::ClientSetLayout& layout);
// The server sets one property of the local player now: its definition's type, and the value
// that set writes into a value of that property.
void SendPlayerProperty(testsupport::TestWorldServer& server, PropertyID id, PropertyType type,
                        const std::function<void(PropertyValue&)>& set);
// The server tells the player the texts of one of its script objects now (notice 0x10000467 on
// the player): the paged entry panels whose object it is take them.
void SendPlayerScriptTexts(testsupport::TestWorldServer& server, std::uint32_t object,
                           const std::vector<std::u16string>& texts);
// The server sets the player's value now.
void SendPlayerValue(testsupport::TestWorldServer& server, std::int32_t value);

} // namespace testworld
