/*
 * Gathers player and character names for the UI and builds texts for web pages and item links. The
 * known-names list is emptied once and then filled by each source in turn, while the key set and
 * the id table are built from the account's character list alone. Nothing is cached here: player,
 * characters and script answers are fetched anew on each call, and a missing player or failed
 * script ends a step early without an error.
 */
#include "game/client/ui/blocks/services/entity/PlayerNameLists.h"

#include <string>

#include "core/util/TextEscapes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/entity/CharacterList.h"
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"
#include "platform/crt/Utf16.h"

namespace {

constexpr std::uint32_t kContactBuckets = 23;

// The account's characters other than the local player of the player's class, in list order.
template <class Visit> void VisitOtherCharactersOfClass(Visit visit)
{
    // The local copy keeps this walk valid even if a visitor causes the account's list to change.
    const std::vector<FrontEndCharacter> characters = GetFrontEndData().GetCharacterList();
    if (characters.empty()) return;
    InstanceID self = kInvalidEntityInstanceID;
    GetLocalPlayerID(self);
    // Flag 0 must be equal on both sides, so a player whose id has it clear gets only characters
    // whose ids have it clear too.
    const bool selfFlag = InstanceIDHasFlag0(self);
    for (const FrontEndCharacter& character : characters)
        if (character.id != self && InstanceIDHasFlag0(character.id) == selfFlag) visit(character);
}

} // namespace

void AddScriptKnownNames(std::vector<RefWString>& names)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    HashTable<HashMapNode<std::uint64_t, PlayerPropertyRecord>> contacts(kContactBuckets);
    // On false the list keeps what it already held, since this function only adds to it.
    if (!InvokeEntityScript_0102_001A(player, contacts)) return;
    InstanceID self = kInvalidEntityInstanceID;
    GetLocalPlayerID(self);
    for (auto it = contacts.Begin(); it != contacts.End(); ++it) {
        StringInfo name;
        if (it->key != self && it->value.GetStringInfo(PlayerPropertyRecord::kName, name))
            InsertKnownNameSorted(names, name.GetText());
    }
}

void BuildKnownPlayerNames(std::vector<RefWString>& names)
{
    // Only this function clears the list; the calls below add to what is there, so clearing must
    // come first.
    names.clear();
    AddScriptKnownNames(names);
    AddSocialKnownNames(names);
    CollectOtherCharacterNames(names, true);
}

void CollectOtherCharacterNameKeys(NameKeySet& keys)
{
    VisitOtherCharactersOfClass([&](const FrontEndCharacter& character) {
        // Lowering works on a copy, one UTF-16 unit at a time, so the length stays the same:
        // "Anna" becomes the key "anna", and a lookup must lower its text likewise.
        std::u16string lowered = character.name;
        for (char16_t& c : lowered)
            c = platform::ToLowerW(c);
        const RefWString key = RefWString::FromChars(lowered.data(), static_cast<std::uint32_t>(lowered.size()));
        if (!keys.Contains(key)) keys.InsertKey(key);
    });
}

void FillCharacterNameTable(IdStringTable& table)
{
    table.Clear();
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList())
        table.Insert(character.id, RefString::FromWideAnsi(character.name.c_str()));
}

RefWString& GetEscapedAccountText(RefWString& out)
{
    out = EscapedAccountText();
    return out;
}

RefWString& EscapeWideForUrl(RefWString& out, const RefWString& text)
{
    out = UrlEscapeWide(text);
    return out;
}

bool ReloadStyleRecords()
{
    return LoadStyleRecords();
}

bool MakeItemInstanceLinkText(InstanceID item, const StringInfo& label, StringInfo& out)
{
    // The label is resolved before the script is invoked, so a label without text costs no script
    // call. The early returns leave out untouched.
    if (item == kInvalidEntityInstanceID) return false;
    if (!label.Resolve(false, false)) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    LinkedObjectRecord record;
    if (!InvokeScript_0843_00A1(player, item, record)) return false;
    return display_texts::MakeRecordLinkText(record, label, out);
}
