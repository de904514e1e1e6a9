/*
 * Builds the options window's items from name lists and lookup tables, and takes them away again
 * by walking the same lists. Everything runs on one shared context: SetContext has to install a
 * registry before Register or Unregister does anything, and the other services in it may be null.
 * Register sends each name through RegisterOne, which picks the control kind and its range or
 * choices, and the small item helpers then create the item first and attach the details by name.
 * OnSoundOptionChanged stands apart from the items and uses only the context's sound manager.
 */
#include "shell/device/ClientPreferenceItems.h"

#include <string>

#include "core/console/Console.h"
#include "core/string/NameHash.h"

namespace prefitems_detail {

// Holds plain pointers and owns none of the services, so they must outlive their use here. Until
// SetContext runs, every pointer is null and voice is off, which makes Register and Unregister
// return at once.
ClientPreferenceContext g_context;

// Control kinds as the registry's CreateItem receives them. The numbers are passed on as they
// stand, so they must agree with what the registry expects.
enum : std::uint32_t { kChoice = 2, kFloat = 3, kToggle = 4, kInt = 5 };

struct Ids {
    std::uint32_t label;
    std::uint32_t help;
};

// The label and help ids: the fixed ones of the string tables, else the hash of the token
// "ID_<setting with '_' for '.'>" and the same with "_Help".
Ids IdsFor(const std::string& name)
{
    // These settings have ids that are not derived from their names, so the table is searched
    // before a token is hashed.
    static const struct {
        const char* name;
        Ids ids;
    } kFixed[] = {{"Voice.HandsFree", {0x0FF6AB85, 0x086C8280}},
                  {"Sound.MasterVolume", {0x0F6B99B5, 0x0B6553A0}},
                  {"Render.Gamma", {0x04B18551, 0x0538F460}},
                  {"Net.ConnectionSpeed", {0x0C33BCD4, 0x0D60D1F0}}};
    for (const auto& f : kFixed)
        if (name == f.name) return f.ids;
    // "Render.TextureDetail" gives the label token "ID_Render_TextureDetail" and the help token
    // "ID_Render_TextureDetail_Help". The dots are replaced before hashing, since another spelling
    // would hash to another id.
    std::string token = "ID_" + name;
    for (char& c : token)
        if (c == '.') c = '_';
    return Ids{NameHash(token.c_str()), NameHash((token + "_Help").c_str())};
}

// Hashes one numbered token per choice, counting from 0: "Sound.FocusBehavior" with a count of 3
// gives "ID_Sound_FocusBehavior_Choice0" to "ID_Sound_FocusBehavior_Choice2". A count of 0 gives
// an empty list.
std::vector<std::uint32_t> ChoiceIds(const std::string& name, std::uint32_t count)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string token = "ID_" + name + "_Choice" + std::to_string(i);
        for (char& c : token)
            if (c == '.') c = '_';
        ids.push_back(NameHash(token.c_str()));
    }
    return ids;
}

// Choice ids shared by the detail settings. Their order is the order of the choices in the list,
// so a new id in the middle would shift the position of those after it.
constexpr std::uint32_t kDetailChoices[] = {0x04DA4367, 0x043BFD1D, 0x0DA3EF98, 0x0CD04B18, 0x0F5FA3E8};

// Takes the first count shared ids, with an extra id in front unless first is 0. Passing 0 and 5
// gives five choices, while 0x0CCD1927 and 4 also gives five, the extra one leading. count must
// not exceed the five entries of kDetailChoices, because nothing here checks it.
std::vector<std::uint32_t> DetailChoices(std::uint32_t first, std::uint32_t count)
{
    std::vector<std::uint32_t> ids;
    if (first != 0) ids.push_back(first);
    for (std::uint32_t i = 0; i < count; ++i)
        ids.push_back(kDetailChoices[i]);
    return ids;
}

