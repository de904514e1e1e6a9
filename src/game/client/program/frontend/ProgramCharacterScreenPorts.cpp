/*
 * Connects the character screens to the scripts, the database, the sound manager and the name
 * filter. For the file entry list, an account property goes through a script to become entry ids,
 * LoadEntry reads the object behind an id, and the category found there is named and sorted
 * through two further lookups. The pre-game overlay gets its music and side panels here. Lookups
 * that find nothing report it by false, 0 or an invalid id.
 */
#include "game/client/program/frontend/ProgramCharacterScreenPorts.h"

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "core/string/RefWString.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/plugins/gmPluginManagerPanel.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/social/tooltip/GameTooltips.h"
#include "platform/crt/Utf16.h"
#include "shell/client/Client.h"

namespace {

// Whatever type the account holds the entry property in.
constexpr std::uint32_t kAnyType = 255;
// Where the server saved a listed character.
constexpr PropertyID kSavedPositionProperty = 1443;

// Whether the archives hold the per-block data of this type for the location's block.
bool BlockDataIsLocal(DBCacheInterface& cache, std::uint32_t dataType, const CellLocation& where)
{
    DID did = 0;
    // MakeCellDataID fills did, so it must run first; a location it can't turn into an id counts
    // as not local.
    return WorldCell::MakeCellDataID(dataType, where, did) && cache.IsAvailable(DataID(did, dataType));
}

} // namespace

bool ProgramFileEntryPorts::HasClient()
{
    return Client::Get() != nullptr;
}

std::vector<DID> ProgramFileEntryPorts::GetEntries(bool available)
{
    // An account without the property still asks the scripts, with an empty value of its type.
    PropertyValue value(kEntryProperty);
    AccountProperties::Inq(RefString(), kEntryProperty, value, kAnyType);
    ++m_entryQueries;
    // The flag picks which of two scripts answers; both get the same account value. The ids are
    // passed on in the script's order, duplicates included.
    const List<std::uint32_t> entries = available ? InvokeScript_07C1_0002(value) : InvokeScript_07C1_0003(value);
    std::vector<DID> out;
    for (std::uint32_t entry : entries)
        out.push_back(static_cast<DID>(entry));
    return out;
}

// False when the object can't be had or isn't a DBProperties, and out is untouched then. A
// property the object lacks is no failure: its flag in out becomes false and the call still
// succeeds.
bool ProgramFileEntryPorts::LoadEntry(DID entry, FileEntryData& out)
{
    // The holder has to live as long as data, which points into the object it holds.
    DBObjectRef holder;
    if (!GetLinkedDBObject(entry, holder)) return false;
    const auto* data = dynamic_cast<const DBProperties*>(holder.Get());
    if (data == nullptr) return false;
    out.hasCategory = data->GetEnum(kCategory, out.category);
    out.hasName = data->GetStringInfo(kName, out.name);
    out.hasFile = data->GetStringInfo(kFileName, out.fileName);
    out.hasTooltip = data->GetStringInfo(kTooltip, out.tooltip);
    out.hasSortOrder = data->GetInt(kSortOrder, out.sortOrder);
    std::uint32_t icon = InvalidDID;
    // The icon has no flag of its own; InvalidDID stands for a missing one.
    out.icon = data->GetUInt(kIcon, icon) ? static_cast<DID>(icon) : InvalidDID;
    return true;
}

bool ProgramFileEntryPorts::GetCategoryName(std::uint32_t category, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(kCategoryNames, category, out);
}

std::int32_t ProgramFileEntryPorts::GetCategorySortKey(std::uint32_t category)
{
    // The category keeps its bits in the cast, so 0xFFFFFFFF reaches the script as -1.
    return static_cast<std::int32_t>(InvokeScript_07C1_0008(static_cast<std::int32_t>(category)));
}

DID ProgramPregameOverlayPorts::MusicFor(std::int32_t key)
{
    return LookupKeyedDataId(static_cast<std::uint32_t>(key), 0);
}

