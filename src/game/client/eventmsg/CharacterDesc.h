// CharacterDesc: one character of the account as the server describes it (the character
// set at logon, the result of a character creation), and NoticeCharacterSet, the ordered
// list of them that the character set message carries and its notice hands on.
//
// Both read and write their wire form through an Archive. A reader never trusts a count:
// a character count beyond the bytes left fails the archive before anything is allocated,
// and a failed read leaves the archive in error for the message to be dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/PropertyCollection.h"

class Archive;

class CharacterDesc {
public:
    // The word the description starts with before any is read.
    static constexpr std::uint32_t kDefaultWord = 0;

    CharacterDesc() = default;
    CharacterDesc(const CharacterDesc& other);
    CharacterDesc& operator=(const CharacterDesc&) = delete;
    ~CharacterDesc() = default;

    // InstanceID (8), name (UTF-16 text), word, two property collections, word, the
    // appearance in its own form, four words.
    void Serialize(Archive& archive);

    InstanceID id = kInvalidEntityInstanceID;
    RefWString name;
    std::uint32_t word = kDefaultWord;
    PropertyCollection properties;
    PropertyCollection secondProperties;
    std::uint32_t secondWord = 0;
    VisualDesc visual;
    std::uint32_t words[4] = {0, 0, 0, 0};
};

// The same record carried by the game-level character message.
using ServerNoticeRecord = CharacterDesc;

// The characters of the account in the order the server sent them.
class NoticeCharacterSet {
public:
    NoticeCharacterSet() = default;
    NoticeCharacterSet(const NoticeCharacterSet& other) = default;
    NoticeCharacterSet& operator=(const NoticeCharacterSet& other);

    // A 32-bit count, then each description in order. Reading replaces the content.
    void Serialize(Archive& archive);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(characters.size()); }

    std::vector<CharacterDesc> characters;
};
