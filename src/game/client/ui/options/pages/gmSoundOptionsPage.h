// The sound tab: the volumes and sound features, the player's sound options when the page may
// show them, and the voice settings (with the microphone test and the device lists) while voice
// chat is enabled in the world.
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmSoundOptionsPage final : public gmOptionsPage {
public:
    gmSoundOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
    // The voice section's rows made from tables: the first (with its header) and those after
    // the microphone test.
    static std::span<const OptionRowDesc> VoiceHeadRows();
    static std::span<const OptionRowDesc> VoiceRows();
};
