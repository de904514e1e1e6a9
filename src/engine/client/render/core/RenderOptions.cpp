/*
 * Keeps the render options in one global struct and exposes each field as a console variable bound
 * to its address. SetRenderOption finds the variable by name, stores the value and notifies;
 * OnRenderOptionChanged then works out the matching quality level, calls the listeners and may
 * raise the texture filter flag. Quality presets take the same path: DetectGraphicsQuality picks a
 * level from the hardware, and SetGraphicsQuality writes that column of kPresets option by option.
 * RegisterRenderCommands has to run first, because setting an option by name does nothing while
 * its variable is unregistered. The device itself is not touched here; ApplyChangedRenderOptions
 * picks the new values up later.
 */
#include "engine/client/render/core/RenderOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/console/Console.h"
#include "core/console/ConsoleEntry.h"
#include "core/console/ValueNameLists.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderPorts.h"

namespace renderoptions_detail {

// The console holds pointers to these fields, so the object must stay at one address for as long
// as the variables are registered.
RenderOptionValues g_options;
// The level whose preset equals the current options, or 0 when none does.
int g_qualityLevel = 0;
// Raised by OnRenderOptionChanged and lowered by ApplyChangedRenderOptions.
bool g_textureFilterChanged = false;
bool g_safeGraphics = false;
int g_veryHighUnavailable = -1; // -1 not computed yet

// Describes one console variable. The type must agree with the field behind address, because reads
// and writes cast that address according to the type alone. With callback false, a change does not
// reach OnRenderOptionChanged; with saved true, the variable is also marked as a preference.
struct OptionRow {
    const char* name;
    ConsoleValueType type;
    void* address;
    const ValueNameList* names;
    bool callback;
    bool saved;
    const char* help;
};

// The table is built anew on each call, but its addresses always point into g_options.
// Registration, unregistration and RenderOptionCount all walk it, so a new option needs its field
// and one row here, plus a row in kPresets if the quality levels should control it.
std::vector<OptionRow> Rows()
{
    RenderOptionValues& o = g_options;
    using T = ConsoleValueType;
    return {
        {"Render.HavePromptedForD3D10AtStartup", T::Bool, &o.HavePromptedForD3D10AtStartup, nullptr, false, true,
         "Flag indicating if we've asked the user to use D3D10 at startup yet."},
        {"Render.D3DVersionPromptedForAtStartup", T::UInt32, &o.D3DVersionPromptedForAtStartup, nullptr, false, true,
         "Flag indicating which version of D3D we've asked the user to use at startup already."},
        {"Render.MeasuredFillRate", T::Float, &o.MeasuredFillRate, nullptr, false, true,
         "A floating point number representing the measured fill rate of the GPU. If we haven't measured yet it "
         "will be 0.0"},
        {"Render.GraphicsCore", T::UInt32, &o.GraphicsCore, &GraphicsCoreNames(), true, true,
         "Graphics core.  Sets which graphics engine to use for rendering."},
        {"Render.TextureFiltering", T::UInt32, &o.TextureFiltering, &TextureFilteringNames(), true, true,
         "Texture filtering quality.  Bilinear is fastest.  Anisoptric is highest quality."},
        {"Render.AnisotropicQuality", T::Int32, &o.AnisotropicQuality, nullptr, true, true,
         "Anisoptric filtering quality level.  This is used when Texture Filtering mode is set to Anisotropic."},
        {"Render.ShadowMapQuality", T::UInt32, &o.ShadowMapQuality, nullptr, true, true,
         "Dynamic shadow map quality. 0 if disabled."},
        {"Render.StencilShadows", T::UInt32, &o.StencilShadows, &StencilShadowNames(), true, true,
         "Enables stencil shadows and sets shadow draw distance"},
        {"Render.BlobShadows", T::Bool, &o.BlobShadows, nullptr, true, true,
         "Enables simple blob shadows when detailed shadows are not available"},
        {"Render.EnvironmentStencilShadows", T::Bool, &o.EnvironmentStencilShadows, nullptr, true, true,
         "Enables shadows cast from builds and other bits of architecture"},
        {"Render.TextureDetail", T::UInt32, &o.TextureDetail, &TextureDetailNames(), true, true,
         "Texture detail level"},
        {"Render.MaterialDetail", T::UInt32, &o.MaterialDetail, &MaterialDetailNames(), true, true,
         "Material detail level"},
        {"Render.ModelDetail", T::UInt32, &o.ModelDetail, &ModelDetailNames(), true, true, "Model detail level"},
        {"Render.SurfaceReflections", T::UInt32, &o.SurfaceReflections, &ReflectionNames(), true, true,
         "Water surface and mirror surface reflection effects"},
        {"Render.LandscapeShoreEffects", T::UInt32, &o.LandscapeShoreEffects, &ShorelineNames(), true, true,
         "Landscape water shoreline effects"},
        {"Render.ObjectDrawDistance", T::UInt32, &o.ObjectDrawDistance, &ObjectDrawDistanceNames(), true, true,
         "Distance to draw characters, scenery and other objects"},
        {"Render.LandscapeDrawDistance", T::UInt32, &o.LandscapeDrawDistance, &LandscapeDistanceNames(), true, true,
         "How far out to generate landscape topology"},
        {"Render.DistantImposters", T::Bool, &o.DistantImposters, nullptr, true, true,
         "Toggles distant landscape imposter sprites"},
        {"Render.FrillDistance", T::UInt32, &o.FrillDistance, &FrillDistanceNames(), true, true, "Frill draw distance"},
        {"Render.LandscapeStaticObjectShadows", T::UInt32, &o.LandscapeStaticObjectShadows, &StaticShadowNames(), true,
         true, "Enables static shadows for objects on the landscape and sets the quality"},
        {"Render.LandscapeLightingQuality", T::UInt32, &o.LandscapeLightingQuality, &LandscapeLightingNames(), true,
         true, "Sets the quality of landscape lighting"},
        {"Render.FarLandscapeNormalMaps", T::Bool, &o.FarLandscapeNormalMaps, nullptr, true, true,
         "Uses normal maps for far landscape lighting"},
        {"Render.AmbientOcclusion", T::Bool, &o.AmbientOcclusion, nullptr, true, true, "Uses Ambient Occlusion"},
        {"Render.VolumetricLight", T::Bool, &o.VolumetricLight, nullptr, true, true, "Uses Volumetric Light"},
        {"Render.InteractiveWater", T::UInt32, &o.InteractiveWater, &WaterInteractionNames(), true, true,
         "Uses dynamic interactions with water surfaces"},
        {"Render.Gamma", T::Float, &o.Gamma, nullptr, true, true, "Video gamma level"},
        {"Render.Brightness", T::Float, &o.Brightness, nullptr, true, true, "Video brightness level"},
        {"Render.Contrast", T::Float, &o.Contrast, nullptr, true, true, "Video contrast level"},
        {"Render.AmbientLightBoost", T::Float, &o.AmbientLightBoost, nullptr, true, true,
         "The multiplier of global ambient light"},
        {"Render.AllowGammaChanges", T::Bool, &o.AllowGammaChanges, nullptr, true, true,
         "Allow changes to gamma/brightness/contrast display settings?"},
        {"Render.MultiPassLighting", T::Bool, &o.MultiPassLighting, nullptr, true, true, "Enables multi-pass lighting"},
        {"Render.VideoPostEffects", T::Bool, &o.VideoPostEffects, nullptr, true, true,
         "Enables \"render target\" effects such as heat distortion, motion blur and glare"},
        {"Render.AspectRatio", T::UInt32, &o.AspectRatio, &AspectRatioNames(), true, true,
         "Display aspect ratio; use '4x3' for 4:3 displays or '16x9' or '16x10' for widescreen displays"},
        {"Render.DisplayAdapter", T::UInt32, &o.DisplayAdapter, nullptr, false, true,
         "Prefer a specific display adapter index (0 = automatic selection.)"},
        {"Render.MaxHardwareClass", T::UInt32, &o.MaxHardwareClass, nullptr, false, true,
         "Constrain the maximum graphics hardware \"class\" to a specific level."},
        {"Render.GPUSkinning", T::Bool, &o.GPUSkinning, nullptr, true, false, "Enables GPU Skinning mapping."},
        {"Render.HighQualityLighting", T::Bool, &o.HighQualityLighting, nullptr, true, false,
         "Enables high-quality lighting.  FIXME: currently does nothing."},
        {"Render.ShaderDebugScalar1", T::Float, &o.ShaderDebugScalar1, nullptr, true, false,
         "Float value that is exposed as a shader constant for debugging."},
        {"Render.ShaderDebugScalar2", T::Float, &o.ShaderDebugScalar2, nullptr, true, false,
         "Float value that is exposed as a shader constant for debugging."},
        {"Render.ShaderDebugScalar3", T::Float, &o.ShaderDebugScalar3, nullptr, true, false,
         "Float value that is exposed as a shader constant for debugging."},
        {"Render.ShaderDebugScalar4", T::Float, &o.ShaderDebugScalar4, nullptr, true, false,
         "Float value that is exposed as a shader constant for debugging."},
        {"Render.ShadowMapHardwareAcceleration", T::Bool, &o.ShadowMapHardwareAcceleration, nullptr, true, false,
         "Can we push more work to the hardware for shadow map generation?"},
        {"Render.NearFarSeamBlending", T::Bool, &o.NearFarSeamBlending, nullptr, true, false,
         "This enables/disables the near/far terrain seam blending."},
        {"Render.DialBackGraphics", T::Bool, &o.DialBackGraphics, nullptr, true, false,
         "This enables/disables whether we should dial back misc. intensive graphics settings."},
        {"Render.BloomIntensity", T::Float, &o.BloomIntensity, nullptr, true, true,
         "Sets the strength of 'perma-bloom' effects.  Use a value between 0.0 and 2.0."},
        {"Render.GlowMapping", T::Bool, &o.GlowMapping, nullptr, true, true,
         "Enables 'glow mapping' which allows light from emissive objects to bloom over the foreground."},
        {"Render.OverbrightBloomFilter", T::Bool, &o.OverbrightBloomFilter, nullptr, true, true,
         "When enabled, very bright pixels will automatically bloom over the foreground."},
        {"Render.AtmosphericsDetail", T::UInt32, &o.AtmosphericsDetail, &AtmosphericDetailNames(), true, true,
         "Controls the detail of atmospheric effects such as rain."},
        {"Render.BlurFilterQuality", T::UInt32, &o.BlurFilterQuality, &BlurQualityNames(), true, true,
         "Sets the quality of the full scene blur filter.  Lower quality is faster to draw."},
        {"Render.SpecularLighting", T::Bool, &o.SpecularLighting, nullptr, true, true,
         "Enables specular lighting features, which increases graphical quality."},
        {"Render.MeshCombining", T::Bool, &o.MeshCombining, nullptr, true, true,
         "Enables 'mesh combining' optimizations which uses more video memory but improves rendering "
         "performance."},
        {"Render.PlayerCrowdQuality", T::Float, &o.PlayerCrowdQuality, nullptr, true, true,
         "Sets the amount of player crowd graphics quality control.  Use a value between 0.0 and 2.0."},
        {"Render.EnablePortraits", T::Bool, &o.EnablePortraits, nullptr, true, true,
         "Enables player and opponent portrait above the vital bars"},
        {"Render.AlphaToCoverage", T::Bool, &o.AlphaToCoverage, nullptr, true, true,
         "Toggles alpha-to-coverage when multisample antialiasing is enabled"},
        {"Render.MemoryUsage", T::Float, &o.MemoryUsage, nullptr, true, true,
         "Scales the amount of system memory that is used by the graphics systems.  Use a value between 0.0 and "
         "2.0."},
    };
}

// A name that is not registered, or an entry that is not a bound variable, is passed over
// silently.
void MarkPreference(const char* name)
{
    ConsoleEntry* entry = nullptr;
    if (Console::FindVariable(RefString(name), entry) && entry != nullptr)
        if (ConsoleBoundVariable* variable = entry->AsBoundVariable()) variable->SetPreference();
}

// The count is a separate argument so that a caller can offer fewer names than the list holds, as
// RegisterRenderOptions does for texture detail. A row without names registers with a count of 0
// whatever is passed.
void RegisterRow(const OptionRow& row, std::uint32_t nameCount)
{
    Console::RegisterVariable(row.address, row.type, RefString(row.name), RefString(row.help),
                              row.callback ? &OnRenderOptionChanged : nullptr, row.names != nullptr ? nameCount : 0,
                              row.names != nullptr ? row.names->Names() : nullptr, nullptr, row.saved);
    if (row.saved) MarkPreference(row.name);
}

// One preset row: the option, its kind ('u' unsigned, 'i' int, 'b' bool, 'f' float) and
// its value at levels 1 to 6. A texture detail of -1 means "High or VeryHigh".
struct PresetRow {
    const char* name;
    char kind;
    float values[6];
};

// SetGraphicsQuality writes this table and MatchGraphicsQualityLevel compares with it, so an added
// row affects both. Level 4 uses index 3: texture filtering 2, texture detail 3. Two levels must
// differ in at least one row, or the higher could never be reported; levels 1 and 2 differ just in
// BlobShadows and LandscapeDrawDistance. Options left out, such as gamma, have no influence on the
// level.
constexpr PresetRow kPresets[] = {
    {"Render.TextureFiltering", 'u', {0, 0, 0, 2, 2, 4}},
    {"Render.AnisotropicQuality", 'i', {4, 4, 4, 4, 4, 16}},
    {"Render.ShadowMapQuality", 'u', {0, 0, 0, 0, 1, 2}},
    {"Render.StencilShadows", 'u', {0, 0, 0, 2, 3, 5}},
    {"Render.BlobShadows", 'b', {0, 1, 1, 1, 1, 1}},
    {"Render.EnvironmentStencilShadows", 'b', {0, 0, 0, 0, 1, 1}},
    {"Render.TextureDetail", 'u', {2, 2, 3, 3, -1, -1}},
    {"Render.MaterialDetail", 'u', {0, 0, 0, 1, 1, 1}},
    {"Render.ModelDetail", 'u', {0, 0, 1, 2, 2, 4}},
    {"Render.SurfaceReflections", 'u', {0, 0, 1, 1, 2, 4}},
    {"Render.LandscapeDrawDistance", 'u', {0, 1, 2, 3, 4, 4}},
    {"Render.DistantImposters", 'b', {0, 0, 1, 1, 1, 1}},
    {"Render.FrillDistance", 'u', {0, 0, 1, 2, 3, 5}},
    {"Render.LandscapeStaticObjectShadows", 'u', {0, 0, 1, 2, 2, 3}},
    {"Render.LandscapeLightingQuality", 'u', {0, 0, 0, 0, 1, 2}},
    {"Render.FarLandscapeNormalMaps", 'b', {0, 0, 0, 0, 1, 1}},
    {"Render.LandscapeShoreEffects", 'u', {0, 0, 1, 2, 2, 2}},
    {"Render.ObjectDrawDistance", 'u', {1, 1, 2, 3, 3, 4}},
    {"Render.MultiPassLighting", 'b', {0, 0, 0, 1, 1, 1}},
    {"Render.VideoPostEffects", 'b', {0, 0, 1, 1, 1, 1}},
    {"Render.GlowMapping", 'b', {0, 0, 0, 1, 1, 1}},
    {"Render.OverbrightBloomFilter", 'b', {0, 0, 0, 0, 0, 1}},
    {"Render.AtmosphericsDetail", 'u', {0, 0, 1, 1, 2, 2}},
    {"Render.BlurFilterQuality", 'u', {1, 1, 1, 1, 2, 2}},
    {"Render.SpecularLighting", 'b', {0, 0, 0, 1, 1, 1}},
    {"Render.PlayerCrowdQuality", 'f', {1, 1, 1, 1, 1, 1}},
    {"Render.EnablePortraits", 'b', {0, 0, 1, 1, 1, 1}},
    {"Render.MemoryUsage", 'f', {0.1f, 0.1f, 0.3f, 0.3f, 0.5f, 0.5f}},
    {"Render.AmbientOcclusion", 'b', {0, 0, 0, 0, 1, 1}},
    {"Render.InteractiveWater", 'u', {0, 0, 1, 2, 2, 3}},
    {"Render.VolumetricLight", 'b', {0, 0, 0, 0, 1, 1}},
};

// The option's current value as a float, or NaN when the variable is not registered.
bool CurrentValue(const PresetRow& row, float& value)
{
    // The kind selects the overload, and it has to fit the registered type, since a read with
    // another type is refused. On a failed read the result is false and value is left as it was.
    switch (row.kind) {
    case 'u': {
        std::uint32_t v = 0;
        if (!GetRenderOption(row.name, v)) return false;
        value = static_cast<float>(v);
        return true;
    }
    case 'i': {
        std::int32_t v = 0;
        if (!GetRenderOption(row.name, v)) return false;
        value = static_cast<float>(v);
        return true;
    }
    case 'b': {
        bool v = false;
        if (!GetRenderOption(row.name, v)) return false;
        value = v ? 1.0f : 0.0f;
        return true;
    }
    default: return GetRenderOption(row.name, value);
    }
}

bool SetQualityCommand(const ConsoleArgumentList& args)
{
    if (args.Count() == 0) {
        Console::PrintFormat("Current graphics quality level: %i\n", g_qualityLevel);
        return true;
    }
    // Base 0 accepts decimal, hexadecimal and octal: "0x3" is level 3, while "010" is 8 and is
    // refused. Text that is no number gives 0 and is refused too.
    const unsigned long level = std::strtoul(args[0].CStr(), nullptr, 0);
    if (level < 1 || level > 6) return false;
    SetGraphicsQuality(static_cast<int>(level));
    return true;
}

bool DetectQualityCommand()
{
    DetectGraphicsQuality();
    // The number printed is the level matched from the options after they were written, not the
    // one detection chose directly.
    Console::PrintFormat("Selected optimal graphics quality level:  %i\n", g_qualityLevel);
    return true;
}

bool FakeTextureCommand(const ConsoleArgumentList& args)
{
    // A missing argument and text that is no number both give 0, which frees the textures instead
    // of allocating any.
    const std::uint32_t megabytes =
        args.Count() == 0 ? 0 : static_cast<std::uint32_t>(std::strtoul(args[0].CStr(), nullptr, 0));
    return FakeTextureMemoryCommand(megabytes);
}

bool MakePixWinFriendly()
{
    // Goes through the console's set command, as if typed. The device follows when
    // ApplyChangedRenderOptions next compares the values.
    Console::ExecuteCommand(RefString("set Display.Antialiasing 0"));
    Console::ExecuteCommand(RefString("set Render.VideoPostEffects 0 "));
    return true;
}

// UnregisterRenderCommands removes exactly these names, so a command added to
// RegisterRenderCommands must be added here too or it stays behind.
const char* const kCommands[] = {"SetGraphicsQuality", "DetectGraphicsQuality", "FakeTextureMemory",
                                 "PurgeGraphicsResources", "MakePixWinFriendly"};

} // namespace renderoptions_detail

