// GamePanel_16C (0x1000016C): a game panel on the plain element whose look and children come
// from its layout. It listens for the session's login and for the player-state family 13; what
// it does with them, and with the lookup tables and the text it keeps, belongs to the game
// windows that fill it. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class GamePanel_16C : public UIElement_Type14, public ECM_Session, public ECM_Game13 {
public:
    static constexpr std::uint32_t kClassId = 0x1000016C;
    using WordTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    GamePanel_16C(LayoutDesc* layout, const ElementDesc& desc);
    ~GamePanel_16C() override = default;

    const WordTable& GetFirstTable() const { return m_firstTable; }
    bool GetFlag() const { return m_flag; }
    const StringInfo& GetText() const { return m_text; }

protected:
    std::uint32_t m_words[4] = {};
    WordTable m_firstTable{23};
    bool m_flag = true;
    std::uint32_t m_word = 0;
    StringInfo m_text;
    WordTable m_secondTable{23};
    WordTable m_thirdTable{23};
};
