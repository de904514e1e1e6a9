#include "game/client/program/gameplay/ProgramRadarServices.h"

#include "core/ports/PortOverrides.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/serialize/ArchiveBlob.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/containers/GameRecordContainers.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "game/client/ui/map/radar/RadarElement.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "shell/client/TriggerScheduler.h"

namespace {

// The radar takes an entity's kind from the note manager's classification, whose rule nothing
// gives (the note kinds' call answers for notes only): every object the census hears of is a
// plain tracked object (kind 4), which the radar shows as a dot.
constexpr std::int32_t kTrackedObjectKind = 4;
// Area map records are property objects.
constexpr std::uint32_t kAreaRecordType = 50, kLandblockInfoType = 41;
// The enumeration of the note types' names.
constexpr std::uint32_t kNoteTypeNames = 114;
constexpr PropertyID kRadarExclusionFlags = 648;
// A destination's name, on its linked property object.
constexpr PropertyID kDestinationName = 0x10001428;

std::size_t ClassifyWorldObjects(RadarElement& radar, bool report = true);

// The landblocks' load: their records for the tiles, and the objects that stand on them now.
class LoadCompletion final : public TriggerHandler {
public:
    LoadCompletion(RadarElement& radar, std::uint32_t request) : m_radar(radar), m_request(request) {}
    void Fire(double) override
    {
        m_radar.OnLandblocksLoaded(m_request);
        ClassifyWorldObjects(m_radar);
    }
    const void* GetOwner() const override { return &m_radar; }

private:
    RadarElement& m_radar;
    std::uint32_t m_request;
};

// Objects the server creates later than the landblocks load (the walker, say) are no landblock's:
// the radar looks over the world's objects again every second while it lives (the radar's
// forgetting cancels it). Until the game's entity kinds reach the radar, this census is how
// objects get their kind.
class RecurringCensus final : public TriggerHandler {
public:
    static constexpr double kInterval = 1.0;
    explicit RecurringCensus(RadarElement& radar) : m_radar(radar) {}
    void Fire(double) override
    {
        ClassifyWorldObjects(m_radar, false);
        if (TriggerScheduler* scheduler = TriggerScheduler::Get()) {
            auto* next = new RecurringCensus(m_radar);
            scheduler->Schedule(next, kInterval);
            next->Release();
        }
    }
    const void* GetOwner() const override { return &m_radar; }

private:
    RadarElement& m_radar;
};

void HearProgramRadarNotices(RadarElement& radar);

class ProgramRadarServices final : public RadarServices {
public:
    bool HasLocalPlayer() override { return GetLocalPlayerEntity() != nullptr; }
    void HearPlayerNotices(RadarElement& radar) override { HearProgramRadarNotices(radar); }
    bool GetPlayerPosition(Position& out) override
    {
        InstanceID id = 0;
        GetLocalPlayerID(id);
        return id != 0 && GetEntityPositionByInstanceID(id, out);
    }
    bool GetEntityPosition(std::uint64_t id, Position& out) override { return GetEntityPositionByInstanceID(id, out); }
    std::uint64_t GetPlayerId() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return id;
    }
    std::uint64_t GetPlayerTarget() override
    {
        InstanceID target = kInvalidEntityInstanceID;
        WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr ? GetEntityTargetId(target, player) : kInvalidEntityInstanceID;
    }
    // The player's values the radar reads: the map variant, the shown kinds, the saved filter and
    // the player's map (each with the class's value when the player has none of its own).
    bool GetPlayerInt(PropertyID id, std::int32_t& out) override
    {
        PropertyValue value;
        WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr && EntityProperties::InqWithClassFallback(player, id, value) &&
               PropertyValueToInt32(value, out);
    }
    bool GetPlayerBool(PropertyID id, bool& out) override
    {
        PropertyValue value;
        WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr && EntityProperties::InqWithClassFallback(player, id, value) &&
               value.GetType() == PropertyType::Bool && value.GetBool(out);
    }
    bool GetPlayerBits64(PropertyID id, std::uint64_t& out) override
    {
        PropertyValue value;
        WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr && EntityProperties::Inq(player, id, value) &&
               value.GetType() == PropertyType::Bitfield64 && value.GetBitfield64(out);
    }
    // The note filter is the player's to keep: the change is asked of the server.
    void SetPlayerBits64(PropertyID id, std::uint64_t bits) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        PropertyValue value(id);
        if (player != nullptr && value.SetBitfield64(bits)) RequestEntityPropertyChange(player, value);
    }
    RadarDID GetPlayerDataId(PropertyID id) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        const std::uint32_t did = player != nullptr ? ReadEntityDataId(player, id) : InvalidDID;
        return did != InvalidDID ? static_cast<RadarDID>(did) : 0;
    }
    // The radar's game calls with one argument: a sound cue (0x01260001), the game state's refresh
    // (0x011F0023, no argument) and the tracking command's refusal (0x010C0001).
    void CallScript(std::uint32_t function, std::int32_t argument) override
    {
        switch (function) {
        case 0x01260001: InvokeScript_0126_0001(argument); break;
        case 0x011F0023: InvokeScript_011F_0023(); break;
        case 0x010C0001: InvokeScript_010C_0001(argument); break;
        default:
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Radar: no game call 0x%08X\n",
                             static_cast<unsigned>(function));
            break;
        }
    }
    void SelectEntity(std::uint64_t id) override
    {
        if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_01D6_0001(player, id);
    }
    // The nearest destinations reach the record tracker, which marks their rows; the DataIDs
    // travel in the list's words.
    void AnnounceNearest(const std::vector<RadarDID>& ids) override
    {
        NoticeValueList list;
        for (RadarDID id : ids) list.PushBack(reinterpret_cast<NoticeObject*>(static_cast<std::uintptr_t>(id)));
        ECM_Game15::SendNotice_10000307(list);
        // The radar asks again every few seconds while the player moves: the log names a change.
        if (ids == m_nearest) return;
        m_nearest = ids;
        std::string named;
        for (RadarDID id : ids) {
            char word[16];
            std::snprintf(word, sizeof word, " 0x%08X", static_cast<unsigned>(id));
            named += word;
        }
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: nearest destinations:%s\n",
                         named.empty() ? " none" : named.c_str());
    }
    // Property 648 of the entity, whose bits 0x4000002 keep it off the radar.
    std::uint64_t GetEntityFlags(std::uint64_t id) override
    {
        WorldEntity* entity = GetEntityByInstanceID(id);
        PropertyValue value;
        std::uint64_t bits = 0;
        if (entity == nullptr || !EntityProperties::Inq(entity, kRadarExclusionFlags, value)) return 0;
        if (!value.GetBitfield64(bits)) {
            std::int64_t wide = 0;
            if (value.GetInt64(wide)) bits = static_cast<std::uint64_t>(wide);
        }
        return bits;
    }
    // The name the entity shows, for its dot's tooltip.
    std::string GetEntityName(std::uint64_t id) override
    {
        WorldEntity* entity = GetEntityByInstanceID(id);
        if (entity == nullptr) return {};
        RefWString wide;
        GetEntityNameText(wide, entity);
        RefString narrow;
        if (wide.CStr() != nullptr) RefString::ConvertFromWide(wide.CStr(), narrow, 65001);
        return narrow.CStr() != nullptr ? std::string(narrow.CStr()) : std::string();
    }
    std::uint32_t RequestLandblocks(RadarElement& radar, const std::vector<CellLocation>& blocks) override
    {
        const std::uint32_t request = ++m_requests;
        Position at;
        GetPlayerPosition(at);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Radar: landblock tiles requested for landblock (%d, %u, %u): %u landblocks\n", at.region,
                         unsigned{at.blockX}, unsigned{at.blockY}, static_cast<unsigned>(blocks.size()));
        if (TriggerScheduler* scheduler = TriggerScheduler::Get()) {
            auto* completion = new LoadCompletion(radar, request);
            scheduler->Schedule(completion, 0.0);
            completion->Release();
        }
        return request;
    }
    void ForgetRadar(RadarElement& radar) override
    {
        if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->CancelAll(&radar);
        censused.erase(std::remove(censused.begin(), censused.end(), &radar), censused.end());
        ReleaseProgramRadar(radar);
    }
    double Now() override { return GetCurrentTimeSeconds(); }
    // The explored area travels to the player's entity script as a saved-state blob holding the
    // overlay's bytes as written.
    void SaveExploredArea(ArchiveBlob& data, RadarDID map) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr) return;
        const BufferSlice bytes = data.GetBytes();
        auto* blob = new ScriptStateBlob();
        if (bytes.GetLength() > 0) {
            if (std::uint8_t* to = blob->GetArchive().GetBytes(bytes.GetLength()))
                std::memcpy(to, bytes.GetData(), bytes.GetLength());
        }
        InvokeEntityScript_01B6_0002(player, static_cast<std::int32_t>(map), blob);
        blob->Release();
        ++saves;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: explored area of map 0x%08X saved (%u bytes)\n",
                         static_cast<unsigned>(map), static_cast<unsigned>(bytes.GetLength()));
    }
    // The landblock's info object (data type 41, loaded by the request's completion).
    bool GetLandblockRecord(const CellLocation& at, LandblockMapRecord& out) override
    {
        DID did = InvalidDID;
        if (!WorldCell::MakeCellDataID(kLandblockInfoType, at, did)) return false;
        DBObject* object = GetDBObject(did, kLandblockInfoType);
        if (object == nullptr) return false;
        const auto* properties = dynamic_cast<const DBProperties*>(object);
        const bool read = properties != nullptr && ReadLandblockMapRecord(*properties, out);
        object->Release();
        return read;
    }
    // The record's property object (data type 50); the image's natural size is not known here.
    bool GetAreaMapRecord(RadarDID record, AreaMapRecord& out) override
    {
        DBObject* object = record != 0 ? GetDBObject(record, kAreaRecordType) : nullptr;
        if (object == nullptr) return false;
        const auto* properties = dynamic_cast<const DBProperties*>(object);
        const bool read = properties != nullptr && ReadAreaMapRecord(*properties, out);
        object->Release();
        return read;
    }
    // Every radar and the world map hear the explored area as an archive blob.
    void AnnounceExploredArea(RadarDID map, ArchiveBlob& data) override
    {
        ECM_Game60::SendNotice_100000D5(static_cast<std::int32_t>(map), &data);
    }
    // The note types' names: enumeration 114 gives a text for the value 2^n of type n. Its values
    // are 32-bit words, so only the types below 32 can have one.
    bool GetNoteTypeNames(std::vector<std::pair<std::u16string, std::uint64_t>>& out) override
    {
        DBObject* object = GetMappedDBObject(kNoteTypeNames, EnumMapper::kMapSelector, EnumMapper::kDataType);
        if (object == nullptr) return false;
        const auto* mapper = dynamic_cast<const EnumMapper*>(object);
        if (mapper != nullptr) {
            out.clear();
            for (unsigned bit = 0; bit < 32; ++bit) {
                StringInfo text;
                if (!mapper->LookupStringInfoInChain(1u << bit, text)) continue;
                RefWString wide;
                text.GetText(wide, false);
                out.emplace_back(std::u16string(wide.GetView()), std::uint64_t{1} << bit);
            }
        }
        object->Release();
        return mapper != nullptr;
    }
    // The tracking command's game calls: its status, the candidates (with or without kind 6),
    // how many it tracks and the hand-over of the nearest.
    std::int32_t TrackingStatus() override { return static_cast<std::int32_t>(InvokeScript_011F_00B5()); }
    std::vector<RadarDID> TrackingCandidates(bool withKind6) override
    {
        std::vector<RadarDID> out;
        WorldEntity* player = GetLocalPlayerEntity();
        Buffer<std::uint32_t> ids;
        if (player == nullptr || InvokeEntityScript_011F_00D9(player, ids, withKind6) != RunStatus::Finished) return out;
        for (std::uint32_t id : ids) out.push_back(static_cast<RadarDID>(id));
        return out;
    }
    std::int32_t TrackingCount() override { return static_cast<std::int32_t>(InvokeScript_011F_00B4()); }
    void HandOverTracked(const std::vector<RadarDID>& ids) override
    {
        Buffer<std::uint32_t> words;
        for (RadarDID id : ids) words.PushBack(static_cast<std::uint32_t>(id));
        InvokeScript_011F_00B3(words);
    }
    // The candidates are the player's tracked records, as its record panels list them.
    std::vector<RadarDID> GetDestinationCandidates(bool focusedFirst) override
    {
        std::vector<DID> ids;
        if (focusedFirst)
            CollectPlayerDataIdsPreferred(ids, false);
        else
            CollectPlayerDataIdsAB(ids, false);
        return std::vector<RadarDID>(ids.begin(), ids.end());
    }
    bool FillDestination(RadarDID id, RadarDestination& out) override
    {
        PositionHashMap<float> points;
        if (!InvokeScript_011F_007D(static_cast<std::int32_t>(id), points)) return false;
        out.points.clear();
        for (auto it = points.Begin(); it != points.End(); ++it) out.points.push_back({it->key, it->value});
        out.name = StringInfo();
        InqDBPropertyStringInfo(id, kDestinationName, out.name);
        return true;
    }
    bool OutdoorPosition(const Position& indoor, Position& out) override
    {
        const Position outdoor = InvokeScript_00F8_002E(InvokeScript_00F8_0003(indoor));
        if (outdoor == Position()) return false;
        out = outdoor;
        return true;
    }
    bool GetDataBits64(RadarDID id, PropertyID property, std::uint64_t& out) override
    {
        PropertyValue value;
        return id != 0 && InqDBProperty(id, property, value) && value.GetType() == PropertyType::Bitfield64 &&
               value.GetBitfield64(out);
    }
    bool GetDataBool(RadarDID id, PropertyID property, bool& out) override
    {
        PropertyValue value;
        return id != 0 && InqDBProperty(id, property, value) && value.GetType() == PropertyType::Bool &&
               value.GetBool(out);
    }
    // The entity kind of a note from the package the radar's other script services come from:
    // the one call there that takes a DataID and a property collection and gives back a word.
    // No answer reads as -1, a kind that is shown.
    std::int32_t GetNoteEntityKind(RadarDID id, const PropertyCollection& properties) override
    {
        std::int32_t kind = -1;
        if (!InvokeScript_011F_0045(static_cast<std::int32_t>(id), properties, kind)) return -1;
        return kind;
    }
    bool GetZoneText(StringInfo& text) override { return InvokeScript_00FF_000F(text); }
    bool GetCoordinatesText(StringInfo& text) override { return InvokeScript_00FF_0011(text); }
    // The listeners stay on the player they were added to until the radar lets go of them (the
    // player's physics notice 0x1F) or observes again.
    void ObservePlayerProperties(PropertyObserver& observer, const std::vector<PropertyID>& ids) override
    {
        StopObservingPlayer(observer);
        InstanceID player = 0;
        GetLocalPlayerID(player);
        WorldEntity* entity = player != 0 ? GetEntityByInstanceID(player) : nullptr;
        if (entity == nullptr) return;
        for (PropertyID id : ids)
            EntityProperties::AddListener(entity, id, &observer, true);
        m_observers.push_back({&observer, player, ids});
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: observing %u player properties\n",
                         static_cast<unsigned>(ids.size()));
    }
    void StopObservingPlayer(PropertyObserver& observer) override
    {
        for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
            if (it->observer != &observer) continue;
            if (WorldEntity* entity = GetEntityByInstanceID(it->player))
                for (PropertyID id : it->ids)
                    EntityProperties::RemoveListener(entity, id, &observer);
            m_observers.erase(it);
            return;
        }
    }
    bool IsLabelMarked() override
    {
        const WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr && InvokeEntityScript_00F8_0024(player);
    }

    std::vector<RadarElement*> radars;
    // The radars whose census of the world's objects runs.
    std::vector<RadarElement*> censused;
    std::vector<InstanceID> objects;
    std::uint32_t saves = 0;