using namespace renderoptions_detail;

// Writing a field through this reference skips NotifyChanged, so neither the quality level nor the
// listeners learn of it; ApplyChangedRenderOptions still sees the values it compares.
RenderOptionValues& RenderOptions()
{
    return g_options;
}

void ResetRenderOptionsForTesting()
{
    // Assigns in place, so variables that are still registered keep valid addresses. The listeners
    // are dropped from the lists, not deleted, as the lists do not own them.
    g_options = RenderOptionValues{};
    g_qualityLevel = 0;
    g_textureFilterChanged = false;
    g_safeGraphics = false;
    g_veryHighUnavailable = -1;
    RenderOptionListeners().clear();
    DeviceListeners().clear();
}

int& CurrentQualityLevel()
{
    return g_qualityLevel;
}

bool& TextureFilterChangedFlag()
{
    // Returned by reference because ApplyChangedRenderOptions also lowers it.
    return g_textureFilterChanged;
}

bool& SafeGraphicsFlag()
{
    return g_safeGraphics;
}

void SetGraphicsSafeMode()
{
    // Nothing changes until RegisterRenderCommands next runs; it applies the safe values and
    // clears the flag, so this has to be called before it.
    g_safeGraphics = true;
}

std::uint32_t RenderOptionCount()
{
    return static_cast<std::uint32_t>(Rows().size());
}