// One fixed choice followed by the value names of the console variable of the same name.
std::vector<std::uint32_t> FixedThenValueNames(const std::string& name)
{
    // For "Display.RefreshRate" the list opens with the hash of "ID_Display_RefreshRate_Choice0";
    // a value named "60" would then add the hash of "ID_Option_60". The names are read once, at
    // registration, so values the console variable gains later do not appear until the items are
    // registered again.
    std::vector<std::uint32_t> ids = ChoiceIds(name, 1);
    std::vector<RefString> names;
    Console::GetVariableValueNames(name.c_str(), names);
    for (const RefString& value : names)
        ids.push_back(NameHash(("ID_Option_" + std::string(value.GetView())).c_str()));
    return ids;
}

// Creates the bare item with its label and help ids. The registry pointer is used unchecked, so
// this and the helpers below may run only after Register has found it non-null.
void Item(const std::string& name, std::uint32_t kind, std::uint32_t group = ClientPreferenceItems::kGroup)
{
    const Ids ids = IdsFor(name);
    g_context.registry->CreateItem(name.c_str(), kind, group, ids.label, ids.help);
}
// The range is attached by name, so the item has to be created before SetFloatRange is called. The
// integer and choice helpers follow the same order.
void FloatItem(const std::string& name, float minimum, float maximum)
{
    Item(name, kFloat);
    g_context.registry->SetFloatRange(name.c_str(), minimum, maximum);
}
void IntItem(const std::string& name, std::int32_t minimum, std::int32_t maximum)
{
    Item(name, kInt);
    g_context.registry->SetIntRange(name.c_str(), minimum, maximum);
}
// Takes a ready list of choice ids; an empty list is still handed to the registry. The group
// matters only to callers that leave the default one.
void ChoiceItem(const std::string& name, const std::vector<std::uint32_t>& choices,
                std::uint32_t group = ClientPreferenceItems::kGroup)
{
    Item(name, kChoice, group);
    g_context.registry->SetChoices(name.c_str(), choices);
}
// Shorthand for settings whose choices are simply numbered tokens; it always uses the default
// group.
void ChoiceItem(const std::string& name, std::uint32_t count)
{
    ChoiceItem(name, ChoiceIds(name, count));
}

// Unregister removes the voice items by this list, while Register creates them one by one in its
// own code. A voice item added there must be added here too, or it stays in the registry after
// Unregister.
const char* const kVoiceItems[] = {"Voice.HandsFree",           "Voice.VoiceVolume",          "Voice.MicVolume",
                                   "Voice.MicCaptureThreshold", "Voice.NetworkLatencyThresh", "Voice.DevicePlayback",
                                   "Voice.DeviceCapture"};

