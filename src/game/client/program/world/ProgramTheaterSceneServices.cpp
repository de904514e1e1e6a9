#include "game/client/program/world/ProgramTheaterSceneServices.h"

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/progress/LoadProgressBar.h"

static_assert(gmKeyframe::kVideoTrack == TheaterStep::kHasPicture && gmKeyframe::kAudioTrack == TheaterStep::kHasSound &&
                  gmKeyframe::kMovieTrack == TheaterStep::kHasMedia && gmKeyframe::kTextTrack == TheaterStep::kHasCaption,
              "a keyframe's track bits are a step's flags");

std::vector<TheaterStep> ProgramTheaterSceneServices::StepsOf(const gmSceneInfo& scene)
{
    std::vector<TheaterStep> steps;
    for (const gmKeyframe& keyframe : scene.keyframes) {
        TheaterStep step;
        step.duration = keyframe.duration;
        step.hasAnimation = keyframe.pictureOff;
        step.picture = keyframe.HasVideoTrack() ? keyframe.videoTrack : InvalidDID;
        step.sound = keyframe.HasAudioTrack() ? keyframe.audioTrack : InvalidDID;
        step.mediaRecord = keyframe.HasMovieTrack() ? keyframe.movieTrack : InvalidDID;
        step.caption = keyframe.textTrack;
        step.flags = keyframe.trackFlags & (TheaterStep::kHasPicture | TheaterStep::kHasSound | TheaterStep::kHasMedia |
                                            TheaterStep::kHasCaption);
        steps.push_back(step);
    }
    return steps;
}

bool ProgramTheaterSceneServices::LoadSceneDescription(DID scene, TheaterSceneDesc& out)
{
    out.sequences.clear();
    if (scene == InvalidDID) return false;
    gmSceneInfo info;
    if (!InvokeScript_017D_0001(static_cast<std::int32_t>(scene), info)) return false;
    out.sequences.push_back(StepsOf(info));
    return true;
}

ProgramTheaterSceneServices::~ProgramTheaterSceneServices()
{
    DBCacheInterface* cache = GetDBCache();
    for (const auto& [handle, callback] : m_preloads)
        if (cache != nullptr) cache->ReleaseGroup(handle);
    m_preloads.clear();
}

bool ProgramTheaterSceneServices::AllResident(const DataIDSet& ids)
{
    // Resident is loaded and live in its type cache; a file that is merely in the archives
    // still has to be read.
    DBCacheInterface* cache = GetDBCache();
    bool all = true;
    ids.ForEach([&](const DataIDSetNode& node) {
        if (!all) return;
        const DataID id = node.GetDataID();
        DBTypeCache* types = cache != nullptr ? cache->GetTypeCache(id) : nullptr;
        const DBObject* object = types != nullptr ? types->FindRegistered(id.did) : nullptr;
        all = object != nullptr && object->IsActivated();
    });
    return all;
}

std::uint32_t ProgramTheaterSceneServices::RequestPreload(const DataIDSet& ids, TheaterPreloadCallback& callback)
{
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr || ids.Count() == 0) return kNoPreload;
    const GroupHandle handle = cache->RequestSet(kLoadModeFull, ids, this, 0);
    if (handle == NullGroupHandle) return kNoPreload;
    m_preloads[handle] = &callback;
    return handle;
}

void ProgramTheaterSceneServices::CancelPreload(std::uint32_t request)
{
    const auto it = m_preloads.find(request);
    if (it == m_preloads.end()) return;
    m_preloads.erase(it);
    if (DBCacheInterface* cache = GetDBCache()) cache->ReleaseGroup(request);
}

void ProgramTheaterSceneServices::OnDone(GroupHandle handle, std::uint32_t, std::uintptr_t)
{
    // The handler usually cancels its request from inside the call back (its Start does), so
    // the entry is looked up again rather than held across the call.
    const auto it = m_preloads.find(handle);
    if (it == m_preloads.end()) return;
    TheaterPreloadCallback* callback = it->second;
    it->second = nullptr;
    if (callback != nullptr) callback->OnPreloadDone();
}

bool ProgramTheaterSceneServices::HasSoundManager()
{
    return sound::SoundManager::Get() != nullptr;
}

std::uint32_t ProgramTheaterSceneServices::PlaySound(DID sound)
{
    sound::SoundManager* manager = sound::SoundManager::Get();
    if (manager == nullptr || sound == InvalidDID) return 0;
    sound::SoundPlayRequest request;
    request.description = sound;
    std::uint32_t handle = 0;
    return manager->PlaySound(request, handle) ? handle : 0;
}

void ProgramTheaterSceneServices::StopSound(std::uint32_t handle, float fade)
{
    if (handle != 0) sound::StopSound(handle, fade);
}

bool ProgramTheaterSceneServices::ReadMediaPath(DID record, std::string& out)
{
    // The step names a property object by its script id; the collection it maps to keeps the path.
    out.clear();
    const DID collection = MapToPropertyObjectDID(record);
    if (collection == InvalidDID) return false;
    const DBPropertiesRef object = ResolveDBProperties(DataID::Raw(collection, DBProperties::kDataType));
    StringInfo path;
    RefWString text;
    if (!object || !object.Get()->GetStringInfo(kMediaPathProperty, path) || !path.GetText(text, false)) return false;
    out = RefString::FromWide(text, 0).CStr();
    return !out.empty();
}

void ProgramTheaterSceneServices::SetMediaSource(UIElement& media, const std::string& path)
{
    // A file path and no data object; the movie keeps its aspect and loops.
    media.SetMovieSource(InvalidDID, true, true, RefString(path.c_str()));
}

void ProgramTheaterSceneServices::SetLoadingProgress(UIElement* progress)
{
    // One progress window at a time: a new one takes the old one's place among the sinks. It
    // starts over as it joins (an empty bar and the load text), for the scene may show it before
    // any load reports to it.
    if (m_progress != nullptr) LoadProgressBar::Unregister(m_progress);
    m_progress = progress;
    if (m_progress == nullptr) return;
    LoadProgressBar::Register(m_progress);
    if (auto* bar = dynamic_cast<LoadProgressBar*>(m_progress->IsA(LoadProgressBar::kClassId))) bar->Reset();
}
