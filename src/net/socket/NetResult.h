// NetResult: the outcome of a network operation as the layers report it to each other and to
// the logon: two 32-bit words, {0, 0} for success. The first word is the failure code; the
// second its category, where 0 stands for the reporting layer's default category.
#pragma once

#include <cstdint>

struct NetResult {
    std::uint32_t code = 0;
    std::uint32_t category = 0;

    bool Succeeded() const { return code == 0; }
    bool operator==(const NetResult& other) const { return code == other.code && category == other.category; }
};
