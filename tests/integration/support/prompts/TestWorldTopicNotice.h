// The mount windows' panel's own topic notice in the test world: "/topic" asks the server, which
// answers with the notice (a role notice of the controlled entity panels' list, carrying nothing).
// The panel brings its summary topic forward and opens on it, or refreshes when it is open.
#pragma once

#include <cstdint>
#include <vector>

class NetMessage;

namespace testworld {

// The "/topic" request (client message 0x30000038 with the topic word), and the server's answer.
bool IsTestWorldTopicRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
NetMessage* TestWorldTopicNotice();

} // namespace testworld
