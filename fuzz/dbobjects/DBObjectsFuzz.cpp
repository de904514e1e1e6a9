// Objects the program loads by id through the process database cache, served from an in-memory
// store: the first byte picks the loader, the rest is the stored form of the object it asks for.
// The language grammar record, found through the text data map (when it does not load, the reason
// is worked out, which reads the record's bytes again), a picture for a UI image, for a colour
// picker's palette (its pixels read back) and layered over itself (a 16-bit one has its pixels
// unpacked channel by channel), a particle effect for a fork particle system (placed and drawn a
// few frames, so its emitter's keyframe set advances), and an enumeration mapper, asked for by its
// id, by its key in the enumeration map (as flag texts, the sound categories and the script
// system's name tables ask) and through the selected map itself; a property object, as the skin
// manager's base art mappings, the navigation settings, a script's property object, a game setting
// (by its id and by its key in the settings map), a companion's settings and the keyboard display's
// screen list load it; a visual description; a key map the input manager merges into its own by its
// key; and an image compositor, whose layers' textures load by id (the UI picture's id among them)
// before it composes the first layer.
#include <cstdint>
#include <span>
#include <vector>

#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "engine/client/cinputmap/peripherals/LcdScreenList.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/particle/EmitterRuntimeBinding.h"
#include "engine/client/render/particle/ForkEmitterBinding.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/fork/EffectForkDescriptions.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/emp/map/EnumFlags.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/navigation/PathData.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MemoryDatabase.h"
#include "game/client/state/companions/CompanionManager.h"
#include "game/client/state/data/GameSettings.h"

