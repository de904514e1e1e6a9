/*
 * Answers which channel, script record or transition applies to an id by searching a set's own
 * tables first and then its included sets and the program-wide default set. Reading an archive
 * fills the channels and the included ids, then derives the script index from the channels, so
 * code that edits the channels by hand has to call RebuildScriptIndex before FindScript sees the
 * change. Included sets are loaded by the first search that needs them and held until Reset or
 * destruction. A path of sets already searched travels through the recursion and ends cycles.
 */
#include "engine/shared/script/run/DBScriptChannels.h"

#include <algorithm>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/run/ScriptChannelsDescription.h"
#include "engine/shared/stringtable/StringInfoVariable.h"

namespace {

bool OnPath(const std::vector<const DBScriptChannels*>& path, const DBScriptChannels* set)
{
    return std::find(path.begin(), path.end(), set) != path.end();
}

} // namespace

void DBScriptChannels::ScriptInfo::Serialize(Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        // The compact integer of the run parameters, which takes every 32-bit pattern: a
        // negative priority is its full word.
        std::uint32_t value = static_cast<std::uint32_t>(priority);
        SerializeCompactUInt32(archive, value);
        // Only a read that succeeded changes the priority; when writing, value is just a copy of
        // it.
        if (archive.IsReading() && !archive.IsInError()) priority = static_cast<std::int32_t>(value);
    } else {
        // The casts keep the bit pattern: a priority of -1 travels as 0xFFFFFFFF and comes back as
        // -1.
        std::uint32_t value = static_cast<std::uint32_t>(priority);
        archive.SerializeUInt32(value);
        priority = static_cast<std::int32_t>(value);
    }
    archive.SerializeBool(interruptable);
}

void DBScriptChannels::ChannelInfo::Serialize(Archive& archive)
{
    SerializeByDescription(this, GetScriptChannelInfoDescription(), archive);
}

DBScriptChannels::~DBScriptChannels()
{
    ReleaseIncluded();
}

void DBScriptChannels::Reset()
{
    // This also clears the loaded flag; otherwise a search after the next read would still answer
    // from the sets of the old ids.
    ReleaseIncluded();
    m_scriptIndex.Clear();
    channels.Clear();
    includedSets.clear();
}

void DBScriptChannels::Serialize(Archive& archive)
{
    const bool reading = archive.IsReading();
    // Emptied before the header is read, so a read that fails there leaves an empty set and not
    // the earlier contents.
    if (reading) Reset();
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // The channels, then the included sets.
    SerializeByDescription(this, GetScriptChannelsDescription(), archive);
    if (archive.IsInError()) return;
    // The index is derived, not stored. A script listed twice does not fail the read, as the
    // result is ignored.
    if (reading) RebuildScriptIndex();
    windowLength = archive.GetBufferSlice().GetLength();
}

void DBScriptChannels::CollectDependencies(DataIDSet& set)
{
    for (DID id : includedSets)
        if (id != InvalidDID) set.Add(DataID(id, kDataType));
}

bool DBScriptChannels::RebuildScriptIndex()
{
    m_scriptIndex.Clear();
    bool unique = true;
    for (auto it = channels.Begin(); it != channels.End(); ++it)
        for (auto script = it->value.scripts.Begin(); script != it->value.scripts.End(); ++script)
            if (!m_scriptIndex.Insert(script->key, it->key)) unique = false;
    return unique;
}

DBScriptChannels::ChannelInfo& DBScriptChannels::AddChannel(std::uint32_t channel)
{
    // Removing first gives the caller a record with default values. The script index is not
    // touched, so ids of the replaced channel stay in it until RebuildScriptIndex runs.
    channels.RemoveAndDelete(channel);
    return *channels.FindOrInsert(channel);
}

const std::vector<DBScriptChannels*>& DBScriptChannels::Included() const
{
    if (!m_includedLoaded) {
        // A flag, not an empty list, marks the work as done: a set whose includes all failed to
        // load does not try them again on each search.
        m_includedLoaded = true;
        for (DID id : includedSets) {
            // A set that cannot be loaded is skipped.
            DBScriptChannels* set = id != InvalidDID ? GetDBObjectAs<DBScriptChannels>(id) : nullptr;
            if (set != nullptr) m_included.push_back(set);
        }
    }
    return m_included;
}

