#include "game/client/program/ProgramTheaterSceneServices.h"

#include "core/string/RefString.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/component/progress/LoadProgressBar.h"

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

void ProgramTheaterSceneServices::SetLoadingProgress(UIElement* progress)
{
    // One progress window at a time: a new one takes the old one's place among the sinks.
    if (m_progress != nullptr) LoadProgressBar::Unregister(m_progress);
    m_progress = progress;
    if (m_progress != nullptr) LoadProgressBar::Register(m_progress);
}