namespace {

constexpr DID kObjectsTextMap = 0x28000012;
constexpr DID kObjectsGrammar = 0x58000000;
constexpr DID kObjectsPicture = 0x41000001;
constexpr DID kObjectsEffect = 0x56000010;
constexpr DID kObjectsEnumerationMap = 0x28000007;
constexpr DID kObjectsMapper = 0x23000031;
// A property object of the data archive and the map entries that name it: the skin manager's
// base art mappings (key 35 of map 15), the navigation settings (key 22 of map 11); a script's
// property object is asked for by its type-69 id.
constexpr DID kObjectsProperties = 0x50000001;
constexpr DID kObjectsSkinMap = 0x2800000F;
constexpr DID kObjectsNavigationMap = 0x2800000B;
constexpr std::uint32_t kNavigationSelector = 11;
constexpr std::uint32_t kNavigationKey = 22;
constexpr DID kObjectsSettingsMap = 0x28000020;
constexpr std::uint32_t kObjectsSettingKey = 3;
// The enumeration map's keys that name the mapper: one a flag text asks by, and the script
// system's tables of script ids and node types.
constexpr std::uint32_t kObjectsMapperKey = 5;
constexpr std::uint32_t kScriptIdNamesKey = 31;
constexpr std::uint32_t kNodeTypeNamesKey = 112;
constexpr std::uint32_t kSoundCategoriesKey = 186;
constexpr DID kObjectsKeyMapMap = 0x28000008;
constexpr std::uint32_t kObjectsKeyMapKey = 1;

void LoadGrammar()
{
    if (!LanguageGrammar::Load()) {
        volatile std::size_t reason = DescribeLanguageGrammarFailure().size();
        (void)reason;
    } else {
        RefWString digits;
        LanguageGrammar::GetDigits(digits);
    }
    LanguageGrammar::Unload();
}

void LoadPicture()
{
    UIImage image(kObjectsPicture);
    volatile std::uint32_t sink = image.GetWidth() + image.GetHeight();
    sink = sink + (image.HasColorAt(0, 0) ? 1u : 0u) + (image.IsOpaqueAt(1, 1, 128) ? 1u : 0u);
    (void)sink;
    if (UIPaletteImage* palette = UISurfacePalette::Load(kObjectsPicture)) {
        Color colour;
        for (std::uint32_t y = 0; y < 3; ++y)
            for (std::uint32_t x = 0; x < 3; ++x) sink = sink + (palette->ReadPixel(x, y, colour) ? 1u : 0u);
        delete palette;
    }
    // A picture layered over itself, as layered UI pictures are composed.
    UIImage layered(kObjectsPicture);
    layered.MakeLayered({UIImageLayer{kObjectsPicture, 0}, UIImageLayer{kObjectsPicture, 1}});
}

void LoadForkSystem()
{
    ParticleCoreMemory::InstallOps();
    CoreParticleEffectServices services;
    SetParticleEffectServices(&services);
    {
        EffectForkDescriptionSource source(services);
        SetForkDescriptionSource(&source);
        auto* system = new CoreForkParticleSystem();
        system->AddRef();
        system->Load(kObjectsEffect, true);
        // A few frames placed and drawn, as the scene runs a placed system: the emitter's
        // keyframe set advances between them.
        if (system->IsLoaded()) {
            const double savedTimer = FrameTimerSeconds.load();
            FrameTimerSeconds = 100.0;
            ParticlePlacement placement;
            placement.second.region = 1;
            placement.second.blockX = 10;
            placement.second.blockY = 10;
            for (int frame = 0; frame < 4; ++frame) {
                ++DeviceFrameCounter();
                FrameTimerSeconds = FrameTimerSeconds.load() + 0.25;
                system->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
                system->Draw();
            }
            FrameTimerSeconds = savedTimer;
        }
        system->Release();
        SetForkDescriptionSource(nullptr);
    }
    SetParticleEffectServices(nullptr);
    SetEmitterRuntimeCreator(nullptr);
    ParticleCore::ResetForTesting();
    ParticleCoreMemory::Shutdown();
}

void LoadMapper()
{
    if (GetTypeCacheOf(EnumMapper::kDataType) == nullptr)
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, EnumMapper::kDataType));
    EnumMapperRef byId;
    if (byId.LoadByDID(kObjectsMapper)) {
        Buffer<RefString> names;
        byId.EnumMaskToNames(0xFFFFFFFFu, names);
        std::uint32_t mask = 0;
        byId.EnumMaskFromNames(names, mask);
    }
    EnumMapperRef byKey;
    if (byKey.LoadByKey(kObjectsMapperKey)) {
        std::uint32_t mask = 0;
        byKey.EnumFlagFromText(RefWString(u"One|Two"), mask);
    }
    if (DIDMap* map = LoadSelectedDIDMap(EnumMapper::kMapSelector)) map->Release();
    std::vector<std::uint32_t> categories;
    std::vector<RefString> categoryNames;
    sound::LoadSoundCategories(categories, categoryNames);
    ScriptDebug::LoadNameTables();
    volatile std::size_t named = ScriptDebug::ScriptIdName(1).Length() + ScriptDebug::NodeTypeName(2).Length();
    (void)named;
    ScriptDebug::ReleaseNameTables();
}

void LoadProperties()
{
    RegisterPropertyTypes();
    UISkinManager skins;
    skins.LoadBaseSkinMappings();
    volatile std::uint32_t layers = ReadNavigationSettings().layers.Count();
    (void)layers;
    PropertyObject object;
    object.Load(DataTypeRegistry::GetBaseDID(kScriptDataType) + 1);
    DBPropertiesRef setting;
    if (GameSetting::Load(kObjectsProperties, setting)) {
        RefWString name;
        GameSetting::GetName(setting, name);
        volatile std::uint32_t kind = GameSetting::GetKind(setting) + (GameSetting::IsReadOnly(setting) ? 1u : 0u);
        (void)kind;
    }
    volatile std::int32_t number = ReadGameSettingInt(kObjectsSettingKey);
    volatile std::uint32_t companion =
        ReadCompanionDescription(kObjectsProperties) + ReadCompanionMotionMode(kObjectsProperties);
    (void)number;
    (void)companion;
    LcdScreen display;
    LcdScreenList::ScreenMap screens;
    LcdScreenList::LoadLcdScreens(display, LcdScreenList::Factory(), screens);
}

DID KeyMapId()
{
    return DataTypeRegistry::GetBaseDID(KeyMap::kDataType) + 1;
}