// Every item apart from the voice items and the sound categories, in table order; the
// categories go right after "Sound.MasterVolume".
const char* const kOtherItems[] = {"Sound.MasterVolume",
                                   "Sound.SoundFeatures",
                                   "Sound.SoundProvider",
                                   "Sound.MaxPlayingSounds",
                                   "Sound.EAXEnabled",
                                   "Sound.SoundDisabled",
                                   "Sound.MusicDisabled",
                                   "Sound.PersistentSound",
                                   "Sound.FocusBehavior",
                                   "UI.FloatyTextScale",
                                   "UI.FloatyTextOpacity",
                                   "UI.FloatyTextOnTop",
                                   "Misc.TooltipDelay",
                                   "Misc.TooltipEnable",
                                   "Render.TextureFiltering",
                                   "Render.AnisotropicQuality",
                                   "Render.StencilShadows",
                                   "Render.EnvironmentStencilShadows",
                                   "Render.ShadowMapQuality",
                                   "Render.TextureDetail",
                                   "Render.MaterialDetail",
                                   "Render.ModelDetail",
                                   "Render.SurfaceReflections",
                                   "Render.ObjectDrawDistance",
                                   "Render.LandscapeDrawDistance",
                                   "Render.DistantImposters",
                                   "Render.FrillDistance",
                                   "Render.LandscapeStaticObjectShadows",
                                   "Render.LandscapeLightingQuality",
                                   "Render.FarLandscapeNormalMaps",
                                   "Render.AmbientOcclusion",
                                   "Render.VolumetricLight",
                                   "Render.InteractiveWater",
                                   "Render.Gamma",
                                   "Render.Brightness",
                                   "Render.Contrast",
                                   "Render.AmbientLightBoost",
                                   "Render.MultiPassLighting",
                                   "Render.VideoPostEffects",
                                   "Render.AspectRatio",
                                   "Render.BlobShadows",
                                   "Render.BloomIntensity",
                                   "Render.GlowMapping",
                                   "Render.OverbrightBloomFilter",
                                   "Render.AtmosphericsDetail",
                                   "Render.BlurFilterQuality",
                                   "Render.SpecularLighting",
                                   "Render.MeshCombining",
                                   "Render.PlayerCrowdQuality",
                                   "Render.EnablePortraits",
                                   "Render.MemoryUsage",
                                   "Display.ScreenMode",
                                   "Display.TripleBuffering",
                                   "Display.SyncToRefresh",
                                   "Display.Antialiasing",
                                   "Render.GraphicsCore",
                                   "Graphics.AvatarTextureCompositing",
                                   "Display.Resolution",
                                   "Display.WindowedResolution",
                                   "Display.RefreshRate",
                                   "Input.MouseLookSensitivity",
                                   "Input.MouseLookSmoothingAmount",
                                   "Input.InvertMouseLookYAxis",
                                   "Input.TurnKeySpeed",
                                   "Input.PitchKeySpeed",
                                   "Input.JoystickDeadZone",
                                   "Camera.AlignToSlope",
                                   "Camera.ResetYawWhenPlayerMoves",
                                   "UI.RadarMovementSmoothing",
                                   "Troubleshooting.MaximumFrameRate",
                                   "Troubleshooting.EngineSpeed",
                                   "Net.ConnectionSpeed",
                                   "Graphics.PVMPPerformanceOverride"};

// Adds one volume slider from 0 to 1 per sound category. A category named "Combat" would give the
// setting "Sound.CombatVolume" with the tokens "ID_Sound_CombatVolume" and
// "ID_Sound_CombatVolume_Help". Without an enumeration, or when its names cannot be loaded, no
// category item is made and the rest of the registration goes on.
void RegisterSoundCategories()
{
    std::vector<RefString> names;
    if (g_context.soundCategories == nullptr || !g_context.soundCategories->GetValueNames(names)) return;
    for (const RefString& n : names) {
        const RefString setting = RefString::FromFormat("Sound.%sVolume", n.CStr());
        const RefString label = RefString::FromFormat("ID_Sound_%sVolume", n.CStr());
        const RefString help = RefString::FromFormat("ID_Sound_%sVolume_Help", n.CStr());
        // Calls the registry directly instead of going through FloatItem, as the label and help
        // tokens are already formatted with underscores and need no dot replacement.
        g_context.registry->CreateItem(setting, kFloat, ClientPreferenceItems::kGroup, NameHash(label.CStr()),
                                       NameHash(help.CStr()));
        g_context.registry->SetFloatRange(setting, 0.0f, 1.0f);
    }
}

