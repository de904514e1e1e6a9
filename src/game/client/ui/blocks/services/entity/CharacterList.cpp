/*
 * Finds characters and names in the front end's character list, generates random names and reads
 * typed numbers. A name lookup by id tries further sources when the list has no match. The
 * generators share one retry loop that asks a script for a candidate and the name filter for a
 * verdict. The installed native lookup is the only state kept here.
 */
#include "game/client/ui/blocks/services/entity/CharacterList.h"

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <string>

#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

NativeObjectNameLookup g_nativeNames = nullptr;

RefWString NameOf(const FrontEndCharacter& character)
{
    return RefWString::FromChars(character.name.data(), static_cast<std::uint32_t>(character.name.size()));
}

// Tries candidates until one passes. The script gets three fresh buffers on every attempt, so
// nothing carries over from a refused one, and name is overwritten each time.
template <class Candidate> bool GenerateName(RefWString& name, Candidate candidate)
{
    for (std::uint32_t attempt = 0; attempt < kNameGeneratorAttempts; ++attempt) {
        Buffer<RefWString> a, b, c;
        name = candidate(a, b, c);
        if (IsGeneratedNameAccepted(name)) return true;
    }
    return false;
}

} // namespace

bool FindSpecialCharacter(FrontEndCharacter& out)
{
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList())
        if (InstanceIDHasFlag2(character.id) || InstanceIDHasFlag3(character.id)) {
            out = character;
            return true;
        }
    return false;
}

bool FindCharacterName(InstanceID id, RefWString& out)
{
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList())
        if (character.id == id) {
            out = NameOf(character);
            return true;
        }
    return false;
}

void SetNativeObjectNameLookup(NativeObjectNameLookup lookup)
{
    g_nativeNames = lookup;
}

bool HasNativeObjectNameLookup()
{
    return g_nativeNames != nullptr;
}

bool FindNameForId(InstanceID id, RefWString& out)
{
    // The sources are asked in order and the first success ends the search, so a listed
    // character's name wins over the other two.
    return FindCharacterName(id, out) || LookupChannelMemberName(id, out) ||
           (g_nativeNames != nullptr && g_nativeNames(id, out));
}

void CollectOtherCharacterNames(std::vector<RefWString>& names, bool sameClass)
{
    const std::vector<FrontEndCharacter> characters = GetFrontEndData().GetCharacterList();
    if (characters.empty()) return;
    // Starting from the invalid id gives self a defined value even if the call below stores
    // nothing.
    InstanceID self = kInvalidEntityInstanceID;
    GetLocalPlayerID(self);
    const bool selfFlag = InstanceIDHasFlag0(self);
    for (const FrontEndCharacter& character : characters) {
        if (character.id == self) continue;
        if (sameClass && InstanceIDHasFlag0(character.id) != selfFlag) continue;
        InsertKnownNameSorted(names, NameOf(character));
    }
}

bool IsGeneratedNameAccepted(const RefWString& candidate)
{
    RefWString matched;
    // Zero from the filter means no objection. The matched text is required by the call but not
    // used.
    return NameFilterSystem::CheckTabooName(candidate, matched, static_cast<std::uint32_t>(GetGameUIMode())) == 0;
}

bool GenerateNameFromTwoKeys(std::int32_t keyA, std::int32_t keyB, RefWString& name)
{
    return GenerateName(name, [&](Buffer<RefWString>& a, Buffer<RefWString>& b, Buffer<RefWString>& c) {
        return InvokeScript_0BE4_000F(keyA, keyB, a, b, c);
    });
}

bool GenerateNameFromKey(std::int32_t key, RefWString& name)
{
    return GenerateName(name, [&](Buffer<RefWString>& a, Buffer<RefWString>& b, Buffer<RefWString>& c) {
        return InvokeScript_0BE4_0010(key, a, b, c);
    });
}

std::uint32_t ParseTypedNumber(const RefWString& text)
{
    std::u16string_view view = text.GetView();
    // Base 0 below would take a leading 0 as the octal or hexadecimal prefix. Without it "010"
    // becomes "10" and reads as ten; "000" becomes empty and reads as 0.
    while (!view.empty() && view.front() == u'0')
        view.remove_prefix(1);
    std::wstring wide(view.begin(), view.end());
    // wcstoul sets errno only on failure, so an older ERANGE has to be cleared first.
    errno = 0;
    const unsigned long value = std::wcstoul(wide.c_str(), nullptr, 0);
    // Where unsigned long has 32 bits this test always holds, and an overflow already reads as
    // 0xFFFFFFFF.
    if (value <= UINT32_MAX) return static_cast<std::uint32_t>(value);
    // A negated number wraps within 32 bits, as the 32-bit reading gives it.
    const unsigned long negated = 0ul - value;
    // With a 64-bit unsigned long, "-5" reads as 2^64 - 5; its negation is 5, and the cast gives
    // 0xFFFFFFFB. An overflow yields the largest value, whose negation is 1, so ERANGE must be
    // ruled out; the minus sign rules out a huge positive number.
    if (errno != ERANGE && negated <= UINT32_MAX && wide.find(L'-') != std::wstring::npos)
        return static_cast<std::uint32_t>(value);
    return UINT32_MAX;
}
