// "UIElementManager.PrintUISurfaceUsage": which elements own UI surfaces and what their
// textures cost, smallest first, so the costly ones end the list.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/console/Console.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"

namespace {

// Counts decimal digits by dividing by ten until one digit is left. Starting at 1 gives zero the
// width of its single printed digit; 1048576 gives 7.
std::size_t Digits(std::uint64_t value)
{
    std::size_t n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

} // namespace

std::string FormatUISurfaceUsage(std::vector<UISurfaceUsageRow> rows)
{
    // Leaving early also keeps the width search and the sort from running on an empty list.
    if (rows.empty()) return "No Root Elements w/ UISurfaces\n";
    std::size_t nameWidth = 0, bytesWidth = 0;
    std::uint64_t total = 0;
    // One pass finds the widest name and byte count, which the columns need before the first line
    // can be written, and sums the bytes for the closing line.
    for (UISurfaceUsageRow& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        bytesWidth = std::max(bytesWidth, Digits(row.bytes));
        total += row.bytes;
    }
    // Equal sizes fall back to the name, so rows of the same cost print in a stable order from run
    // to run.
    std::sort(rows.begin(), rows.end(), [](const UISurfaceUsageRow& a, const UISurfaceUsageRow& b) {
        return a.bytes != b.bytes ? a.bytes < b.bytes : a.name < b.name;
    });
    // The line format is itself built at run time so that the columns line up. The percent signs
    // come in as string arguments and so need no doubling. With 12 rows, names of 10 characters
    // and a largest count of 7 digits it starts "%2d.) %10s - %7d bytes".
    char format[128];
    std::snprintf(format, sizeof(format), "%s%d%s%d%s%d%s", "%", static_cast<int>(Digits(rows.size())), "d.) %",
                  static_cast<int>(nameWidth), "s - %", static_cast<int>(bytesWidth),
                  "d bytes, %.02fMB e:(%4dx%4d) s:(%4dx%4d)\n");
    std::string text;
    char line[512];
    int position = 0;
    for (const UISurfaceUsageRow& row : rows) {
        std::snprintf(line, sizeof(line), format, ++position, row.name.c_str(), static_cast<int>(row.bytes),
                      row.bytes / 1048576.0, row.elementWidth, row.elementHeight, static_cast<int>(row.surfaceWidth),
                      static_cast<int>(row.surfaceHeight));
        text += line;
    }
    std::snprintf(line, sizeof(line), " %d elements, %d bytes tot, %.02f MB tot\n", static_cast<int>(rows.size()),
                  static_cast<int>(total), total / 1048576.0);
    return text + line;
}

std::vector<UISurfaceUsageRow> UIElementManager::CollectSurfaceUsage() const
{
    std::vector<UISurfaceUsageRow> rows;
    for (const auto& [id, elements] : m_registry)
        for (const UIElement* element : elements) {
            // A descendant without a surface of its own draws into an ancestor's, so counting it
            // would list the same texture again.
            if (element->GetUISurface() == nullptr) continue;
            const UISurface* surface = element->GetDrawingSurface();
            // Each step down to the texture may give null, as with an outline placeholder or a
            // headless canvas without a render target. Such elements get no row.
            UIRenderObject* object = surface != nullptr ? surface->GetRenderObject() : nullptr;
            UISurfaceObject* surfaceObject = object != nullptr ? object->AsSurfaceObject() : nullptr;
            UIRenderTarget* target = surfaceObject != nullptr ? surfaceObject->GetRenderTarget() : nullptr;
            const RenderTexture* texture = target != nullptr ? target->GetDisplayCopy() : nullptr;
            if (texture == nullptr) continue;
            UISurfaceUsageRow row;
            // The text takes ten characters and a terminator: "0x" and eight hexadecimal digits.
            char name[16];
            std::snprintf(name, sizeof(name), "0x%08X", element->GetElementID());
            row.name = name;
            row.bytes = texture->GetMemorySize();
            row.elementWidth = element->GetWidth();
            row.elementHeight = element->GetHeight();
            row.surfaceWidth = target->GetTextureWidth();
            row.surfaceHeight = target->GetTextureHeight();
            rows.push_back(std::move(row));
        }
    return rows;
}

// False means only that there is no manager. An empty list still prints its message and returns
// true.
bool PrintUISurfaceUsage()
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return false;
    Console::Print(RefString(FormatUISurfaceUsage(manager->CollectSurfaceUsage()).c_str()));
    return true;
}