// Finds the control for one name. The range and choice tables come first, then the settings with
// special choices or groups, and whatever matches nothing ends as a toggle. A name misspelt in a
// table therefore raises no error: the setting quietly becomes a toggle.
void RegisterOne(const std::string& n)
{
    // Slider limits, both ends as passed to SetFloatRange. They are in the units of the setting
    // itself, so "Input.TurnKeySpeed" runs from 90 to 360 and not from 0 to 1.
    static const struct {
        const char* name;
        float minimum, maximum;
    } kFloats[] = {{"Sound.MasterVolume", 0, 1},
                   {"UI.FloatyTextScale", 0, 2},
                   {"UI.FloatyTextOpacity", 0, 1},
                   {"Misc.TooltipDelay", 0, 5},
                   {"Render.Gamma", 0.5f, 4.4f},
                   {"Render.Brightness", 0.5f, 1.5f},
                   {"Render.Contrast", 0.3f, 1.8f},
                   {"Render.AmbientLightBoost", 0, 1},
                   {"Render.BloomIntensity", 0, 2},
                   {"Render.PlayerCrowdQuality", 0, 2},
                   {"Render.MemoryUsage", 0, 1},
                   {"Input.MouseLookSensitivity", 0.0025f, 1},
                   {"Input.MouseLookSmoothingAmount", 0, 1},
                   {"Input.TurnKeySpeed", 90, 360},
                   {"Input.PitchKeySpeed", 45, 180},
                   {"Input.JoystickDeadZone", 0, 1}};
    static const struct {
        const char* name;
        std::int32_t minimum, maximum;
    } kInts[] = {{"Sound.MaxPlayingSounds", 16, 64},
                 {"Render.AnisotropicQuality", 1, 16},
                 {"Troubleshooting.MaximumFrameRate", 15, 121}};
    // Number of numbered choices per setting. The count must match the choice strings that exist,
    // since each index is hashed into an id without a check that a text belongs to it. A count of
    // 0 registers the item with an empty list.
    static const struct {
        const char* name;
        std::uint32_t count;
    } kChoices[] = {{"Sound.SoundProvider", 2},
                    {"Sound.FocusBehavior", 3},
                    {"Render.TextureFiltering", 5},
                    {"Render.ShadowMapQuality", 3},
                    {"Render.MaterialDetail", 2},
                    {"Render.FrillDistance", 6},
                    {"Render.LandscapeStaticObjectShadows", 4},
                    {"Render.LandscapeLightingQuality", 3},
                    {"Render.InteractiveWater", 4},
                    {"Render.AspectRatio", 5},
                    {"Render.AtmosphericsDetail", 3},
                    {"Render.BlurFilterQuality", 3},
                    {"Display.ScreenMode", 3},
                    {"Troubleshooting.EngineSpeed", 0}};
    for (const auto& f : kFloats)
        if (n == f.name) return FloatItem(n, f.minimum, f.maximum);
    for (const auto& i : kInts)
        if (n == i.name) return IntItem(n, i.minimum, i.maximum);
    // Has to come before the kChoices loop, which would place the item in the default group
    // instead of the shadow group.
    if (n == "Render.ShadowMapQuality") return ChoiceItem(n, ChoiceIds(n, 3), ClientPreferenceItems::kGroupShadows);
    for (const auto& c : kChoices)
        if (n == c.name) return ChoiceItem(n, c.count);
    // These four use the shared detail ids alone, five choices each.
    if (n == "Render.ModelDetail" || n == "Render.SurfaceReflections" || n == "Render.ObjectDrawDistance" ||
        n == "Render.LandscapeDrawDistance")
        return ChoiceItem(n, DetailChoices(0, 5));
    // One leading id of its own plus all five shared ones, six choices in total. The texture
    // setting below leads with its own id too but takes only the first four shared ones.
    if (n == "Render.StencilShadows") return ChoiceItem(n, DetailChoices(0x00DA3104, 5));
    if (n == "Render.TextureDetail") return ChoiceItem(n, DetailChoices(0x0CCD1927, 4));
    // The sound manager supplies these ids. Without one the item is still created, with no
    // choices, so the set of registered names does not depend on the sound manager.
    if (n == "Sound.SoundFeatures")
        return ChoiceItem(n, g_context.soundManager != nullptr ? g_context.soundManager->GetFeatureChoiceIds()
                                                               : std::vector<std::uint32_t>());
    if (n == "Display.Antialiasing" || n == "Display.RefreshRate") return ChoiceItem(n, FixedThenValueNames(n));
    // Created as choice items without a list: no SetChoices call is made for them here.
    if (n == "Render.GraphicsCore" || n == "Display.Resolution" || n == "Display.WindowedResolution")
        return Item(n, kChoice);
    // A float item for which no range is set here, unlike those in kFloats.
    if (n == "Net.ConnectionSpeed") return Item(n, kFloat);
    if (n == "Render.FarLandscapeNormalMaps") return Item(n, kToggle, ClientPreferenceItems::kGroupShadows);
    // The fallback. "Sound.EAXEnabled" and "Render.AmbientOcclusion", for example, appear in none
    // of the cases above and become toggles in the default group.
    Item(n, kToggle);
    // The default is set by name, so it follows the creation of the item.
    if (n == "Misc.TooltipEnable") g_context.registry->SetDefault(n.c_str(), 1);
}

} // namespace prefitems_detail

