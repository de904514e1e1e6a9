/*
 * Turns string-table texts into prefixed lookup keys: each text is cut at its separators, and each
 * trimmed piece is stored behind both prefixes, in the channel map or in one of two tell sets. The
 * prefixes are joined in at insertion, so SetPrefixes has to run before Build. Lookups then
 * compare the whole typed word, prefix and letter case included.
 */
#include "game/client/ui/chat/ChatCommandWords.h"

#include <array>

namespace chatui {

namespace {

// Widened before the shift, since shifting a 32-bit value by 32 is undefined; High(0x40) is bit
// 38.
constexpr ChatChannelMask High(std::uint32_t bits) { return static_cast<ChatChannelMask>(bits) << 32; }

// Row order matters when two texts share a word. The tokens 0x48CE78C and 0xA48C3E9 are also the
// tell-word tokens, so Build offers their words to both the map and a tell set.
constexpr std::array<ChatCommandWordRow, 22> kRows{{
    {0x4DA4989, 0x10},          {0xDA4AC6C, 0x20},          {0x48CE78C, 0x20},          {0xA48C3E9, 0x20},
    {0x38453D4, 0x400},         {0x7B53A04, 0x400000},      {0x6F047CE, 0x4000},        {0xAE9AEE7, 0x8000},
    {0xAE9AE73, 0x20000},       {0xAE98903, 0x4000000},     {0x40E21EC, 0x40000},       {0x3ACBD91, 0x100},
    {0x3ACBD92, 0x200},         {0x8B3A4E1, 0x8000000},     {0x8B3A4E2, 0x10000000},    {0x8B3A4E3, 0x20000000},
    {0x8B3A4E4, 0x40000000},    {0x8B3A4E5, High(0x40)},    {0x8B3A4E6, High(0x80)},    {0x8B3A4E7, High(0x100)},
    {0x8B3A4E8, High(0x200)},   {0x98423C4, High(0x20)},
}};

constexpr std::array<ChatCommandWordRow, 3> kPlayMode3Rows{{
    {0x2A035D0, 0x80000000}, {0x356ACA0, 0x1000}, {0x53DBC60, 0x400}}};
constexpr std::array<ChatCommandWordRow, 2> kOtherRows{{{0xCF2A034, 0x800}, {0x38356A4, 0x1000}}};

constexpr std::u16string_view kBlanks = u" \n\r\t\f";
constexpr std::u16string_view kSeparators = u";:,";

} // namespace

bool IsOneShotChannel(ChatChannelMask mask)
{
    // Whole masks are compared, so a combination such as 0x120 is not one-shot.
    switch (mask) {
    case 0x20: case 0x100: case 0x200: case 0x20000: case 0x40000: case 0x4000000: return true;
    default: return false;
    }
}

std::span<const ChatCommandWordRow> ChatCommandWordRows() { return kRows; }
std::span<const ChatCommandWordRow> ChatPlayMode3WordRows() { return kPlayMode3Rows; }
std::span<const ChatCommandWordRow> ChatOtherPlayModeWordRows() { return kOtherRows; }

std::u16string TrimChatBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Blank-only text has no first character to keep, and substr would throw on npos.
    if (first == std::u16string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return std::u16string(text.substr(first, last - first + 1));
}

void ChatCommandWords::SetPrefixes(std::u16string prefix, std::u16string altPrefix)
{
    m_prefix = std::move(prefix);
    m_altPrefix = std::move(altPrefix);
}

template <class Insert>
void ChatCommandWords::ForEachKey(const std::u16string& text, Insert insert) const
{
    std::size_t start = 0;
    // With prefixes "/" and "!", the text "say; s" gives /say, !say, /s and !s. The last piece
    // ends at the text's size, which puts start one past it and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(kSeparators, start);
        if (end == std::u16string::npos) end = text.size();
        // An empty piece would make a bare prefix a command word.
        const std::u16string piece = TrimChatBlanks(std::u16string_view(text).substr(start, end - start));
        if (!piece.empty()) {
            insert(m_prefix + piece);
            insert(m_altPrefix + piece);
        }
        start = end + 1;
    }
}

void ChatCommandWords::AddChannelCommandWords(const std::u16string& text, ChatChannelMask channel)
{
    // try_emplace leaves a key that is already present alone, which is what makes the first row
    // win.
    ForEachKey(text, [&](std::u16string key) { m_channels.try_emplace(std::move(key), channel); });
}

void ChatCommandWords::AddCommandWords(const std::u16string& text, TellSet set)
{
    auto& target = set == TellSet::First ? m_firstTell : m_secondTell;
    ForEachKey(text, [&](std::u16string key) { target.insert(std::move(key)); });
}

void ChatCommandWords::Build(const TokenText& text, bool hasLocalPlayer, bool playMode3)
{
    for (const ChatCommandWordRow& row : kRows)
        AddChannelCommandWords(text(row.token), row.channel);
    AddCommandWords(text(kFirstTellWordsToken), TellSet::First);
    AddCommandWords(text(kSecondTellWordsToken), TellSet::Second);
    // The play-mode rows come last, so they cannot take a word from the rows above.
    if (!hasLocalPlayer) return;
    for (const ChatCommandWordRow& row : playMode3 ? ChatPlayMode3WordRows() : ChatOtherPlayModeWordRows())
        AddChannelCommandWords(text(row.token), row.channel);
}

bool ChatCommandWords::Find(const std::u16string& word, ChatChannelMask& channel) const
{
    const auto it = m_channels.find(word);
    if (it == m_channels.end()) return false;
    channel = it->second;
    return true;
}

} // namespace chatui