private:
    struct PlayerObserver {
        PropertyObserver* observer = nullptr;
        InstanceID player = 0;
        std::vector<PropertyID> ids;
    };
    std::uint32_t m_requests = 0;
    std::vector<PlayerObserver> m_observers;
    std::vector<RadarDID> m_nearest;
};

ProgramRadarServices& Services()
{
    static ProgramRadarServices services;
    return services;
}

bool IsPlayer(InstanceID id)
{
    InstanceID player = 0;
    GetLocalPlayerID(player);
    return id == player;
}

// Every placed entity of the world but the player is a tracked object.
std::size_t ClassifyWorldObjects(RadarElement& radar, bool report)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr) return 0;
    std::vector<InstanceID> objects;
    for (WorldEntity* entity : factory->IterateAllEntities()) {
        Position at;
        if (entity == nullptr || IsPlayer(entity->instanceID)) continue;
        if (!GetEntityPositionByInstanceID(entity->instanceID, at) || !at.IsLocationValid()) continue;
        objects.push_back(entity->instanceID);
    }
    std::size_t marked = 0;
    for (InstanceID id : objects)
        if (const bool had = radar.GetTrackedMarker(id) != nullptr; radar.OnEntityKind(id, kTrackedObjectKind)) {
            ++marked;
            if (had) continue;
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: object 0x%016llX gets a dot\n",
                             static_cast<unsigned long long>(id));
        }
    if (report)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: %u of %u world objects get a dot\n",
                         static_cast<unsigned>(marked), static_cast<unsigned>(objects.size()));
    return objects.size();
}