void LoadKeyMap()
{
    RegisterKeyMapType();
    CInputManager input;
    input.LoadKeymapData(kObjectsKeyMapKey);
}

DID CompositorId()
{
    return DataTypeRegistry::GetBaseDID(ImageCompositor::kDataType) + 1;
}

void LoadCompositor()
{
    RegisterImageCompositorType();
    ImageCompositor* compositor = GetDBObjectAs<ImageCompositor>(CompositorId());
    if (compositor == nullptr) return;
    compositor->LoadTextures();
    CompositorSelection selection;
    if (!compositor->Levels().empty() && !compositor->Levels()[0].layers.empty())
        selection.pairs.push_back({compositor->Levels()[0].layers[0].id, 1.0f});
    Surface* composed = nullptr;
    if (SUCCEEDED(compositor->Compose(selection, false, &composed)) && composed != nullptr) composed->Release();
    compositor->Unload();
    compositor->Release();
}

DID VisualDescId()
{
    return DataTypeRegistry::GetBaseDID(VisualDesc::kDataType) + 1;
}

void LoadVisualDesc()
{
    RegisterVisualDescType();
    VisualDesc desc;
    VisualDesc::LoadInto(VisualDescId(), desc);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(dbobjects)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t loader = input.Byte() % 8;
    const std::span<const std::uint8_t> stored = input.Rest();

    fuzzsupport::MemoryDatabase database;
    RegisterStringTableTypes();
    RegisterParticleEffectDataType();
    InstallDatabaseStringTableServices();
    database.SetMasterMap(
        {{kStringTableMapSelector, kObjectsTextMap}, {EnumMapper::kMapSelector, kObjectsEnumerationMap},
                           {UISkinManager::kBaseMappingMap, kObjectsSkinMap},
                           {kNavigationSelector, kObjectsNavigationMap},
                           {KeyMap::kMapSelector, kObjectsKeyMapMap},
                           {GameSetting::kSettingsMapSelector, kObjectsSettingsMap}});
    database.PutMap(kObjectsSettingsMap, {{kObjectsSettingKey, kObjectsProperties}});
    database.PutMap(kObjectsKeyMapMap, {{kObjectsKeyMapKey, KeyMapId()}});
    database.PutMap(kObjectsSkinMap, {{UISkinManager::kBaseMappingKey, kObjectsProperties},
                                       {LcdScreenList::kListKey, kObjectsProperties}});
    database.PutMap(kObjectsNavigationMap, {{kNavigationKey, kObjectsProperties}});
    database.PutMap(kObjectsTextMap, {{kLanguageGrammarMapKey, kObjectsGrammar}});
    database.PutMap(kObjectsEnumerationMap, {{kObjectsMapperKey, kObjectsMapper},
                                             {kScriptIdNamesKey, kObjectsMapper},
                                             {kNodeTypeNamesKey, kObjectsMapper},
                                             {kSoundCategoriesKey, kObjectsMapper}});

    const dbtest::Bytes bytes(stored.begin(), stored.end());
    switch (loader) {
    case 0:
        database.Put(kObjectsGrammar, bytes);
        LoadGrammar();
        break;
    case 1:
        database.Put(kObjectsPicture, bytes);
        LoadPicture();
        break;
    case 2:
        database.Put(kObjectsEffect, bytes);
        LoadForkSystem();
        break;
    case 3:
        database.Put(kObjectsMapper, bytes);
        LoadMapper();
        break;
    case 4:
        database.Put(kObjectsProperties, bytes);
        database.Put(ResolvePropertyObjectDID(DataTypeRegistry::GetBaseDID(kScriptDataType) + 1), bytes);
        LoadProperties();
        break;
    case 5:
        database.Put(VisualDescId(), bytes);
        LoadVisualDesc();
        break;
    case 6:
        database.Put(KeyMapId(), bytes);
        LoadKeyMap();
        break;
    default:
        database.Put(CompositorId(), bytes);
        LoadCompositor();
        break;
    }

    SetStringTableServices(nullptr);
    return 0;
}
