/*
 * Copies character descriptions and moves them through an Archive, singly or as a counted list.
 * The same routine reads and writes a description, so the order of its calls is the wire layout
 * and must not change on one side alone. The list reader checks the count, reserves the room, then
 * reads each element in place and stops at the first error.
 */
#include "game/client/eventmsg/CharacterDesc.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

CharacterDesc::CharacterDesc(const CharacterDesc& other)
    : id(other.id),
      name(other.name),
      word(other.word),
      properties(other.properties),
      secondProperties(other.secondProperties),
      secondWord(other.secondWord),
      visual(other.visual)
{
    for (int i = 0; i < 4; ++i)
        words[i] = other.words[i];
}

void CharacterDesc::Serialize(Archive& archive)
{
    // The value goes through a local, so a read that fails leaves id as it was.
    std::uint64_t raw = id;
    if (SerializeUInt64Field(archive, raw))
        id = raw;
    archive.SerializeWString(name);
    archive.SerializeUInt32(word);
    properties.Serialize(archive);
    secondProperties.Serialize(archive);
    archive.SerializeUInt32(secondWord);
    visual.Serialize(archive);
    for (std::uint32_t& w : words)
        archive.SerializeUInt32(w);
}

NoticeCharacterSet& NoticeCharacterSet::operator=(const NoticeCharacterSet& other)
{
    if (this != &other) {
        // The elements cannot be assigned, only copy-constructed, hence a full copy and a swap. If
        // copying throws, the old list is still intact.
        std::vector<CharacterDesc> copy(other.characters);
        characters.swap(copy);
    }
    return *this;
}

void NoticeCharacterSet::Serialize(Archive& archive)
{
    std::uint32_t count = Count();
    if (archive.SerializeUInt32(count) == nullptr)
        return;
    if (archive.IsWriting()) {
        for (CharacterDesc& character : characters) {
            character.Serialize(archive);
            if (archive.IsInError())
                return;
        }
        return;
    }
    characters.clear();
    // The fixed fields alone (InstanceID, two words, the appearance's mask, four words)
    // take 36 bytes.
    constexpr std::uint32_t kMinCharacterBytes = 8 + 4 + 4 + 4 + 16;
    // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 100
    // bytes left, 100 / 36 gives 2, so a count of 3 is refused.
    if (count > archive.GetBytesLeft() / kMinCharacterBytes) {
        archive.SetError(E_FAIL);
        return;
    }
    // Room for all of them first: a description copied while the list grows is an appearance
    // merged into an empty one, not the one read.
    characters.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        characters.emplace_back();
        characters.back().Serialize(archive);
        if (archive.IsInError()) {
            // Drops the half-read element; the complete ones before it stay in the list.
            characters.pop_back();
            return;
        }
    }
}
