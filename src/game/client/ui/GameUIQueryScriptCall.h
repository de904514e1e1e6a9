// The query elements' questions put to the game scripts: script function 0x010D0001 through its
// generated call stub. The program installs one of these while the game UI is up and reports at
// teardown how many questions it passed and how the scripts answered.
#pragma once

#include <cstdint>

#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/ui/GameUIQueryElement.h"

// The script's form of a query target: all three words are kept, so a target bound by both an
// InstanceID and a data id reaches the script as both.
TargetReference ToTargetReference(const QueryTarget& target);

class ScriptGameUIQueryScripts final : public GameUIQueryScripts {
public:
    // The stub's status word as the script gives it; 0 with the reply and request id untouched
    // when there is no script runtime or the call fails.
    std::uint32_t Query(const QueryTarget& target, PropertyID kind, const PropertyCollection& request,
                        PropertyValue& reply, std::uint32_t& requestId) override;

    std::uint32_t GetCallCount() const { return m_calls; }
    std::uint32_t GetAnsweredCount() const { return m_answered; }
    std::uint32_t GetLaterCount() const { return m_later; }
    // Any other status: the element shows nothing for it.
    std::uint32_t GetOtherCount() const { return m_calls - m_answered - m_later; }

private:
    std::uint32_t m_calls = 0;
    std::uint32_t m_answered = 0;
    std::uint32_t m_later = 0;
};
