/*
 * Builds, edits and saves the quick-slot bars, aliases and chat tables of a profile. One Serialize
 * serves both directions: the mask is computed by SectionMask when writing and taken from the
 * archive when reading, and its bits then choose the sections to move. Errors stay in the archive,
 * so the code tests IsInError between sections and stops at the first one. Bars are made by
 * ResetBars, which InitBars and the reading path call only after emptying the bar list, so that
 * exactly six result.
 */
#include "game/client/records/GameplayOptionsProfile.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/records/text/DebugTexts.h"

namespace {

// The enumerations that name pet commands and shortcut types.
constexpr std::uint32_t kPetCommandNames = 0x1000014D;
constexpr std::uint32_t kShortcutTypeNames = 0x1000012D;

// The label brings the opening bracket and this adds the closing one: "Pet: [" with the text "Sit"
// gives "Pet: [Sit]".
RefWString Bracketed(const char* label, const RefString& narrow)
{
    RefWString out = RefWString::FromAnsi(label);
    out.AppendString(RefWString::FromAnsi(narrow.CStr()));
    out.AppendString(RefWString::FromAnsi("]"));
    return out;
}

} // namespace

// The type decides which field is shown, and the other fields are ignored even when set. A type
// without a case is shown through the names of the shortcut type enumeration.
RefWString Shortcut::Describe() const
{
    using namespace debug_texts;
    switch (type) {
    case 0: return RefWString::FromAnsi("Empty");
    case 2: {
        RefWString out = Bracketed("Item: [", InstanceIDDebugText(id));
        out.AppendString(Bracketed("[", DataIDText(dataId)));
        return out;
    }
    case 3:
    case 4: {
        RefWString out = RefWString::FromAnsi(type == 3 ? "Friend: [" : "Alias: [");
        out.AppendString(text);
        out.AppendString(RefWString::FromAnsi("]"));
        return out;
    }
    case 5: return Bracketed("Emote: [", DataIDText(dataId));
    case 6: return Bracketed("Skill: [", DataIDText(dataId));
    case 9: return Bracketed("Hobby: [", DataIDText(dataId));
    case 12: return Bracketed("CosmeticPetTrick: [", DataIDText(dataId));
    case 7: return Bracketed("Pet: [", EnumValueText(word, kPetCommandNames));
    default: return Bracketed("Unknown: [", EnumValueText(type, kShortcutTypeNames));
    }
}

// Old bars are emptied but not removed, so a profile that holds six bars ends with twelve, and the
// new slots go to the first six. When this returns false the bars may be partly built.
bool GameplayOptionsProfile::ResetBars(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < bars.Count(); ++i) bars[i].Resize(0);
    for (std::uint32_t i = 0; i < kBarCount; ++i) {
        if (!bars.Add(Bar())) return false;
    }
    for (std::uint32_t i = 0; i < kBarCount; ++i) {
        for (std::uint32_t s = 0; s < count; ++s) {
            if (!bars[i].Add(Shortcut())) return false;
        }
    }
    return true;
}

bool GameplayOptionsProfile::ResizeBars(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < bars.Count(); ++i) {
        Bar& bar = bars[i];
        const std::uint32_t old = bar.Count();
        if (!bar.Resize(count)) return false;
        // Only slots past the old count are cleared: growing from 10 to 12 clears slots 10 and 11,
        // while shrinking skips the loop.
        for (std::uint32_t s = old; s < count; ++s) bar[s].Clear();
    }
    return true;
}

bool GameplayOptionsProfile::InitBars(std::uint32_t count)
{
    bars.Resize(0);
    return ResetBars(count);
}

