// PlayerStateCountdown (0x100000A2): a countdown text whose parent shows only while the local
// player's state (0x10000F89) is 4 or 5; entering either state starts the countdown with that
// state's length (10 s and 600 s unless the game data's record 0x10000037 of map 10 says
// otherwise). Other watched properties start it as a plain countdown. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"

class PlayerStateCountdown : public CountdownTextElement, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000A2;
    static constexpr PropertyID kStateProperty = 0x10000F89;
    static constexpr std::uint32_t kStateA = 4, kStateB = 5;
    static constexpr std::uint32_t kLengthsKey = 0x10000037, kLengthsMap = 10;
    static constexpr PropertyID kLengthA = 0x10005E8C, kLengthB = 0x10005E8D;

    PlayerStateCountdown(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerStateCountdown() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    float GetDurationA() const { return m_durationA; }
    float GetDurationB() const { return m_durationB; }

private:
    void OnValue(const PropertyValue& value);
    void ShowParent(bool shown);
    void WatchLocalPlayer();

    float m_durationA = 10.0f;
    float m_durationB = 600.0f;
};