// Replaces the whole context, so a service that adds its own part should copy GetContext(), fill
// in its field and pass the copy back; starting from an empty context would clear what the others
// installed.
void ClientPreferenceItems::SetContext(const ClientPreferenceContext& context)
{
    prefitems_detail::g_context = context;
}

// Returns a reference to the live context, not a snapshot: a later SetContext shows through it.
const ClientPreferenceContext& ClientPreferenceItems::GetContext()
{
    return prefitems_detail::g_context;
}

// Creates the voice items first, when voice is enabled, then the others in list order. RegisterOne
// and the helpers rely on the registry check made here.
void ClientPreferenceItems::Register()
{
    using namespace prefitems_detail;
    if (g_context.registry == nullptr) return;
    if (g_context.voiceEnabled) {
        Item("Voice.HandsFree", kToggle);
        FloatItem("Voice.VoiceVolume", 0, 1);
        FloatItem("Voice.MicVolume", 0, 1);
        FloatItem("Voice.MicCaptureThreshold", 0, 1);
        IntItem("Voice.NetworkLatencyThresh", 100, 500);
        // Both lists stay empty when voice is enabled but no voice service is installed; the two
        // device items are then created without choices.
        std::vector<std::uint32_t> playback, capture;
        if (g_context.voice != nullptr) {
            playback = g_context.voice->GetPlaybackChoiceIds();
            capture = g_context.voice->GetCaptureChoiceIds();
        }
        ChoiceItem("Voice.DevicePlayback", playback);
        ChoiceItem("Voice.DeviceCapture", capture);
    }
    for (const char* name : kOtherItems) {
        RegisterOne(name);
        if (std::string(name) == "Sound.MasterVolume") RegisterSoundCategories();
    }
}

// Works from the context as it is now, not as it was at registration. Registry, voiceEnabled and
// the category enumeration should therefore be unchanged since Register; switching voiceEnabled
// off in between, for instance, would leave the voice items behind.
void ClientPreferenceItems::Unregister()
{
    using namespace prefitems_detail;
    if (g_context.registry == nullptr) return;
    if (g_context.voiceEnabled)
        for (const char* name : kVoiceItems)
            g_context.registry->RemoveItem(name);
    for (const char* name : kOtherItems)
        g_context.registry->RemoveItem(name);
    // The category names are not remembered from registration but asked for again, and the setting
    // names are rebuilt with the same format as in RegisterSoundCategories. The two formats have
    // to stay alike.
    std::vector<RefString> names;
    if (g_context.soundCategories != nullptr && g_context.soundCategories->GetValueNames(names))
        for (const RefString& n : names)
            g_context.registry->RemoveItem(RefString::FromFormat("Sound.%sVolume", n.CStr()));
}

// Does nothing without a sound manager. Otherwise the changed option is applied first, and one
// option carries a second category along with it.
void OnSoundOptionChanged(const RefString& name)
{
    SoundManagerPort* sound = prefitems_detail::g_context.soundManager;
    if (sound == nullptr) return;
    sound->ApplyOption(name);
    // Category 5 follows category 6 when this option changes. The volume is read after ApplyOption
    // has run for the changed name, copied over, and then category 5's own option is applied. If
    // category 6 stands at 0.4, category 5 is set to 0.4 as well.
    if (name.Equals("Sound.PlayerMusicVolume", false)) {
        sound->SetCategoryVolume(5, sound->GetCategoryVolume(6));
        sound->ApplyOption(sound->GetCategoryOptionName(5));
    }
}