// Only the data id is compared, not the type, so an id of 0 also matches cleared slots. With
// listedBar 1 and matches at bar 0 slot 3 and bar 1 slot 5, both slots change but only 5 is
// appended to `replaced`.
bool GameplayOptionsProfile::ReplaceShortcutsByDataID(std::uint32_t dataId, const Shortcut& shortcut,
                                                      std::uint32_t listedBar, Buffer<std::uint32_t>& replaced)
{
    const Shortcut copy = shortcut; // the shortcut may be one of the slots
    bool any = false;
    for (std::uint32_t b = 0; b < bars.Count() && b < kBarCount; ++b) {
        Bar& bar = bars[b];
        for (std::uint32_t s = 0; s < bar.Count(); ++s) {
            if (bar[s].dataId != dataId) continue;
            bar[s] = copy;
            any = true;
            if (b == listedBar) replaced.Add(s);
        }
    }
    return any;
}

bool GameplayOptionsProfile::SetAlias(const RefWString& alias, const RefWString& replacement)
{
    aliases.Set(alias, replacement);
    return true;
}

RefWString GameplayOptionsProfile::DumpAliases() const
{
    RefWString text;
    for (const auto& node : aliases) {
        text.Append(u"alias [");
        text.AppendString(node.key);
        text.Append(u"] == [");
        text.AppendString(node.value);
        text.Append(u"]\n");
    }
    return text;
}

// Only the fields the type uses are moved, so on reading the others keep what the slot held;
// SerializeBar clears its slots first for that reason. A new type needs a case here, or saving it
// puts the archive in error and ends the bar.
void Shortcut::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(type) == nullptr) return;
    switch (type) {
    case 0: break;
    case 2:
        if (SerializeUInt64Field(archive, id)) archive.SerializeUInt32(dataId);
        break;
    case 5:
    case 6:
    case 9:
    case 12: archive.SerializeUInt32(dataId); break;
    case 3:
    case 4: archive.SerializeWString(text); break;
    case 7: archive.SerializeUInt32(word); break;
    default: archive.SetError(E_FAIL); break;
    }
}

namespace options_profile_detail {

// The type word of the slot: at least 4 bytes.
constexpr std::uint32_t kMinShortcutBytes = 4;

void SerializeBar(Archive& archive, GameplayOptionsProfile::Bar& bar)
{
    std::uint32_t count = bar.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass the test. Checking before Resize keeps a damaged count from causing a huge
        // allocation.
        if (std::uint64_t{count} * kMinShortcutBytes > archive.GetBytesLeft() || !bar.Resize(count)) {
            archive.SetError(E_FAIL);
            return;
        }
        for (Shortcut& slot : bar) slot.Clear();
    }
    for (Shortcut& slot : bar) {
        if (archive.IsInError()) return;
        slot.Serialize(archive);
    }
}

// A read replaces the table's contents, so when two sections feed the same table the later one
// wins. The movers let one routine serve text and word tables, and minEntryBytes is the least
// space one saved key and value can take.
template <class Table, class KeyMover, class ValueMover>
void SerializeOptionTable(Archive& archive, Table& table, KeyMover&& moveKey, ValueMover&& moveValue,
                          std::uint32_t minEntryBytes)
{
    if (archive.IsReading()) table.Clear();
    using Node = typename Table::NodeType;
    SerializePrimeIndexedMap(
        archive, table, [&moveKey](Archive& a, Node& node) { moveKey(a, node.key); },
        [&moveValue](Archive& a, Node& node) {
            moveValue(a, node.value);
            return !a.IsInError();
        },
        minEntryBytes);
}

void MoveWord(Archive& archive, std::uint32_t& word) { archive.SerializeUInt32(word); }
void MoveText(Archive& archive, RefWString& text) { archive.SerializeWString(text); }
void MoveFlagWord(Archive& archive, std::uint64_t& word) { SerializeUInt64Field(archive, word); }

// An older map of 32-bit values, widened into the 64-bit map.
void ReadOldFlagMap(Archive& archive, GameplayOptionsProfile::ChatTable& into)
{
    // The values need a table of their own here because they are saved 4 bytes wide: the entry
    // minimum is 4 + 4 = 8, against 4 + 8 = 12 for the current maps.
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> old(23);
    SerializeOptionTable(archive, old, &MoveWord, &MoveWord, 8);
    for (auto it = old.Begin(); it != old.End(); ++it) into.Set(it->key, std::uint64_t{it->value});
}

} // namespace options_profile_detail