namespace renderoptions_detail {

// The bound variable of name when its storage has the given type, else null. Preferences and
// plain variables alike: the program's own changes go through every registered variable.
ConsoleBoundVariable* Bound(const char* name, ConsoleValueType type)
{
    // The console test comes first, so options can be set or read without a console and the call
    // simply has no effect. The type test protects the casts in Write and Read: a float aimed at a
    // UInt32 variable finds null and is dropped.
    ConsoleEntry* entry = nullptr;
    if (!Console::Exists() || !Console::FindVariable(RefString(name), entry) || entry == nullptr) return nullptr;
    ConsoleBoundVariable* variable = entry->AsBoundVariable();
    if (variable == nullptr || variable->GetValueType() != static_cast<std::uint32_t>(type)) return nullptr;
    return variable;
}

// No range check is made, and an equal value still notifies.
template <class T> void Write(const char* name, ConsoleValueType type, T value)
{
    if (ConsoleBoundVariable* variable = Bound(name, type)) {
        *static_cast<T*>(variable->GetAddress()) = value;
        // The notification follows the store, because the callback compares the options' current
        // values and must see the new one.
        variable->NotifyChanged();
    }
}

// On failure value keeps what the caller put there, so callers can preset a default.
template <class T> bool Read(const char* name, ConsoleValueType type, T& value)
{
    ConsoleBoundVariable* variable = Bound(name, type);
    if (variable == nullptr) return false;
    value = *static_cast<const T*>(variable->GetAddress());
    return true;
}

} // namespace renderoptions_detail

