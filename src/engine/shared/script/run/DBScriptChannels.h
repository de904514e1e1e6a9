// The script channels object (data type 80): which scripts belong to which channel, with what
// priority each runs and whether it may be interrupted, which transition script runs when one
// script of a channel replaces another, and whether a channel allows one of its scripts at a
// time per object. A set may include other sets; the program-wide default set (DID map 15,
// key 157) stands behind every set. Sets are data: each lookup carries the sets it has
// searched already, so a default set that includes a set falling back on the default ends.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"

class Archive;

inline constexpr std::uint32_t kScriptChannelsDataType = 80;
inline constexpr std::uint32_t kDefaultScriptChannelsKey = 157;
inline constexpr std::uint32_t kDefaultScriptChannelsSelector = 15;

class DBScriptChannels : public DBObject {
public:
    static constexpr std::uint32_t kDataType = kScriptChannelsDataType;

    struct ScriptInfo {
        std::int32_t priority = 0;
        bool interruptable = false;
        // A compact archive carries the priority in the variable-length form.
        void Serialize(Archive& archive);
        bool operator==(const ScriptInfo&) const = default;
    };
    struct TransitionInfo {
        std::uint32_t from = 0; // 0 = any
        std::uint32_t to = 0;   // 0 = any
        std::uint32_t run = 0;
        bool operator==(const TransitionInfo&) const = default;
    };
    using ScriptMap = HashTable<HashMapNode<std::uint32_t, ScriptInfo>>;
    struct ChannelInfo {
        ScriptMap scripts{23};
        std::vector<TransitionInfo> transitions;
        bool exclusive = true;
        void Serialize(Archive& archive);
    };
    using ChannelMap = HashTable<HashMapNode<std::uint32_t, ChannelInfo>>;

    explicit DBScriptChannels(DID did = InvalidDID) noexcept : DBObject(did) {}
    ~DBScriptChannels() override;
    static DBObject* Create() { return new DBScriptChannels(); }

    // Channels, then the included sets; reading rebuilds the script index.
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DBScriptChannels(); }

    // Own channels, then the included sets in order (depth first), then the default set.
    const ChannelInfo* FindChannel(std::uint32_t channel) const;
    // The script's record and its channel id (out, 0 when no set lists it), or null when no set
    // lists it or the set listing it has lost the channel.
    const ScriptInfo* FindScript(std::uint32_t scriptId, std::uint32_t& channel) const;
    // The first match of four passes: exact, any-from, any-to, any-any; null when from or to
    // is 0 or the channel is missing.
    const TransitionInfo* FindTransition(std::uint32_t from, std::uint32_t to, std::uint32_t channel) const;

    // Script id -> channel id over every channel; false when a script is listed twice (the
    // channel met first keeps it).
    bool RebuildScriptIndex();
    // Adds a channel (tests, tools); an existing one is replaced.
    ChannelInfo& AddChannel(std::uint32_t channel);

    std::vector<DID> includedSets;
    ChannelMap channels{23};
    // The length of the archive window last read or written.
    std::uint32_t windowLength = 0;

private:
    using Path = std::vector<const DBScriptChannels*>;
    const ChannelInfo* FindChannelOnPath(std::uint32_t channel, Path& path) const;
    const ScriptInfo* FindScriptOnPath(std::uint32_t scriptId, std::uint32_t& channel, Path& path) const;
    // The included sets, loaded once and held; the default set is looked up per search.
    const std::vector<DBScriptChannels*>& Included() const;
    void ReleaseIncluded() const noexcept;

    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_scriptIndex{23};
    mutable std::vector<DBScriptChannels*> m_included;
    mutable bool m_includedLoaded = false;
};

// The program-wide default set (a reference for the caller), or null.
DBScriptChannels* GetDefaultScriptChannels();
bool RegisterScriptChannelsType();
