/*
 * Serves the command forwarding handlers by passing their calls on to the game data, the input
 * manager, the game scripts and the music manager. The one state kept between calls is
 * m_endedTextTold: EndHeldAction sets it and the next ShowHeldActionEndedText uses it up, so the
 * handler has to call them in that order.
 */
#include "game/client/program/ProgramCommandForwardingPorts.h"

#include <utility>

#include "core/string/RefWString.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/sound/music/MusicManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/keys/ActionKeySource.h"

bool ProgramCommandForwardingPorts::ReadShortcutTable(std::vector<ShortcutTableEntry>& out)
{
    // Cleared before any check, so a false return leaves an empty list and no entries of an
    // earlier read. An empty array in the data is not a failure: it gives true with no entries.
    out.clear();
    const DBObjectRef object(kTableKey, kTableSelector);
    const auto* table = dynamic_cast<const DBProperties*>(object.Get());
    PropertyValue entries;
    std::uint32_t count = 0;
    if (table == nullptr || !table->Get(kTableEntries, entries) || entries.GetType() != PropertyType::Array ||
        !entries.GetArraySize(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        ShortcutTableEntry entry;
        PropertyValue element;
        // The command may be an enumeration or a property name; the slot an integer.
        if (entries.GetArrayElement(i, element) && element.GetType() == PropertyType::Struct &&
            PropertyValueNested::GetObjectEnum(element, kEntryCommand, entry.command) && entry.command != 0 &&
            !PropertyValueNested::GetObjectInt(element, kEntrySlot, entry.slot))
            entry.slot = -1;
        // Pushed even when the element could not be read, so that an entry's index stays its index
        // in the data: three elements with a bad second one still give three entries. The slot
        // becomes -1 only when a nonzero command was read and its slot was not.
        out.push_back(entry);
    }
    return true;
}

bool ProgramCommandForwardingPorts::KeyTextForCommand(std::uint32_t command, RefWString& out)
{
    ActionKeySource& keys = GetActionKeySource();
    std::vector<KeyBindingInfo> bindings;
    // Only the first binding's text is used; with no binding, out is left as it was.
    if (!keys.GetActionBindings(command, bindings, kMaxBindings) || bindings.empty()) return false;
    out = keys.GetBindingText(bindings.front());
    return true;
}

std::uint32_t ProgramCommandForwardingPorts::ActionOfCommand(std::uint32_t command)
{
    return InvokeScript_0116_0001(static_cast<std::int32_t>(command));
}

void ProgramCommandForwardingPorts::SetCommandCategory(const void* owner, bool on)
{
    if (owner == nullptr) return;
    if (on)
        CInputManager::Get().ActivateInputMap(kCommandCategory, owner, 0);
    else
        CInputManager::Get().DeactivateInputMap(kCommandCategory, owner);
}

bool ProgramCommandForwardingPorts::IsActionHeld()
{
    return music::MusicManager::Get().IsSongLoaded();
}

void ProgramCommandForwardingPorts::EndHeldAction()
{
    // Worked out before the stop, since IsActionHeld asks whether a song is loaded. Plain
    // assignment also drops a flag left over from an earlier end.
    m_endedTextTold = music::MusicManager::Get().GetHost() != nullptr && IsActionHeld();
    music::MusicManager::Get().StopLocalSongNow();
}

void ProgramCommandForwardingPorts::ActionStarted(std::uint32_t action, double)
{
    music::MusicManager::Get().PlayLiveNote(action, kLiveNoteVelocity, false);
}

void ProgramCommandForwardingPorts::ActionEnded(std::uint32_t action, double)
{
    music::MusicManager::Get().StopLiveNote(action);
}

// Reading the flag clears it, so one EndHeldAction holds back one text at most.
void ProgramCommandForwardingPorts::ShowHeldActionEndedText()
{
    // The music manager's stop has told the player already: a second text would show twice.
    if (std::exchange(m_endedTextTold, false)) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(kHeldEndedToken, kHeldEndedTable);
    InvokeEntityTextCallback(player, text, kHeldEndedKind);
}
