// GameDataRecord: the base of the game records that carry a 32-bit record id before their own
// fields. Scripts read and write that id through one pair of natives registered under every
// class derived from it (game/client/scriptnatives/GameNativeConventions.h).
#pragma once

#include <cstdint>

class GameDataRecord {
public:
    GameDataRecord() noexcept = default;
    explicit GameDataRecord(std::uint32_t id) noexcept : m_id(id) {}
    GameDataRecord(const GameDataRecord&) noexcept = default;
    GameDataRecord& operator=(const GameDataRecord&) noexcept = default;
    virtual ~GameDataRecord() = default;

    std::uint32_t GetID() const noexcept { return m_id; }
    void SetID(std::uint32_t id) noexcept { m_id = id; }
    // Where the id lives, for the id natives.
    std::uint32_t& IdWord() noexcept { return m_id; }

private:
    std::uint32_t m_id = 0;
};
