// The choice of the character named at start-up among the account's characters.
#include "game/client/program/StartupCharacterEntry.h"

#include <gtest/gtest.h>

#include "game/client/eventmsg/CharacterDesc.h"

namespace {

NoticeCharacterSet Characters(std::initializer_list<std::pair<InstanceID, const char16_t*>> entries)
{
    NoticeCharacterSet set;
    for (const auto& [id, name] : entries) {
        CharacterDesc character;
        character.id = id;
        character.name = RefWString::FromCString(name);
        set.characters.push_back(character);
    }
    return set;
}

TEST(StartupCharacterEntry, shouldChooseTheNamedCharacterOrTheFirst)
{
    const NoticeCharacterSet set =
        Characters({{kInvalidEntityInstanceID, u"Ghost"}, {0x11, u"Anna"}, {0x12, u"+Berit"}, {0x13, u"berit"}});
    struct Case {
        const char* name;
        int chosen;
    } const cases[] = {
        {"", 1},       // no name: the first character with an id (a slot without one is skipped)
        {"anna", 1},   // without regard to case
        {"BERIT", 2},  // "+" and the name matches, and the first match wins
        {"Ghost", -1}, // a slot without a character is never entered
        {"Carl", -1},  // no such character: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupCharacterEntry::ChooseCharacter(set, RefString(c.name)), c.chosen) << c.name;
    EXPECT_EQ(StartupCharacterEntry::ChooseCharacter(NoticeCharacterSet(), RefString()), -1);
}

} // namespace