// One census a radar, from the player's arrival until the radar is forgotten.
void StartCensus(RadarElement& radar)
{
    std::vector<RadarElement*>& running = Services().censused;
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr || std::find(running.begin(), running.end(), &radar) != running.end()) return;
    running.push_back(&radar);
    auto* census = new RecurringCensus(radar);
    scheduler->Schedule(census, RecurringCensus::kInterval);
    census->Release();
}

void ListenToArrivedPlayer(WorldEntity* player);

// Client event 0xF for the adopted radars: the player's arrival attaches them.
class RadarPlayerWatcher final : public EntityWatcher {
public:
    RadarPlayerWatcher() { BindWatcher(); }
    ~RadarPlayerWatcher() override { UnbindWatcher(); }
    void OnEntityAttached(WorldEntity* entity) override
    {
        if (entity == nullptr) return;
        Position at;
        const bool placed = Services().GetPlayerPosition(at);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Radar: the player arrived (%s at region %d, block %u %u, cell 0x%04X); %u radars attach\n",
                         placed ? "placed" : "not placed", at.region, unsigned{at.blockX}, unsigned{at.blockY},
                         unsigned{at.cell}, static_cast<unsigned>(Services().radars.size()));
        ListenToArrivedPlayer(entity);
        for (RadarElement* radar : Services().radars) {
            radar->OnSessionAttached();
            ClassifyWorldObjects(*radar);
            StartCensus(*radar);
        }
    }
    void OnEntityDetached(WorldEntity*) override {}
};

} // namespace