void GameplayOptionsProfile::Reset()
{
    aliases.Clear();
    for (Bar& bar : bars) bar.Resize(0);
    layout.Clear();
    chatColors.Clear();
    chatFonts.Clear();
}

// The bits of the older sections and of the reserved word are not set here, so writing skips those
// branches. A profile with only aliases and bars gives 0x1 | 0x100 = 0x101; bars count even if all
// their slots are empty.
std::uint64_t GameplayOptionsProfile::SectionMask() const
{
    std::uint64_t mask = 0;
    if (aliases.Count() != 0) mask |= kSectionAliases;
    if (layout.GetLayouts().Count() != 0) mask |= kSectionLayout;
    if (chatColors.Count() != 0) mask |= kSectionColors;
    if (chatFonts.Count() != 0) mask |= kSectionFonts;
    if (bars.Count() != 0) mask |= kSectionBars;
    return mask;
}

void GameplayOptionsProfile::Serialize(Archive& archive)
{
    using namespace options_profile_detail;
    const bool reading = archive.IsReading();
    if (reading) Reset();
    std::uint64_t mask = reading ? 0 : SectionMask();
    if (!SerializeUInt64Field(archive, mask)) return;
    // The lambda copies the mask, so it has to be created after the mask has been read.
    const auto has = [mask](std::uint64_t bit) { return (mask & bit) != 0; };
    if (has(kSectionAliases)) SerializeOptionTable(archive, aliases, &MoveText, &MoveText, 2);
    if (archive.IsInError()) return;
    if (reading && has(kSectionOldBar)) {
        Bar old;
        SerializeBar(archive, old);
        if (archive.IsInError()) return;
        bars.Resize(0);
        if (!ResetBars(kSavedBarSlots)) return;
        // The old bar replaces bar 0 whole, slot count included; an empty one leaves bar 0 with
        // its 84 empty slots.
        if (old.Count() != 0) bars[0] = old;
    }
    if (has(kSectionBars)) {
        std::uint32_t count = bars.Count();
        if (archive.SerializeUInt32(count) == nullptr) return;
        if (reading) {
            // Each bar takes at least the 4 bytes of its own slot count.
            if (std::uint64_t{count} * 4 > archive.GetBytesLeft()) {
                archive.SetError(E_FAIL);
                return;
            }
            bars.Resize(0);
            if (!ResetBars(kSavedBarSlots)) return;
            // A saved profile may hold more bars than the six a new one has.
            while (bars.Count() < count) {
                if (!bars.Add(Bar())) return;
            }
        }
        // With a saved count of 2, bars 0 and 1 take their saved sizes and bars 2 to 5 keep 84
        // empty slots.
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) SerializeBar(archive, bars[i]);
    }
    if (archive.IsInError()) return;
    if (has(kSectionReserved)) {
        // Read only to move past the word; the value is dropped.
        std::uint32_t reserved = 0;
        if (archive.SerializeUInt32(reserved) == nullptr) return;
    }
    if (has(kSectionLayout)) layout.Serialize(archive);
    if (archive.IsInError()) return;
    // The older maps must come before the current ones: if a profile has both, the table is
    // cleared again when the current section is read.
    if (reading && has(kSectionOldColors)) ReadOldFlagMap(archive, chatColors);
    if (reading && has(kSectionOldFonts) && !archive.IsInError()) ReadOldFlagMap(archive, chatFonts);
    if (archive.IsInError()) return;
    if (has(kSectionColors)) SerializeOptionTable(archive, chatColors, &MoveWord, &MoveFlagWord, 12);
    if (has(kSectionFonts) && !archive.IsInError()) SerializeOptionTable(archive, chatFonts, &MoveWord, &MoveFlagWord, 12);
}
