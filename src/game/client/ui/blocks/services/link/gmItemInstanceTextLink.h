// gmItemInstanceTextLink (link class 0x10000007, type 0x10000006): an item instance, packed as
// link text of its linked-object record. Both ids must be valid. The scripts hear of the
// instance when the link is read (script 0x084A0081) and release it when the link goes (script
// 0x084A0080, only with a local player). Actions as gmItemTextLink. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/services/link/gmItemTextLink.h"

class gmItemInstanceTextLink final : public gmItemTextLink {
public:
    static constexpr std::uint32_t kLinkClass = 0x10000007, kLinkType = 0x10000006;
    static constexpr PropertyID kInstanceProperty = 0x10002897, kDataProperty = 0x10002896;

    gmItemInstanceTextLink();
    bool ParsePayload(std::u16string_view text) override;

protected:
    ~gmItemInstanceTextLink() override;
};
