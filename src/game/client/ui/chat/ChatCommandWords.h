// The chat window's command words: the typed words ("/say", "/t", ...) that switch the send
// channel, and the two word sets whose tell takes its target from one of the script's tell-name
// lists. The words come from string-table texts (table 0x10000007), each text a list of words
// separated by ';', ':' or ','; every word is registered behind both command prefixes of the
// chat service. The first row that names a word decides its channel.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace chatui {

using ChatChannelMask = std::uint64_t; // low half: bits 0-31, high half: bits 32-63

inline constexpr ChatChannelMask kDefaultSendChannel = 0x10;
inline constexpr ChatChannelMask kTellChannel = 0x20;
// The channel of the lines a pane's owner is told (the game's notices about contacts).
inline constexpr ChatChannelMask kOwnerNoticeChannel = 0x1;
// The standard channel: the texts the game shows the player itself (a plug-in's lines, the
// messages of the player's own actions).
inline constexpr ChatChannelMask kStandardChannel = 0x8;

// The channels a line goes to once: after it the window returns to the channel used before.
bool IsOneShotChannel(ChatChannelMask mask);

struct ChatCommandWordRow {
    std::uint32_t token;
    ChatChannelMask channel;
};

// The rows every player gets, in the order that decides a word named twice.
std::span<const ChatCommandWordRow> ChatCommandWordRows();
// The rows of a player in play mode 3, and those of every other player.
std::span<const ChatCommandWordRow> ChatPlayMode3WordRows();
std::span<const ChatCommandWordRow> ChatOtherPlayModeWordRows();

inline constexpr std::uint32_t kFirstTellWordsToken = 0x48CE78C;
inline constexpr std::uint32_t kSecondTellWordsToken = 0xA48C3E9;
inline constexpr std::uint32_t kCommandWordsTable = 0x10000007;

class ChatCommandWords {
public:
    // The text of a token of table 0x10000007; empty when it has none.
    using TokenText = std::function<std::u16string(std::uint32_t token)>;

    void SetPrefixes(std::u16string prefix, std::u16string altPrefix);
    // Adds the words of every row (existing words keep their channel); the play-mode rows only
    // when a local player exists.
    void Build(const TokenText& text, bool hasLocalPlayer, bool playMode3);
    void AddChannelCommandWords(const std::u16string& text, ChatChannelMask channel);
    enum class TellSet { First, Second };
    void AddCommandWords(const std::u16string& text, TellSet set);

    // The channel of a command word as typed; false when it is none.
    bool Find(const std::u16string& word, ChatChannelMask& channel) const;
    bool InFirstTellSet(const std::u16string& word) const { return m_firstTell.contains(word); }
    bool InSecondTellSet(const std::u16string& word) const { return m_secondTell.contains(word); }
    std::size_t WordCount() const { return m_channels.size(); }

private:
    template <class Insert>
    void ForEachKey(const std::u16string& text, Insert insert) const;

    std::u16string m_prefix;
    std::u16string m_altPrefix;
    std::unordered_map<std::u16string, ChatChannelMask> m_channels;
    std::unordered_set<std::u16string> m_firstTell;
    std::unordered_set<std::u16string> m_secondTell;
};

// Trims " \n\r\t\f" at both ends.
std::u16string TrimChatBlanks(std::u16string_view text);

} // namespace chatui