// Returns the handle that StopMusic and SetMusicVolume take, or 0 when the key has no music, there
// is no sound manager or the sound doesn't start. Callers can't tell these cases apart.
std::uint32_t ProgramPregameOverlayPorts::PlayMusic(std::int32_t key)
{
    const DID music = MusicFor(key);
    sound::SoundManager* manager = sound::SoundManager::Get();
    if (music == InvalidDID || manager == nullptr) return 0;
    sound::SoundPlayRequest request;
    request.description = music;
    request.voice.volume = 1.0f;
    request.voice.category = kMusicCategory;
    std::uint32_t handle = 0;
    if (!manager->PlaySound(request, handle)) return 0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Pre-game overlay: music 0x%08X of key %d plays\n",
                     static_cast<unsigned>(music), static_cast<int>(key));
    return handle;
}

void ProgramPregameOverlayPorts::StopMusic(std::uint32_t handle)
{
    sound::StopSound(handle, 0.0f);
}

void ProgramPregameOverlayPorts::SetMusicVolume(std::uint32_t handle, float volume)
{
    sound::SetSoundVolume(handle, volume);
}

// The caller owns the panel. An unknown number gives null, which isn't counted in m_panelsMade.
std::unique_ptr<UIMessageHandler> ProgramPregameOverlayPorts::CreatePanel(int which, UIMessageHandlerBase* screen)
{
    std::unique_ptr<UIMessageHandler> panel;
    switch (which) {
    case 1: panel = std::make_unique<gmOptionsWindowHandler>(screen); break;
    case 2: panel = std::make_unique<gmPluginManagerPanel>(screen, m_pluginView, GetPluginHost()); break;
    // The entry list hands a picked file to no one: the character screens play no files.
    case 3: panel = std::make_unique<FileEntryListPanel>(screen, nullptr, m_fileEntries); break;
    default: break;
    }
    if (panel != nullptr) ++m_panelsMade;
    return panel;
}

// Both arguments are ignored, so no panel refuses a description.
bool ProgramPregameOverlayPorts::PanelAcceptsDescription(UIMessageHandler&, const StringInfo&)
{
    return true;
}

void ProgramPregameOverlayPorts::ShowDescriptionText(UIElement& view, const std::string& utf8)
{
    // A description is the game's text, shown as it is and never read as markup.
    StringInfo text;
    text.SetLiteral(RefWString(platform::Utf8ToUtf16Lossy(utf8).c_str()), true);
    view.SetText(text);
}

// The filter's code is handed on unsigned, so a negative one arrives as a large number: -1 becomes
// 4294967295, and a test for less than zero would never hold. The matched text is dropped.
std::uint32_t ProgramCharacterRenamePorts::CheckName(const std::u16string& name)
{
    RefWString matched;
    const std::int32_t code = NameFilterSystem::CheckTabooName(RefWString(name.c_str()), matched,
                                                               static_cast<std::uint32_t>(GetGameUIMode()));
    return static_cast<std::uint32_t>(code);
}

std::unique_ptr<GameTooltipManager> ProgramCharacterScreenPorts::CreateTooltipManager()
{
    return std::make_unique<GameTooltips>();
}

bool ProgramCharacterScreenPorts::GetLocationName(const FrontEndCharacter& entry, StringInfo& out)
{
    // Cleared first, so that a failure leaves an empty text and not a name from an earlier call.
    out = StringInfo();
    Position saved;
    if (!entry.properties.GetPosition(kSavedPositionProperty, saved)) return false;
    // A character saved where this installation has no data cannot be played from here.
    DBCacheInterface* cache = GetDBCache();
    // The null test has to come before the cache is dereferenced. Both kinds of block data are
    // required: with one alone the result is false and the script isn't asked for a name.
    if (cache == nullptr || !BlockDataIsLocal(*cache, LandBlockData::kDataType, saved) ||
        !BlockDataIsLocal(*cache, LBI::kDataType, saved))
        return false;
    out = InvokeScript_00F8_0025(saved);
    return true;
}
