/*
 * Draws the scene renderer's on-screen debugging aids: the object debug modes with their legends,
 * text labels over visible objects, axis arrows, and the notes on lighting options. The
 * SceneRender methods here do not call one another. Those that write text put their DrawText calls
 * between BeginText and EndText on the one render device, so a return after BeginText has to end
 * the text first. Rows of the debug legends are measured from the bottom of the screen, the
 * lighting notes from the top.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace scenenodedebug_detail {

// One row of a legend. fromBottom is in pixels from the bottom edge of the screen, so 30 on a
// screen 720 pixels high puts the row at y = 690. A null text marks a row that is not drawn from
// the table.
struct LegendLine {
    std::int32_t fromBottom;
    const char* text;
};

// Title, rows and panel edge for one debug mode. Rows left out of an initialiser get a null text,
// so the drawing loop can run over the whole array without a count.
struct Legend {
    std::int32_t titleFromBottom;
    const char* title;
    LegendLine lines[6];
    // Used as the x of the panel's right edge, not as a width: the panel starts at x = 200, so 600
    // gives one 400 pixels wide.
    std::int32_t width;
};

constexpr const char* kColours = "   DEBUG COLORS";
constexpr const char* kRule = "------------------";

// Indexed by debug mode minus one, so the order of the entries has to follow the mode numbers:
// mode 8 reads index 7, the diffuse mip level legend. The entries with 30 and a null text leave
// that row to a line whose figure is formatted at draw time.
const Legend kLegends[10] = {
    {70, "-> Displaying Texture Memory Visualization <-", {{30, nullptr}}, 600},
    {150,
     "-> Displaying Diffuse Map Texture Density Visualization <-",
     {{110, kColours},
      {90, kRule},
      {70, "Red:    Texture quality would improve greatly with larger texture or better UV mapping."},
      {50, "Yellow: Texture quality could be improved slightly with larger texture or better UV mapping."},
      {30, "Green:  Texture and UV mapping are just right."}},
     1000},
    {170,
     "-> Displaying Normal Map Texture Density Visualization <-",
     {{130, kColours},
      {110, kRule},
      {90, "Red:       Texture quality would improve greatly with larger texture or better UV mapping."},
      {70, "Yellow:    Texture quality could be improved slightly with larger texture or better UV mapping."},
      {50, "Green:     Texture and UV mapping are just right."},
      {30, "Invisible: No normal map is present."}},
     1000},
    {170,
     "-> Displaying Normal Map Visibility Visualization <-",
     {{130, kColours},
      {110, kRule},
      {90, "Red:       A strong normal map is barely visible through a dark diffuse map."},
      {70, "Yellow:    Much of the normal map's detail is hidden by the diffuse map."},
      {50, "Green:     The normal map is either very flat or very visible."},
      {30, "Invisible: No normal map is present."}},
     840},
    {170,
     "-> Displaying Normal Map Strength Visualization <-",
     {{130, kColours},
      {110, kRule},
      {90, "Red:       The normal map is very flat."},
      {70, "Yellow:    The normal map detail is fairly weak."},
      {50, "Green:     The normal map has a lot of strong detail."},
      {30, "Invisible: No normal map is present."}},
     840},
    {70, "-> Displaying Mesh Complexity Visualization <-", {{30, nullptr}}, 600},
    {70, "-> Displaying Overdraw Visualization <-", {{30, nullptr}}, 600},
    {150,
     "-> Displaying Diffuse Mip Level Visualization <-",
     {{110, kColours},
      {90, kRule},
      {70, "Red:    Texture is too small and could be increased to improve quality."},
      {50, "Yellow: Texture is too large (if the camera is at the minimum distance)."},
      {30, "Green:  Texture is just right."}},
     800},
    {30, "-> Displaying Physics Visualization <-", {}, 600},
    {30, "-> Displaying Physics Overlay Visualization <-", {}, 600},
};

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

float LabelClamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace scenenodedebug_detail

using namespace scenenodedebug_detail;

// The objects are drawn before the mode is checked against the legend table, so a mode outside 1
// to 10 still draws them, only without a legend.
void SceneRender::DrawNodeDebugMode(const SceneCamera& camera, std::uint32_t mode)
{
    (void)camera;
    SceneRenderDevice& device = GetSceneRenderDevice();
    // Mode 10 is laid over the picture already there, so it is the one mode that has to skip the
    // clear.
    if (mode != 10) device.Clear(13, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0);
    for (SceneRenderList which : {TranslucentList, Flag2List, OpaqueList})
        for (SceneObject* object : ReadRenderList(which))
            if (object != nullptr) object->DrawForPass(mode);
    device.BeginText();
    // Guards the index below: mode 0 would wrap round in the unsigned subtraction, and 11 would
    // read past the ten legends.
    if (mode < 1 || mode > 10) {
        device.EndText();
        return;
    }
    const Legend& legend = kLegends[mode - 1];
    const float h = static_cast<float>(device.ScreenHeight());
    device.DrawText(200.0f, h - static_cast<float>(legend.titleFromBottom), 1.0f, legend.title, kWhite, 0);
    char line[96];
    const SceneRenderOptionValues& options = SceneRenderOptions();
    // Modes 1, 6 and 7 show a current option value in the row at 30; the other modes take their
    // rows from the table.
    if (mode == 1) {
        std::snprintf(line, sizeof line, "Maximum texture memory per batch: %.1f MB",
                      static_cast<double>(options.TextureMemoryThreshhold));
        device.DrawText(200.0f, h - 30.0f, 1.0f, line, kWhite, 0);
    } else if (mode == 6) {
        std::snprintf(line, sizeof line, "Target pixel/vertex ratio: %d", static_cast<int>(options.MeshComplexityTargetRatio));
        device.DrawText(200.0f, h - 30.0f, 1.0f, line, kWhite, 0);
    } else if (mode == 7) {
        std::snprintf(line, sizeof line, "Maximum overdraw: %d", static_cast<int>(options.OverdrawVisualizationMax));
        device.DrawText(200.0f, h - 30.0f, 1.0f, line, kWhite, 0);
    } else {
        for (const LegendLine& l : legend.lines)
            if (l.text != nullptr) device.DrawText(200.0f, h - static_cast<float>(l.fromBottom), 1.0f, l.text, kWhite, 0);
    }
    // The panel behind the legend, in clip space.
    const float w = static_cast<float>(device.ScreenWidth() > 0 ? device.ScreenWidth() : 1);
    // A screen size of zero is replaced by 1 to keep the divisions below finite.
    const float hh = h > 0.0f ? h : 1.0f;
    // Turns pixels into clip space, which runs from -1 at the left to 1 at the right: on a screen
    // 1280 wide, x = 200 gives 200 / 1280 * 2 - 1 = -0.6875.
    const auto clipX = [w](float x) { return x / w * 2.0f - 1.0f; };
    // The sign is turned because pixel rows count downwards and clip space upwards: at a height of
    // 720, y = 710 gives 1 - 1420 / 720, about -0.97.
    const auto clipY = [hh](float y) { return 1.0f - y / hh * 2.0f; };
    // The panel reaches from the title row to 10 pixels above the bottom edge; for mode 2 that is
    // 150 - 10 = 140 pixels.
    const float top = h - static_cast<float>(legend.titleFromBottom), bottom = h - 10.0f;
    const Vec3 fan[4] = {{clipX(200.0f), clipY(top), 0.0f},
                         {clipX(static_cast<float>(legend.width)), clipY(top), 0.0f},
                         {clipX(static_cast<float>(legend.width)), clipY(bottom), 0.0f},
                         {clipX(200.0f), clipY(bottom), 0.0f}};
    DebugDraw::TriangleFan(fan, 4, {0.0f, 0.5f, 1.0f, 0.75f}, false, false, true, 5, 6);
    device.EndText();
}

// Labels an object only when its origin, not its bounds, lies inside the given planes, so a large
// object that is partly on screen can go without one. Option values 1 to 6 ask the object for a
// name, 7 gives the distance to its bounds and 8 the distance to its origin; higher values leave
// the text empty and draw nothing.
void SceneRender::DrawNodeLabels(const SceneCamera& camera, const std::array<std::array<float, 4>, 5>& frustum,
                                 const Buffer<SceneObject*>& visible)
{
    const std::uint32_t label = SceneRenderOptions().NodeLabels;
    if (visible.IsEmpty() || label == 0) return;
    SceneRenderDevice& device = GetSceneRenderDevice();
    device.BeginText();
    const float W = static_cast<float>(device.ScreenWidth()), H = static_cast<float>(device.ScreenHeight());
    const float aspect = GetSceneCameraParameters().aspect > 0.0f ? GetSceneCameraParameters().aspect : 1.0f;
    // fieldOfView is the full vertical angle in degrees; the horizontal extent follows from it by
    // the aspect ratio.
    const float tanY = std::tan(camera.fieldOfView * 0.5f * 0.017453292f);
    char text[128];
    // Testing before the decrement lets the body see Count() - 1 down to 0 without the unsigned
    // index wrapping inside it.
    for (std::uint32_t i = visible.Count(); i-- > 0;) {
        SceneObject* object = visible[i];
        if (object == nullptr) continue;
        const Vec3 p = object->drawMatrix.Row(3);
        bool inside = true;
        // A point is on the inner side of a plane when the sum is not negative; the small
        // allowance keeps points lying on the plane from dropping out through rounding.
        for (const auto& plane : frustum)
            inside = inside && plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3] >= -0.0002f;
        if (!inside) continue;
        const float d = (p - camera.position).Length();
        const float f = LabelClamp01(d / 80.0f);
        // Shrinks the text with distance, quickly at first and then more gently, from 1.8 at the
        // camera to 0.4 at 80 units and beyond. At 40 units f = 0.5 and g = 0.25, so the scale is
        // 0.75 * 0.4 + 0.25 * 1.8 = 0.75.
        const float g = (1.0f - f) * (1.0f - f);
        const float scale = (1.0f - g) * 0.4f + g * 1.8f;
        const Vec3 rel = p - camera.position;
        const float depth = rel.Dot(camera.forward);
        // Projects onto the camera's own axes. The depth test keeps a point level with or behind
        // the camera from dividing by zero or coming out mirrored; it lands at the centre of the
        // screen instead.
        const float ndcX = depth > 0.0f ? rel.Dot(camera.right) / (depth * tanY * aspect) : 0.0f;
        const float ndcY = depth > 0.0f ? rel.Dot(camera.up) / (depth * tanY) : 0.0f;
        // Maps -1..1 to pixels with a shift of half a pixel: ndcX = 0 at a width of 1280 gives
        // 640.5, and ndcY = 0 at a height of 720 gives 359.5.
        const float x = W * (ndcX + 1.0f / W + 1.0f) / 2.0f;
        const float y = H * (1.0f - (ndcY + 1.0f / H)) / 2.0f;
        // Emptied for each object, so that one without a name does not show the text of the one
        // before.
        text[0] = '\0';
        std::uint32_t colour = 0xFFFFFFFFu;
        if (label >= 1 && label <= 6) {
            RefString name;
            if (object->GetKindName(label - 1, name, colour) && !name.IsEmpty())
                std::snprintf(text, sizeof text, "%s", name.CStr());
        } else if (label == 7) {
            std::snprintf(text, sizeof text, "%0.2fm",
                          static_cast<double>(std::sqrt(object->worldBounds.DistanceSquared(camera.position))));
        } else if (label == 8) {
            std::snprintf(text, sizeof text, "%0.2fm", static_cast<double>(d));
        }
        if (text[0] != '\0') device.DrawText(x, y, scale, text, colour, 144);
    }
    device.EndText();
}

// Draws one arrow along each world axis from an object's origin, as far as the maximum corner of
// its world bounds. With the origin at x = 2 and max.x = 5 the offset is 3; an origin beyond the
// maximum gives a negative offset.
void SceneRender::DrawObjectAxes(const CellLocation& camera, const Buffer<SceneObject*>& objects)
{
    SetRenderOrigin(camera);
    SetDeviceWorldMatrix(IdentityRenderMatrix());
    for (SceneObject* object : objects) {
        if (object == nullptr) continue;
        const Vec3 at = object->drawMatrix.Row(3);
        const Vec3& top = object->worldBounds.max;
        DebugDraw::Arrow(at, {top.x - at.x, 0.0f, 0.0f}, {1, 0, 0, 1}, true, false);
        DebugDraw::Arrow(at, {0.0f, top.y - at.y, 0.0f}, {0, 1, 0, 1}, true, false);
        DebugDraw::Arrow(at, {0.0f, 0.0f, top.z - at.z}, {0, 0, 1, 1}, true, false);
    }
}

void SceneRender::DrawLegends()
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const SceneRenderOptionValues& options = SceneRenderOptions();
    if (!frame.lightInfluenceActive && !options.DrawPointLightVolumes && options.BrightnessLevel == 0) return;
    SceneRenderDevice& device = GetSceneRenderDevice();
    const float lineHeight = static_cast<float>(device.LineHeight());
    const float charWidth = static_cast<float>(device.CharWidth());
    // Counts the rows already taken, so later notes move up when earlier ones are absent: with a
    // line height of 16, the point light note stands at 30, 46, 62 or 78.
    std::uint32_t lines = 0;
    device.BeginText();
    if (frame.lightInfluenceActive) {
        const std::uint32_t mode = options.LightInfluenceMode;
        static const char* const kTitles[4] = {"", "-> Displaying Light Influences  [All Lights]",
                                               "-> Displaying Light Influences  [Only Simple Lights]",
                                               "-> Displaying Light Influences  [Only Key Lights]"};
        // A mode past the table falls back on the title for all lights.
        device.DrawText(10.0f, 30.0f, 1.0f, kTitles[mode < 4 ? mode : 1], 0xC0FFFF00u, 36);
        static constexpr const char* kLegend = "      Color legend:";
        device.DrawText(10.0f, lineHeight + 31.0f, 1.0f, kLegend, 0xC0FFFF00u, 36);
        // The counts run to 3 in mode 3 and to 9 otherwise; the last gets a plus sign and stands
        // for itself and anything above.
        const std::uint32_t last = mode == 3 ? 3 : 9;
        // Starts just after the caption, taking each character as equally wide: 19 characters of 8
        // pixels plus 30 give 182.
        float x = charWidth * static_cast<float>(std::char_traits<char>::length(kLegend)) + 30.0f;
        for (std::uint32_t count = 0; count <= last; ++count) {
            char text[8];
            std::snprintf(text, sizeof text, count == last ? "%u+" : "%u", count);
            const std::array<float, 4> c = LightInfluenceColour(mode, count);
            // Adding 0.5 rounds to the nearest step, so 0.5 becomes 128; the clamp keeps a channel
            // from spilling into its neighbour when packed.
            const auto byte = [](float v) { return static_cast<std::uint32_t>(LabelClamp01(v) * 255.0f + 0.5f); };
            const std::uint32_t argb = (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
            // The black copy, one pixel to the right, comes first so that the coloured one goes
            // over it as a shadowed digit.
            device.DrawText(x + 1.0f, lineHeight + 30.0f, 1.0f, text, 0xFF000000u, 36);
            device.DrawText(x, lineHeight + 30.0f, 1.0f, text, argb, 36);
            x += static_cast<float>(std::char_traits<char>::length(text)) * charWidth + 8.0f;
        }
        lines = 2;
    }
    if (options.BrightnessLevel == 1 || options.BrightnessLevel == 2) {
        device.DrawText(10.0f, static_cast<float>(lines) * lineHeight + 30.0f, 1.0f,
                        options.BrightnessLevel == 1 ? "-> Full-Bright Lighting" : "-> Over-Bright Lighting",
                        0xC0FFFF00u, 36);
        ++lines;
    }
    if (options.DrawPointLightVolumes)
        device.DrawText(10.0f, static_cast<float>(lines) * lineHeight + 30.0f, 1.0f,
                        "-> Displaying Point Light Volumes", 0xC0FFFF40u, 36);
    device.EndText();
}
