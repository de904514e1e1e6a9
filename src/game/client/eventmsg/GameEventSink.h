// IGameEventSink: how the game-level messages from the server reach the game's global event
// handler, which answers it beside IGlobalEventSink. Each operation fires one notice and
// keeps no state; references to message fields are valid for the call only.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"

class CharacterDesc;
class RefString;

// {B14973CD-A40B-4169-B58B-B4ACD0016242}
inline constexpr IID IID_GameEventSink = MakeGuid(0xB14973CD, 0xA40B, 0x4169, 0xB58B, 0xB4ACD0016242ull);

class IGameEventSink : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_GameEventSink;

    virtual void Notify_100003CD(std::uint32_t value) = 0;
    virtual void Notify_100003CE(CharacterDesc& character) = 0; // the ServerNoticeRecord
    virtual void Notify_100004ED(RefString& text) = 0;
    virtual void Notify_100004F3() = 0;
    // Fires only for a non-zero byte.
    virtual void Notify_000000CF(std::uint8_t flag) = 0;
    // Fires with an empty text.
    virtual void Notify_100003CC() = 0;

protected:
    ~IGameEventSink() override = default;
};