void SetRenderOption(const char* name, bool value)
{
    // Bool options are stored and accessed as one byte, so exactly 0 or 1 is written.
    Write<std::uint8_t>(name, ConsoleValueType::Bool, value ? 1 : 0);
}

// A plain literal such as 0 would select the std::int32_t overload, whose type does not fit a
// UInt32 variable, and the write would be dropped. That is why callers spell out std::uint32_t{0}.
void SetRenderOption(const char* name, std::uint32_t value)
{
    Write(name, ConsoleValueType::UInt32, value);
}

void SetRenderOption(const char* name, std::int32_t value)
{
    Write(name, ConsoleValueType::Int32, value);
}

void SetRenderOption(const char* name, float value)
{
    Write(name, ConsoleValueType::Float, value);
}

bool GetRenderOption(const char* name, bool& value)
{
    // Any non-zero byte counts as true.
    std::uint8_t byte = 0;
    if (!Read(name, ConsoleValueType::Bool, byte)) return false;
    value = byte != 0;
    return true;
}

bool GetRenderOption(const char* name, std::uint32_t& value)
{
    return Read(name, ConsoleValueType::UInt32, value);
}

bool GetRenderOption(const char* name, std::int32_t& value)
{
    return Read(name, ConsoleValueType::Int32, value);
}

