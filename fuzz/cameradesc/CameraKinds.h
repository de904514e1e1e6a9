// The camera controller kinds' enumeration (key 55) as the data names them, served to the
// cameradesc target by an in-memory database (shared with the seed writer, whose texts name a
// controller by it).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cameradesc {

inline constexpr std::uint32_t kEnumerationMap = 0x28000007;
inline constexpr std::uint32_t kKindsMapper = 0x23000037;

inline const std::vector<std::pair<std::uint32_t, std::string>>& KindNames()
{
    static const std::vector<std::pair<std::uint32_t, std::string>> names = {
        {1, "ThirdPerson"}, {2, "FirstPerson"}, {3, "Cinematic"}, {4, "Flight"}};
    return names;
}

} // namespace cameradesc