void DBScriptChannels::ReleaseIncluded() const noexcept
{
    for (DBScriptChannels* set : m_included)
        set->Release();
    m_included.clear();
    m_includedLoaded = false;
}

DBScriptChannels* GetDefaultScriptChannels()
{
    DBObject* object =
        GetMappedDBObject(kDefaultScriptChannelsKey, kDefaultScriptChannelsSelector, kScriptChannelsDataType);
    if (object == nullptr) return nullptr;
    // The static_cast below holds only for this type, so an object of another type is given back
    // and counts as no default set.
    if (object->GetDataType() != kScriptChannelsDataType) {
        object->Release();
        return nullptr;
    }
    return static_cast<DBScriptChannels*>(object);
}

const DBScriptChannels::ChannelInfo* DBScriptChannels::FindChannel(std::uint32_t channel) const
{
    Path path;
    return FindChannelOnPath(channel, path);
}

const DBScriptChannels::ChannelInfo* DBScriptChannels::FindChannelOnPath(std::uint32_t channel, Path& path) const
{
    if (OnPath(path, this)) return nullptr;
    // Entries are not removed on the way back, so a set reached through two others is searched
    // once per lookup.
    path.push_back(this);
    // The first channel found is taken whole; scripts and transitions of the same channel in other
    // sets are not merged in.
    if (const ChannelInfo* own = channels.FindValue(channel)) return own;
    for (const DBScriptChannels* set : Included())
        if (const ChannelInfo* found = set->FindChannelOnPath(channel, path)) return found;
    const ChannelInfo* found = nullptr;
    if (DBScriptChannels* fallback = GetDefaultScriptChannels()) {
        // Compared by id, because the path recognises a set only by its address.
        if (fallback->GetDID() != GetDID()) found = fallback->FindChannelOnPath(channel, path);
        // The cache keeps the default set; the answer stays valid while it is loaded.
        fallback->Release();
    }
    return found;
}

const DBScriptChannels::ScriptInfo* DBScriptChannels::FindScript(std::uint32_t scriptId, std::uint32_t& channel) const
{
    Path path;
    return FindScriptOnPath(scriptId, channel, path);
}

const DBScriptChannels::ScriptInfo* DBScriptChannels::FindScriptOnPath(std::uint32_t scriptId, std::uint32_t& channel,
                                                                       Path& path) const
{
    channel = 0;
    if (OnPath(path, this)) return nullptr;
    path.push_back(this);
    if (const std::uint32_t* listed = m_scriptIndex.FindValue(scriptId)) {
        // The set that lists the script answers for it: a channel it lost since is no reason to
        // take another set's record for the script.
        channel = *listed;
        const ChannelInfo* info = channels.FindValue(*listed);
        return info != nullptr ? info->scripts.FindValue(scriptId) : nullptr;
    }
    for (const DBScriptChannels* set : Included())
        if (const ScriptInfo* found = set->FindScriptOnPath(scriptId, channel, path)) return found;
    const ScriptInfo* found = nullptr;
    if (DBScriptChannels* fallback = GetDefaultScriptChannels()) {
        if (fallback->GetDID() != GetDID()) found = fallback->FindScriptOnPath(scriptId, channel, path);
        fallback->Release();
    }
    return found;
}

const DBScriptChannels::TransitionInfo* DBScriptChannels::FindTransition(std::uint32_t from, std::uint32_t to,
                                                                         std::uint32_t channel) const
{
    if (from == 0 || to == 0) return nullptr;
    const ChannelInfo* info = FindChannel(channel);
    if (info == nullptr) return nullptr;
    // A narrower record wins wherever it stands in the list. For 5 to 9, a record {5, 0} is taken
    // only after no record matched {5, 9} or {0, 9}; within one pass the earliest record wins.
    const std::uint32_t passes[4][2] = {{from, to}, {0, to}, {from, 0}, {0, 0}};
    for (const auto& pass : passes)
        for (const TransitionInfo& transition : info->transitions)
            if (transition.from == pass[0] && transition.to == pass[1]) return &transition;
    return nullptr;
}

bool RegisterScriptChannelsType()
{
    DBTypeCache* cache = new DBTypeCache(&DBScriptChannels::Create, DBScriptChannels::kDataType);
    // Registration takes the cache over when it succeeds; otherwise it is still owned here.
    if (RegisterTypeCache(cache)) return true;
    delete cache;
    return false;
}