bool GetRenderOption(const char* name, float& value)
{
    return Read(name, ConsoleValueType::Float, value);
}

// ---------------------------------------------------------------- registration

void RegisterRenderOptions()
{
    for (const OptionRow& row : Rows()) {
        RegisterRow(row, row.names != nullptr ? row.names->Count() : 0);
        // The value 4 stands for VeryHigh and needs content that may not be installed. The row is
        // recognised by its address, and the value is tested after registration, when the variable
        // is already bound to the field.
        if (row.address == &g_options.TextureDetail && !GetRenderNeighbours().HasVeryHighTextureContent() &&
            g_options.TextureDetail == 4) {
            Console::UnregisterVariable(RefString(row.name));
            OptionRow again = row;
            // An unsaved row keeps RegisterRow from marking the preference, so the mark is set
            // below, after the 4 has been replaced by 3. The count of 4 cuts the list of names to
            // its first four.
            again.saved = false;
            RegisterRow(again, 4);
            SetRenderOption(row.name, std::uint32_t{3});
            MarkPreference(row.name);
        }
    }
}

void RegisterRenderCommands()
{
    Console::RegisterCommand(&SetQualityCommand, RefString("SetGraphicsQuality"),
                             RefString("Sets rendering options to the preset configuration for the specified quality "
                                       "level"),
                             RefString("SetGraphicsQuality <1-6>"));
    Console::RegisterSimpleCommand(&DetectQualityCommand, RefString("DetectGraphicsQuality"),
                                   RefString("Examines hardware configuration (CPU speed, RAM, video card) and selects "
                                             "an appropriate graphics quality level."));
    Console::RegisterCommand(&FakeTextureCommand, RefString("FakeTextureMemory"),
                             RefString("Stresses video memory usage by allocating textures up to the specified limit "
                                       "in megabytes.  Use zero to release all allocated memory."),
                             RefString("FakeTextureMemory [megabytes to allocate]"));
    Console::RegisterSimpleCommand(&PurgeGraphicsResourcesCommand, RefString("PurgeGraphicsResources"),
                                   RefString("Forcibly purges all thrashable graphics resources from remote memory."));
    Console::RegisterSimpleCommand(&MakePixWinFriendly, RefString("MakePixWinFriendly"),
                                   RefString("Sets up the rendering options to work better with PixWin ( no AA or "
                                             "post effects )."));
    // Safe mode overwrites the values just registered, so it has to come after this; setting an
    // option by name before registration would do nothing.
    RegisterRenderOptions();
    if (g_safeGraphics) {
        // The flag is still set during this call, which makes SetGraphicsQuality turn mesh
        // combining off. The options below are not part of the presets and need their own safe
        // values.
        SetGraphicsQuality(3);
        SetRenderOption("Render.Gamma", 1.0f);
        SetRenderOption("Render.Brightness", 1.0f);
        SetRenderOption("Render.Contrast", 1.0f);
        SetRenderOption("Render.AllowGammaChanges", true);
        // This one and MaxHardwareClass can be set by name just here, since both variables are
        // unregistered at the end of the function.
        SetRenderOption("Render.DisplayAdapter", std::uint32_t{0});
        SetRenderOption("Render.MaxHardwareClass", std::uint32_t{0});
        SetRenderOption("Render.AspectRatio", std::uint32_t{0});
        SetRenderOption("Render.GraphicsCore", std::uint32_t{0});
        g_safeGraphics = false;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Render options are at their safe values\n");
    }
    // Readable from the preferences at start-up, never changed afterwards.
    Console::UnregisterVariable(RefString("Render.DisplayAdapter"));
    Console::UnregisterVariable(RefString("Render.MaxHardwareClass"));
}