bool IsProgramRadarServices(const RadarServices& services)
{
    return typeid(services) == typeid(ProgramRadarServices);
}

void InstallProgramRadarServices()
{
    SetRadarServices(&Services());
}

void NoteRadarEntityArrived(InstanceID id)
{
    ProgramRadarServices& s = Services();
    if (std::find(s.objects.begin(), s.objects.end(), id) == s.objects.end()) s.objects.push_back(id);
    if (IsPlayer(id)) return;
    for (RadarElement* radar : s.radars)
        if (const bool had = radar->GetTrackedMarker(id) != nullptr; radar->OnEntityKind(id, kTrackedObjectKind) && !had)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: object 0x%016llX gets a dot\n",
                             static_cast<unsigned long long>(id));
}

void NoteRadarEntityGone(InstanceID id)
{
    ProgramRadarServices& s = Services();
    s.objects.erase(std::remove(s.objects.begin(), s.objects.end(), id), s.objects.end());
    for (RadarElement* radar : s.radars)
        radar->RemoveEntityMarker(id);
}

namespace {

// The game's notices for the adopted radars: an area map for the area entered (0x1000001A: map,
// the area's name, record), the explored area asked for (0x1000023F: map) and announced
// (0x100000D5: map, data), and the world left (0x10000123). Held while a radar is adopted, so no
// notice reaches a radar that is gone.
class RadarAreaNotices final : public ECM_Game60,
                               public ECM_Game15,
                               public ECM_Game10,
                               public ECM_Game11,
                               public ECM_Game02,
                               public ECM_Physics {
public:
    RadarAreaNotices()
    {
        ECM_Game60::Subscribe(ECM_Game60::kId_1000001A, this);
        ECM_Game60::Subscribe(ECM_Game60::kId_1000023F, this);
        ECM_Game60::Subscribe(ECM_Game60::kId_100000D5, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_10000123, this);
        for (std::uint32_t id : {ECM_Game15::kId_10000305, ECM_Game15::kId_1000030A, ECM_Game15::kId_1000043D})
            ECM_Game15::Subscribe(id, this);
        ECM_Game11::Subscribe(ECM_Game11::kId_100001B5, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_100000F3, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_100000C8, this);
        ECM_Physics::Subscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, this);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Radar: listening for area maps (notice 0x1000001A) and the world left (notice 0x10000123)\n");
    }
    // The player's own notices: the area it is in (0x10000210, 0x10000125) and a destination
    // the game filled again (0x10000301). Heard from the player that arrived last.
    void ListenToPlayer(WorldEntity* player)
    {
        if (player == nullptr || player->instanceID == m_player) return;
        m_player = player->instanceID;
        Entity* source = AsNoticeEntity(player);
        ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000210, this);
        ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000125, this);
        ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_10000301, this);
        ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_1000012C, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000B8, this);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000113, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Radar: listening to the player's area (notices 0x10000210, 0x10000125)\n");
    }
    // The player's entity is going: the radars let go of its properties while it is still there.
    void RecvNotice_0000001F(Entity*, std::uint32_t) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnPlayerEntityGone();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Radar: the player's entity went; its properties are let go\n");
    }
    void RecvNotice_10000210(Entity*, std::int32_t area) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnAreaEntered(static_cast<RadarDID>(area));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: the player entered area 0x%08X\n",
                         static_cast<unsigned>(area));
    }
    void RecvNotice_10000125(Entity*) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnAreaLeft();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: the player left its area\n");
    }
    void RecvNotice_10000301(Entity*, std::int32_t destination) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnDestinationChanged(static_cast<RadarDID>(destination));
    }
    // The player's selection highlights its marker; its saved note filter is restored; a record
    // change restarts the reveal of the group entries once the notes are ready.
    void RecvNotice_10000113(Entity*, std::uint64_t target) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->HighlightEntity(target);
    }
    void RecvNotice_100000B8(Entity*) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->RestoreNoteFilter();
    }
    void RecvNotice_1000012C(Entity*) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnRecordsChanged();
    }
    // The zone changed: the zone label; the world or the player ready: the whole radar again.
    void RecvNotice_100000C8(std::int32_t) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->UpdateZoneLabel();
    }
    void RecvNotice_100000F3() override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->Refresh();
    }
    void RecvNotice_PlayerReadyToEnterWorld() override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->Refresh();
    }
    void RecvNotice_100001B5() override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnNotesReady();
    }
    void RecvNotice_10000305() override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnTrackingSwitched();
    }
    void RecvNotice_1000030A(std::uint32_t destination) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->TrackOnly(static_cast<RadarDID>(destination));
    }
    void RecvNotice_1000043D() override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->TrackNearestDestinations();
    }
    void RecvNotice_1000001A(std::int32_t map, NoticeObject* name, std::int32_t record) override
    {
        std::string areaName;
        if (name != nullptr) {
            RefWString text;
            static_cast<const StringInfo*>(name)->GetText(text, false);
            for (char16_t c : std::u16string_view(text.GetView())) areaName.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        std::size_t shown = 0;
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            if (radar->SetupAreaMap(static_cast<RadarDID>(map), areaName, static_cast<RadarDID>(record))) ++shown;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: area map 0x%08X set up on %u of %u radars\n",
                         static_cast<unsigned>(map), static_cast<unsigned>(shown),
                         static_cast<unsigned>(Services().radars.size()));
    }
    void RecvNotice_1000023F(std::uint32_t map) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnExploredAreaAsked(static_cast<RadarDID>(map));
    }
    void RecvNotice_100000D5(std::int32_t map, NoticeObject* data) override
    {
        if (data == nullptr) return;
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnExploredAreaData(static_cast<RadarDID>(map), *static_cast<ArchiveBlob*>(data));
    }
    void RecvNotice_10000123(std::int32_t, std::int32_t, std::int32_t) override
    {
        for (RadarElement* radar : std::vector<RadarElement*>(Services().radars))
            radar->OnWorldLeft();
    }

