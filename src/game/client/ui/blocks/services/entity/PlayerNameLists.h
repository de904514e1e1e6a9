// Names of players the local player knows (for name completion), the account's character names
// by id and as lower-cased keys, the URL-escaped account and wide texts for web pages, and the
// text of an item-instance link. Each degrades to nothing (or false, or "UNKNOWN") without the
// local player, the character list or the service it reads. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"

class IdStringTable;
class StringInfo;

using NameKeySet = HashTable<HashSetNode<RefWString>>;

// Emptied, then filled sorted without repeats from the scripts' contacts, the social window's
// known players and the account's other characters of the player's class.
void BuildKnownPlayerNames(std::vector<RefWString>& names);
// The contacts game script 0x0102001A lists for the local player, but the player.
void AddScriptKnownNames(std::vector<RefWString>& names);
// The account's other characters of the player's class (id flag 0), lower-cased; a key already
// held is kept.
void CollectOtherCharacterNameKeys(NameKeySet& keys);
// Emptied, then every character of the account (the player's included) by id.
void FillCharacterNameTable(IdStringTable& table);
// The account's text property 394 URL-escaped, else "UNKNOWN"; out is also returned.
RefWString& GetEscapedAccountText(RefWString& out);
RefWString& EscapeWideForUrl(RefWString& out, const RefWString& text);
bool ReloadStyleRecords();
// The link text (token 0x0E2C9045 of table 0x1000000F) of the item the local player's script
// 0x084300A1 describes; false for the invalid id, a label that does not resolve, without a
// player or when the script gives no record.
bool MakeItemInstanceLinkText(InstanceID item, const StringInfo& label, StringInfo& out);