void UnregisterRenderCommands()
{
    for (const char* name : kCommands)
        Console::UnregisterCommand(RefString(name));
    // The table still lists the two variables that RegisterRenderCommands has already removed, so
    // UnregisterVariable has to cope with an unknown name.
    for (const OptionRow& row : Rows())
        Console::UnregisterVariable(RefString(row.name));
}

// ---------------------------------------------------------------- presets

bool IsVeryHighTextureDetailUnavailable()
{
    // The answer is worked out once and kept. Missing content or a small address space each
    // suffice to make the level unavailable; a later change in either goes unnoticed until the
    // value is set back to -1.
    if (g_veryHighUnavailable < 0) {
        RenderNeighbours& n = GetRenderNeighbours();
        g_veryHighUnavailable = (!n.HasVeryHighTextureContent() || n.HasSmallAddressSpace()) ? 1 : 0;
    }
    return g_veryHighUnavailable == 1;
}

void ResetTextureDetailCheckForTesting()
{
    g_veryHighUnavailable = -1;
}

void SetGraphicsQuality(int level)
{
    RenderDevice* device = GetCurrentRenderDevice();
    // 0x10000000 is 256 MiB. Without a device, without an initialized display or in safe mode,
    // mesh combining is off.
    const bool meshCombining = !g_safeGraphics && GetRenderNeighbours().IsDisplayInitialized() && device != nullptr &&
                               device->GetAvailableTextureMemory() >= 0x10000000u;
    // This happens before the range check, so a level outside 1 to 6 still updates mesh combining
    // and then leaves the presets alone.
    SetRenderOption("Render.MeshCombining", meshCombining);
    if (level < 1 || level > 6) return;
    // Each write notifies, so the matched level and the listeners see a mixture of old and new
    // options until the last row is written.
    for (const PresetRow& row : kPresets) {
        float value = row.values[level - 1];
        // At present just texture detail at levels 5 and 6 holds a negative value; it becomes 4,
        // or 3 where VeryHigh is unavailable.
        if (value < 0) value = IsVeryHighTextureDetailUnavailable() ? 3.0f : 4.0f;
        switch (row.kind) {
        case 'u': SetRenderOption(row.name, static_cast<std::uint32_t>(value)); break;
        case 'i': SetRenderOption(row.name, static_cast<std::int32_t>(value)); break;
        case 'b': SetRenderOption(row.name, value != 0.0f); break;
        default: SetRenderOption(row.name, value); break;
        }
    }
}