private:
    InstanceID m_player = 0;
};

std::unique_ptr<RadarAreaNotices>& AreaNotices()
{
    static std::unique_ptr<RadarAreaNotices> notices;
    return notices;
}

void ListenToArrivedPlayer(WorldEntity* player)
{
    if (AreaNotices()) AreaNotices()->ListenToPlayer(player);
}

// The player's area notices are heard once, for every radar that knows of them: a radar made in
// any window (not only the first screen's) is told where the player is.
void HearProgramRadarNotices(RadarElement& radar)
{
    ProgramRadarServices& s = Services();
    if (!AreaNotices()) AreaNotices() = std::make_unique<RadarAreaNotices>();
    if (std::find(s.radars.begin(), s.radars.end(), &radar) == s.radars.end()) s.radars.push_back(&radar);
    ListenToArrivedPlayer(GetLocalPlayerEntity());
}

} // namespace

std::size_t AdoptProgramRadar(RadarElement& radar)
{
    ProgramRadarServices& s = Services();
    if (!AreaNotices()) AreaNotices() = std::make_unique<RadarAreaNotices>();
    if (std::find(s.radars.begin(), s.radars.end(), &radar) == s.radars.end()) s.radars.push_back(&radar);
    static RadarPlayerWatcher watcher;
    ListenToArrivedPlayer(GetLocalPlayerEntity());
    radar.OnSessionAttached();
    for (InstanceID id : s.objects)
        if (!IsPlayer(id)) radar.OnEntityKind(id, kTrackedObjectKind);
    ClassifyWorldObjects(radar);
    return radar.GetTrackedCount();
}

