// The character instance panel: one panel for the whole run, opened for a character by the
// template character screen and by the player's appearance panel, and made the first time
// either asks for it. What it shows of the character is its own; the openers know only its two
// ways of opening: for a character (its id and a text) or for the local player, whose instance
// flag (0x10004EA0) it reads. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;

class CharacterInstancePanel {
public:
    static constexpr PropertyID kInstanceFlag = 0x10004EA0;

    CharacterInstancePanel(UIElement* owner, bool flag) : m_owner(owner), m_flag(flag) {}
    virtual ~CharacterInstancePanel() = default;
    CharacterInstancePanel(const CharacterInstancePanel&) = delete;
    CharacterInstancePanel& operator=(const CharacterInstancePanel&) = delete;

    virtual void OpenForCharacter(InstanceID character, const StringInfo& text);
    virtual void OpenForLocalPlayer();

    // The panel of the run, made with the first owner (later owners are not taken).
    static CharacterInstancePanel& GetOrCreate(UIElement* owner);
    // The panel when it was made, else null.
    static CharacterInstancePanel* Find();
    static void ResetForTesting();

    UIElement* GetOwner() const { return m_owner; }
    bool GetFlag() const { return m_flag; }
    bool IsOpen() const { return m_open; }
    InstanceID GetCharacter() const { return m_character; }
    const StringInfo& GetText() const { return m_text; }
    // The local player's instance flag as the last opening for the player read it.
    bool GetPlayerInstanceFlag() const { return m_playerFlag; }
    std::uint32_t GetOpenCount() const { return m_openCount; }

private:
    UIElement* m_owner;
    bool m_flag;
    bool m_open = false;
    bool m_playerFlag = false;
    InstanceID m_character = kInvalidEntityInstanceID;
    StringInfo m_text;
    std::uint32_t m_openCount = 0;
};

// The panel of the run (made for the owner when there is none yet), opened for a character.
void OpenCharacterInstancePanel(UIElement* owner, InstanceID character, const StringInfo& text);
// The same, opened for the local player.
void OpenCharacterInstancePanelForLocalPlayer(UIElement* owner);
