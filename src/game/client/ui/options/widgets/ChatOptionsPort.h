// What the chat page and its colour rows need beyond the options services: the player's chat
// type mask (game script 0x01020001), the chat type defaults of the client's chat type table,
// the names and colours of the chat colour enumeration (0x10000053: its count, the script
// 0x01180002 for a name, the shared game-UI helpers' colour by id) and the player's array
// property 0x1000276B of colour entries. The defaults answer "nothing there" where the owner is
// still to come (the mask, the chat type table, the names and colours) and read and write the
// local player's property through its entity. Tests install a double.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "core/string/RefWString.h"

// The value of one chat type's row: an enumerated value and a colour.
struct ChatColourValue {
    std::uint32_t value = 0;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool operator==(const ChatColourValue& other) const
    {
        return value == other.value && colour.r == other.colour.r && colour.g == other.colour.g &&
               colour.b == other.colour.b && colour.a == other.colour.a;
    }
};

class ChatOptionsPort {
public:
    virtual ~ChatOptionsPort() = default;
    virtual bool GetPlayerChatMask(std::uint64_t& mask);
    // The chat type table's record for the row's mask (open point: ChatTypeDefaults).
    virtual bool GetChatTypeDefault(std::uint64_t rowMask, ChatColourValue& out);
    virtual std::uint32_t GetColourNameCount();
    virtual RefWString GetColourName(std::uint32_t value);
    virtual bool GetColorForId(std::uint32_t value, Color& out);
    // The player's entry with the key; false without a player, the array or such an entry
    // (entries lacking one of their three members are not seen).
    virtual bool ReadEntry(std::uint64_t key, ChatColourValue& out);
    // Sets the entry with the key (appending it when the array has none) and asks the server
    // for the array when anything changed; every other entry stays as it is. `changed` says
    // whether a request went out; the result is the request's (false when nothing changed).
    virtual bool WriteEntry(std::uint64_t key, const ChatColourValue& value, bool& changed);

    static ChatOptionsPort& Get();
    // Null restores the defaults.
    static void Set(ChatOptionsPort* port);
};