int MatchGraphicsQualityLevel()
{
    // Levels are tried from the bottom, and the first one whose rows all agree wins. One differing
    // option is enough to make the result 0, meaning custom settings.
    for (int level = 1; level <= 6; ++level) {
        bool all = true;
        for (const PresetRow& row : kPresets) {
            float current = 0;
            // An unregistered variable fails every level, so the result is 0 while the options are
            // only partly registered.
            if (!CurrentValue(row, current)) {
                all = false;
                break;
            }
            // For a wanted -1, a current 4 always agrees and a 3 agrees only where VeryHigh is
            // unavailable. With VeryHigh available, level 5 settings with texture detail lowered
            // to 3 therefore count as custom.
            const float wanted = row.values[level - 1];
            bool match = false;
            // These two are fractional values and get a tolerance of 0.1. A memory usage of 0.35
            // still fits the 0.3 of levels 3 and 4, but not the 0.1 or 0.5 of the others.
            if (std::strcmp(row.name, "Render.PlayerCrowdQuality") == 0 ||
                std::strcmp(row.name, "Render.MemoryUsage") == 0)
                match = std::fabs(current - wanted) <= 0.1f;
            else if (wanted < 0)
                match = current == 4.0f || (current == 3.0f && IsVeryHighTextureDetailUnavailable());
            else
                match = current == wanted;
            if (!match) {
                all = false;
                break;
            }
        }
        if (all) return level;
    }
    return 0;
}

void OnRenderOptionChanged(const RefString& name)
{
    // Computed before the listeners run, so they can rely on CurrentQualityLevel. It is then
    // redone for each single option change, also in the middle of a preset.
    g_qualityLevel = MatchGraphicsQualityLevel();
    std::vector<RenderOptionListener*>& listeners = RenderOptionListeners();
    for (std::size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i] != nullptr) listeners[i]->OnRenderOptionChanged(name);
    // The comparison ignores case, so the spelling used at the console does not matter.
    if (strcasecmp(name.CStr(), "Render.TextureFiltering") == 0 ||
        strcasecmp(name.CStr(), "Render.AnisotropicQuality") == 0)
        g_textureFilterChanged = true;
}

std::vector<RenderOptionListener*>& RenderOptionListeners()
{
    // Created on first use, so other static objects may register during their own construction.
    // The pointers are not owned; a listener must be removed before it is destroyed.
    static std::vector<RenderOptionListener*> listeners;
    return listeners;
}

