/*
 * Keeps a single panel for the process and records in it the character, text and flag of the
 * latest opening. The free functions fetch the panel through GetOrCreate and then open it. The
 * local player's way reads its flag first and then goes through OpenForCharacter, so both ways
 * share the counting and the log line.
 */
#include "game/client/ui/blocks/services/CharacterInstancePanel.h"

#include <memory>

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// The holder of the run's panel; it lives until the process ends.
std::unique_ptr<CharacterInstancePanel>& Holder()
{
    static std::unique_ptr<CharacterInstancePanel> panel;
    return panel;
}

} // namespace

void CharacterInstancePanel::OpenForCharacter(InstanceID character, const StringInfo& text)
{
    m_character = character;
    m_text = text;
    m_open = true;
    ++m_openCount;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Character instance panel: opened for character 0x%016llX\n",
                     static_cast<unsigned long long>(character));
}

void CharacterInstancePanel::OpenForLocalPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    bool flag = false;
    // The flag is assigned on each call, so a missing player, a missing property or a value that
    // is not a bool stores false instead of leaving the answer of an earlier opening.
    m_playerFlag = player != nullptr && EntityProperties::Inq(player, kInstanceFlag, value) && value.GetBool(flag) && flag;
    OpenForCharacter(player != nullptr ? player->instanceID : kInvalidEntityInstanceID, StringInfo());
}

CharacterInstancePanel& CharacterInstancePanel::GetOrCreate(UIElement* owner)
{
    std::unique_ptr<CharacterInstancePanel>& panel = Holder();
    if (!panel) panel = std::make_unique<CharacterInstancePanel>(owner, true);
    return *panel;
}

CharacterInstancePanel* CharacterInstancePanel::Find()
{
    return Holder().get();
}

void CharacterInstancePanel::ResetForTesting()
{
    // Pointers and references handed out earlier dangle after this; the next GetOrCreate makes a
    // new panel and takes its owner.
    Holder().reset();
}

void OpenCharacterInstancePanel(UIElement* owner, InstanceID character, const StringInfo& text)
{
    CharacterInstancePanel::GetOrCreate(owner).OpenForCharacter(character, text);
}

void OpenCharacterInstancePanelForLocalPlayer(UIElement* owner)
{
    CharacterInstancePanel::GetOrCreate(owner).OpenForLocalPlayer();
}
