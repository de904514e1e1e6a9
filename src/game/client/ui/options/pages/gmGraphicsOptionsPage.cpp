/*
 * Describes the graphics page as a constant row table plus a small table of links between its
 * rows. BuildPage passes the first to BuildOptionRows with the current graphics core type, then
 * uses the second to attach dependents and a rule to each parent widget. The links refer to rows
 * by their position in the first table, so the two must change together.
 */
#include "game/client/ui/options/pages/gmGraphicsOptionsPage.h"

#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

namespace {

// Each entry names a console variable. A row that also has a property, such as
// Render.MultiPassLighting, passes it along when its check box is bound. Leaving preview out means
// -1 and an ordinary widget, whereas .preview = 0 makes a preview widget. Gated rows are built on
// every core but enabled only on matching ones: Render.InteractiveWater needs core type 5,
// Render.ShadowMapQuality accepts 2 or 5. Inserting, removing or moving an entry shifts the
// numbers used in kDependents.
constexpr OptionRowDesc kGraphicsRows[] = {
    {.section = "ID_Render_Objects_Header", .option = "Render.ObjectDrawDistance", .kind = OptionRowKind::DropDown, .defaultValue = 1},
    {.option = "Render.ModelDetail", .kind = OptionRowKind::DropDown, .defaultValue = 1, .preview = 1},
    {.option = "Render.MaterialDetail", .kind = OptionRowKind::DropDown, .defaultValue = 0, .preview = 0},
    {.section = "ID_Render_Scenery_Header", .option = "Render.LandscapeDrawDistance", .kind = OptionRowKind::DropDown,
     .defaultValue = 2, .preview = 1},
    {.option = "Render.FrillDistance", .kind = OptionRowKind::DropDown, .defaultValue = 1, .preview = 0},
    {.option = "Render.DistantImposters", .kind = OptionRowKind::CheckBox, .defaultValue = 1, .preview = 0},
    {.option = "Render.AtmosphericsDetail", .kind = OptionRowKind::DropDown, .defaultValue = 1},
    {.option = "Render.InteractiveWater", .kind = OptionRowKind::D3D11DropDown, .defaultValue = 1, .preview = 0, .gate = OptionCoreGate::Core11},
    {.section = "ID_Render_Texturing_Header", .option = "Render.TextureDetail", .kind = OptionRowKind::TextureDetailDropDown,
     .defaultValue = 3},
    {.option = "Render.TextureFiltering", .kind = OptionRowKind::DropDown, .defaultValue = 0},
    {.option = "Render.AnisotropicQuality", .kind = OptionRowKind::Slider, .defaultValue = 4, .steps = 16, .precision = 0,
     .integerRange = true},
    {.section = "ID_Render_Lighting_Header", .option = "Render.MultiPassLighting", .property = 0x100040BB,
     .kind = OptionRowKind::CheckBox, .defaultValue = 0, .preview = 0},
    {.option = "Render.SpecularLighting", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.option = "Render.SurfaceReflections", .kind = OptionRowKind::DropDown, .defaultValue = 1},
    {.option = "Render.LandscapeLightingQuality", .kind = OptionRowKind::DropDown, .defaultValue = 0},
    {.option = "Render.FarLandscapeNormalMaps", .kind = OptionRowKind::D3D10CheckBox, .defaultValue = 0, .preview = 0,
     .gate = OptionCoreGate::Core10or11},
    {.section = "ID_Render_Shadows_Header", .option = "Render.LandscapeStaticObjectShadows", .kind = OptionRowKind::DropDown,
     .defaultValue = 1, .preview = 0},
    {.option = "Render.BlobShadows", .kind = OptionRowKind::CheckBox, .defaultValue = 1},
    {.option = "Render.StencilShadows", .kind = OptionRowKind::DropDown, .defaultValue = 0},
    {.option = "Render.EnvironmentStencilShadows", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.option = "Render.ShadowMapQuality", .kind = OptionRowKind::D3D10DropDown, .defaultValue = 0, .preview = 0,
     .gate = OptionCoreGate::Core10or11},
    {.option = "Render.AmbientOcclusion", .kind = OptionRowKind::D3D11CheckBox, .defaultValue = 1, .preview = 0, .gate = OptionCoreGate::Core11},
    {.section = "ID_Render_PostProcessing_Header", .option = "Render.VideoPostEffects", .kind = OptionRowKind::CheckBox,
     .defaultValue = 1, .preview = 0},
    {.option = "Render.VolumetricLight", .kind = OptionRowKind::CheckBox, .defaultValue = 1, .gate = OptionCoreGate::Core10or11},
    {.option = "Render.GlowMapping", .kind = OptionRowKind::CheckBox, .defaultValue = 1},
    {.option = "Render.OverbrightBloomFilter", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
    {.option = "Render.BlurFilterQuality", .kind = OptionRowKind::DropDown, .defaultValue = 1},
    {.option = "Render.BloomIntensity", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.section = "ID_Render_Performance_Header", .option = "Render.MeshCombining", .kind = OptionRowKind::CheckBox,
     .defaultValue = 1},
    {.option = "Graphics.AvatarTextureCompositing", .property = 0x100063C5, .kind = OptionRowKind::CheckBox, .defaultValue = 1,
     .preview = 0},
    {.option = "Render.EnablePortraits", .kind = OptionRowKind::CheckBox, .defaultValue = 1, .preview = 0},
    {.option = "Render.MemoryUsage", .kind = OptionRowKind::Slider, .defaultValue = 0.3f, .steps = 101, .precision = 2},
    {.option = "Render.PlayerCrowdQuality", .kind = OptionRowKind::Slider, .defaultValue = 1.0f, .steps = 101, .precision = 2},
    {.section = "ID_Render_Display_Header", .option = "Display.RefreshRate", .kind = OptionRowKind::DropDown, .defaultValue = 0,
     .confirm = true},
    {.option = "Display.SyncToRefresh", .kind = OptionRowKind::CheckBox, .defaultValue = 0, .confirm = true},
    {.option = "Display.TripleBuffering", .kind = OptionRowKind::CheckBox, .defaultValue = 0},
};

// Parents (row numbers from 1), their dependents and their rule.
struct DependentRows {
    // Counting from 1 leaves 0 free to mean "no row" in the array below.
    std::size_t parent;
    // Unused places are zero-filled by the initializer and skipped when linking. A parent with
    // more than five dependents needs a larger array.
    std::size_t dependents[5];
    gmOptionWidget::Rule rule;
};
// Read against the table above, 10 is Render.TextureFiltering with Render.AnisotropicQuality (11),
// and 19 is Render.StencilShadows with Render.EnvironmentStencilShadows (20). Row 23,
// Render.VideoPostEffects, governs surface reflections (14) and the bloom, glow, overbright and
// blur rows (25 to 28), but not Render.VolumetricLight (24). Row 12, Render.MultiPassLighting,
// governs rows 13 and 15.
constexpr DependentRows kDependents[] = {
    {10, {11}, &RuleTextureFiltering},
    {19, {20}, &RuleStencilShadows},
    {23, {14, 28, 25, 26, 27}, &RuleSourceChecked},
    {12, {15, 13}, &RuleSourceChecked},
};

} // namespace

// CountRegisteredOptionNames reads the table through this accessor, so it needs no page instance
// and the names can be checked before any page is built.
std::span<const OptionRowDesc> gmGraphicsOptionsPage::Rows()
{
    return kGraphicsRows;
}

gmGraphicsOptionsPage::gmGraphicsOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId,
                                             bool playerOptions)
    : gmOptionsPage(owner, host, pageId, playerOptions)
{
    BuildPage();
}

void gmGraphicsOptionsPage::BuildPage()
{
    // The core type is read once per build, so the gates reflect the core in use at that moment
    // and are not re-evaluated here later.
    const int core = OptionsServices::Get().GetGraphicsCoreType();
    const std::vector<gmOptionWidget*> rows = BuildOptionRows(*this, kGraphicsRows, kSectionTable, core);
    for (const DependentRows& link : kDependents) {
        // Table numbers start at 1 and the vector at 0, so parent 10 is rows[9]. The lookup relies
        // on BuildOptionRows returning a slot for every table row, including those it did not
        // make.
        gmOptionWidget* parent = rows[link.parent - 1];
        // A parent that was not made takes its whole link with it: its dependents stay on the page
        // without this rule.
        if (parent == nullptr) continue;
        for (std::size_t dependent : link.dependents)
            if (dependent != 0) parent->AddDependent(rows[dependent - 1]);
        // The rule goes on the parent, once per link, however many dependents it has.
        parent->AddRule(link.rule);
    }
}