std::size_t ReportProgramRadar(RadarElement& radar)
{
    return ClassifyWorldObjects(radar);
}

void ReleaseProgramRadar(RadarElement& radar)
{
    ProgramRadarServices& s = Services();
    s.radars.erase(std::remove(s.radars.begin(), s.radars.end(), &radar), s.radars.end());
    if (s.radars.empty()) AreaNotices().reset();
}

// The interface's own bodies answer the radar's entity marks, the destination switch, the fog
// overlay, the note store's tooltips and icons, the context menu and the layout's elements.
PortMethods ProgramRadarServicesMethods(RadarServices& installed)
{
    using Owner = ProgramRadarServices;
    using Port = RadarServices;
    return MethodsByInstalled(WhichIsInstalled<Owner>(installed),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, HasLocalPlayer),
                                  QORIN_PORT_METHOD(Owner, Port, GetPlayerPosition),
                                  QORIN_PORT_METHOD(Owner, Port, GetPlayerInt),
                                  QORIN_PORT_METHOD(Owner, Port, GetPlayerTarget),
                                  QORIN_PORT_METHOD(Owner, Port, GetPlayerId),
                                  QORIN_PORT_METHOD(Owner, Port, GetPlayerBool),
                                  QORIN_PORT_METHOD(Owner, Port, GetPlayerBits64),
                                  QORIN_PORT_METHOD(Owner, Port, GetPlayerDataId),
                                  QORIN_PORT_METHOD(Owner, Port, SetPlayerBits64),
                                  QORIN_PORT_METHOD(Owner, Port, GetEntityPosition),
                                  QORIN_PORT_METHOD(Owner, Port, GetEntityFlags),
                                  QORIN_PORT_METHOD(Owner, Port, GetEntityName),
                                  QORIN_PORT_DEFAULT_ANSWERS(IsRadarEntity),
                                  QORIN_PORT_METHOD(Owner, Port, RequestLandblocks),
                                  QORIN_PORT_METHOD(Owner, Port, GetLandblockRecord),
                                  QORIN_PORT_METHOD(Owner, Port, CallScript),
                                  QORIN_PORT_METHOD(Owner, Port, SelectEntity),
                                  QORIN_PORT_METHOD(Owner, Port, SaveExploredArea),
                                  QORIN_PORT_METHOD(Owner, Port, AnnounceExploredArea),
                                  QORIN_PORT_METHOD(Owner, Port, GetZoneText),
                                  QORIN_PORT_METHOD(Owner, Port, GetCoordinatesText),
                                  QORIN_PORT_METHOD(Owner, Port, ObservePlayerProperties),
                                  QORIN_PORT_METHOD(Owner, Port, StopObservingPlayer),
                                  QORIN_PORT_METHOD(Owner, Port, HearPlayerNotices),
                                  QORIN_PORT_DEFAULT_ANSWERS(IsDestinationTrackingEnabled),
                                  QORIN_PORT_METHOD(Owner, Port, IsLabelMarked),
                                  QORIN_PORT_METHOD(Owner, Port, GetDestinationCandidates),
                                  QORIN_PORT_METHOD(Owner, Port, FillDestination),
                                  QORIN_PORT_METHOD(Owner, Port, OutdoorPosition),
                                  QORIN_PORT_METHOD(Owner, Port, GetDataBits64),
                                  QORIN_PORT_METHOD(Owner, Port, GetDataBool),
                                  QORIN_PORT_METHOD(Owner, Port, AnnounceNearest),
                                  QORIN_PORT_METHOD(Owner, Port, TrackingStatus),
                                  QORIN_PORT_METHOD(Owner, Port, TrackingCandidates),
                                  QORIN_PORT_METHOD(Owner, Port, TrackingCount),
                                  QORIN_PORT_METHOD(Owner, Port, HandOverTracked),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetFogOverlay),
                                  QORIN_PORT_METHOD(Owner, Port, Now),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetMapNoteManager),
                                  QORIN_PORT_METHOD(Owner, Port, GetAreaMapRecord),
                                  QORIN_PORT_METHOD(Owner, Port, GetNoteTypeNames),
                                  QORIN_PORT_METHOD(Owner, Port, GetNoteEntityKind),
                                  QORIN_PORT_DEFAULT_ANSWERS(ComposeNoteTooltip),
                                  QORIN_PORT_DEFAULT_ANSWERS(ApplyNoteIcon),
                                  QORIN_PORT_DEFAULT_ANSWERS(ShowContextMenu),
                                  QORIN_PORT_METHOD(Owner, Port, ForgetRadar),
                                  QORIN_PORT_DEFAULT_ANSWERS(CreateFromMappedLayout),
                              });
}