void RemoveRenderOptionListener(RenderOptionListener* listener)
{
    // Removal works only while a graphics core is active. Once DestroyActiveCore has run, the call
    // returns and the list stays as it is.
    if (GetActiveGraphicsCore() == nullptr || listener == nullptr) return;
    std::vector<RenderOptionListener*>& list = RenderOptionListeners();
    const auto it = std::find(list.begin(), list.end(), listener);
    // The last entry takes the freed place, which avoids shifting but changes the order: removing
    // B from A, B, C, D leaves A, D, C. Listeners must not depend on the order they are called in.
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

std::vector<DeviceListener>& DeviceListeners()
{
    static std::vector<DeviceListener> listeners;
    return listeners;
}

bool AddDeviceListener(DeviceListener listener)
{
    std::vector<DeviceListener>& list = DeviceListeners();
    // Adding the same function twice keeps one entry, so it runs once per reset or reload. The
    // result is true in both cases and does not tell them apart.
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
    return true;
}

void RemoveDeviceListener(DeviceListener listener)
{
    // Unlike RemoveRenderOptionListener this needs no active core. A listener that is not in the
    // list is ignored.
    std::vector<DeviceListener>& list = DeviceListeners();
    const auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

// ---------------------------------------------------------------- detection

void DetectGraphicsQuality()
{
    // Level 5 is used when there is no core or device to examine. It is also the highest level
    // detection can choose; level 6 has to be set by hand.
    int level = 5;
    RenderDevice* device = GetCurrentRenderDevice();
    if (GetActiveGraphicsCore() != nullptr && device != nullptr) {
        RenderNeighbours& n = GetRenderNeighbours();
        // Cycles per millisecond times 0.001 gives megahertz: 2,400,000 becomes 2400.
        const auto clock = static_cast<std::int64_t>(n.GetProcessorCyclesPerMillisecond() * 0.001);
        const std::uint32_t processors = n.GetLogicalProcessorCount();
        std::int64_t effective = clock;
        // Further processors count for less and less: a third of the clock, then a sixth, then a
        // twelfth. Four at 2400 give 2400 + 800 + 400 + 200 = 3800, and no number of them can add
        // more than two thirds of the clock.
        double share = 1.0 / 3.0;
        for (std::uint32_t k = 1; k < processors; ++k) {
            effective += static_cast<std::int64_t>(static_cast<double>(clock) * share);
            share *= 0.5;
        }
        // Counts in MiB, limited by the address space where that is smaller. The added 1 makes up
        // for the division rounding down, so a machine just short of a threshold still reaches it.
        std::int64_t memory =
            static_cast<std::int64_t>(std::min(n.GetPhysicalMemoryBytes(), n.GetAddressSpaceBytes()) / 1048576u) + 1;
        // Newer systems have 256 MiB taken off: 2048 MiB counts as 2049, then 1793. The lower
        // bound keeps a small machine from going negative.
        if (n.GetOsClass() >= 5) memory = std::max<std::int64_t>(memory - 256, 0);
        const std::int64_t video = device->GetAvailableTextureMemory() / 1048576u + 1;
        const RenderFeatureFlags& f = device->Features();
        std::uint32_t hardwareClass = f.hardwareClass;
        float fillRate = 0.0f;
        // A fill rate of 0 means nothing was measured, and the class is then left alone. The range
        // test keeps the index inside the seven-entry table below.
        if (GetRenderOption("Render.MeasuredFillRate", fillRate) && fillRate > 0.0f && hardwareClass >= 1 &&
            hardwareClass <= 6) {
            // The class drops until the fill rate reaches the threshold for it. Class 5 with a
            // rate of 150 misses 500 and 200 but reaches 100, so it ends as class 3. Class 1 is
            // the floor.
            static const float kThreshold[7] = {0, 0, 10, 100, 200, 500, 1000};
            while (hardwareClass > 1 && fillRate < kThreshold[hardwareClass])
                --hardwareClass;
        }
        struct Row {
            std::int64_t clock, memory, video;
            std::uint32_t tier, hardwareClass;
        };
        // Ordered from strongest to weakest, for levels 5 down to 2; the first row met in full
        // decides, so the order matters. A clock of 2400, memory 1793, video 257, tier 4 and class
        // 5 miss the first row's 2700 and 340 but meet the second, giving level 4. A machine that
        // meets none, or lacks hardware vertex processing, keeps level 1.
        static const Row kRows[] = {
            {2700, 900, 340, 4, 5}, {2100, 900, 220, 3, 4}, {1500, 700, 100, 2, 3}, {1100, 500, 50, 1, 2}};
        level = 1;
        for (int i = 0; i < 4; ++i) {
            const Row& r = kRows[i];
            if (effective >= r.clock && memory >= r.memory && video >= r.video && f.shaderTier >= r.tier &&
                f.hardwareVertexProcessing && hardwareClass >= r.hardwareClass) {
                level = 5 - i;
                break;
            }
        }
    }
    SetGraphicsQuality(level);
    // The notice carries the chosen level and is sent in the default case too.
    GetRenderNeighbours().SendQualityNotice(level);
}

float MeasureAndStoreFillRate(bool redetect)
{
    // Stands for "measured, but without a usable result". Being above 0 it counts as a
    // measurement: in DetectGraphicsQuality it takes a class from 1 to 6 down to 1, and as each
    // row there asks for at least 2, the level becomes 1.
    float result = 0.1f;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device != nullptr && device->SupportsQuery(4) && device->SupportsQuery(5)) {
        RenderNeighbours& n = GetRenderNeighbours();
        n.SetupSharedRenderObjects();
        result = n.MeasureFillRate();
        n.TeardownSharedRenderObjects();
        // Written as a negated comparison so that NaN is replaced as well as zero and negative
        // results.
        if (!(result > 0.0f)) result = 0.1f;
    }
    // Stored before the detection, which reads the rate back by name.
    SetRenderOption("Render.MeasuredFillRate", result);
    if (redetect) DetectGraphicsQuality();
    // If the variable is not registered, the read below fails and the measured result is returned
    // unchanged.
    float stored = result;
    GetRenderOption("Render.MeasuredFillRate", stored);
    return stored;
}
