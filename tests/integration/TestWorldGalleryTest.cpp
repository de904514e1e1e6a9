// The test world's gallery pages, built as the client builds a window: every registered game UI
// class in its cell, made by the client's own factory from the page's layout read back from its
// stored form, run for a few frames, hidden and shown, laid out at another size, drawn, and closed
// with the page: before login, while the player logs in, and with the local player in the world. A class that is not
// built, that grows or draws past the frame its cell's layout gives it, or that brings the page down is named with
// its family's count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "support/gameui/GameUITestKit.h"

namespace gallery_test {

using testworld::GalleryCell;
using testworld::GalleryPage;
using testworld::GalleryPlace;

class GallerySource final : public GlobalNoticeSource {};

// Each drawing step's element and area, in the page's frame.
class AreaRecorder final : public UIDrawContext {
public:
    // An image's area is the element's own; the element stands at `origin` on the page.
    void DrawImage(const UIElement& element, const UIImage&, std::uint32_t, float, const IntRect& area,
                   const IntRect& origin) override
    {
        steps.push_back({&element, IntRect{area.left + origin.left, area.top + origin.top, area.right + origin.left,
                                           area.bottom + origin.top}});
    }
    void PaintArea(const UIElement& element, const IntRect& area) override { steps.push_back({&element, area}); }
    void FillArea(const UIElement& element, const IntRect& area, const std::array<float, 4>&) override
    {
        steps.push_back({&element, area});
    }
    void CopyPixels(const UIElement& element, const IntRect& area, const std::uint8_t*, std::int32_t) override
    {
        steps.push_back({&element, area});
    }
    struct Step {
        const UIElement* element;
        IntRect area;
    };
    std::vector<Step> steps;
};

// Rectangles hold their last column and row.
IntRect Moved(const IntRect& r, std::int32_t dx, std::int32_t dy)
{
    return IntRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

IntRect Common(const IntRect& a, const IntRect& b)
{
    return IntRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

bool Inside(const IntRect& inner, const IntRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Hex(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

// The frame a cell's layout gives its class's element, under the caption, in the cell's frame.
IntRect OwnFrame(const GalleryCell& cell)
{
    return IntRect{0, GalleryPlace::kCaptionHeight, GalleryPlace::kElementWidth - 1,
                   GalleryPlace::kCaptionHeight + cell.ElementHeight() - 1};
}

// The classes that grow or draw past the frame their layout gives them on purpose, each with why.
// None today: in a bare cell every class keeps to its 64x24 frame. A class whose own description
// makes it outgrow its frame (a tooltip, a pop-up list) goes here with that reason.
struct PastFrame {
    std::uint32_t classId;
    const char* reason;
};
const std::vector<PastFrame>& GalleryPastFrame()
{
    static const std::vector<PastFrame> classes;
    return classes;
}

const char* GalleryDrawsPastItsFrame(std::uint32_t classId)
{
    for (const PastFrame& past : GalleryPastFrame())
        if (past.classId == classId) return past.reason;
    return nullptr;
}

class TestWorldGallery : public ::testing::Test {
protected:
    TestWorldGallery() { RegisterGameUIFactories(&ui.World().Manager()); }

    // Builds, draws and closes one page; answers the ids that failed, each with what failed. With
    // `logIn` the local player logs in while the page is open, as it does under a window built at
    // start-up.
    std::vector<std::string> ShowPage(const GalleryPage& page, bool logIn = false)
    {
        std::vector<std::string> failed;
        // The page as the data set stores it, read back as the client reads a layout.
        LayoutDesc* written = new LayoutDesc(page.layout);
        written->AddElement(page.desc);
        LayoutDesc* layout = nullptr;
        const HRESULT read = uitest::ReadLayout(uitest::WriteLayout(*written), layout);
        written->Release();
        if (read != S_OK || layout == nullptr || layout->FindElement(page.desc.elementId) == nullptr) {
            failed.push_back("the page's layout");
            if (layout != nullptr) layout->Release();
            return failed;
        }
        UIElement* shown = ui.World().Manager().InstantiateElement(ui.World().Root(), layout,
                                                                   *layout->FindElement(page.desc.elementId));
        if (shown == nullptr) {
            layout->Release();
            failed.push_back("the page");
            return failed;
        }
        // The page is the dialog's window: it shows as it is built.
        if (!shown->IsVisible()) failed.push_back("the page does not show as it is built");
        std::map<UIElement*, const GalleryCell*> cellOf;
        std::map<std::uint32_t, std::string> faults;
        for (const GalleryCell& cell : page.cells) {
            UIElement* frame = shown->FindDescendant(cell.cell);
            UIElement* element = frame != nullptr ? frame->FindDescendant(cell.element) : nullptr;
            if (element == nullptr || element->IsA(cell.classId) != element) {
                faults[cell.classId] = "not built";
                continue;
            }
            cellOf[frame] = &cell;
        }
        // A few frames, the page hidden and shown again, laid out at a smaller size and back, and
        // the player's arrival when asked for: what a window's elements meet while it is open.
        UIElementManager& manager = ui.World().Manager();
        for (int frame = 0; frame < 3; ++frame)
            manager.Update();
        shown->SetVisible(false);
        manager.Update();
        shown->SetVisible(true);
        shown->SetSize(GalleryPlace::kScreenWidth / 2, GalleryPlace::kScreenHeight / 2);
        manager.Update();
        shown->SetSize(GalleryPlace::kScreenWidth, GalleryPlace::kScreenHeight);
        if (logIn) {
            entities.SetLocalPlayer(player);
            ECM_Session::SendNotice_LoginFinished();
        }
        manager.Update();
        for (const auto& [frame, cell] : cellOf) {
            const UIElement* element = frame->FindDescendant(cell->element);
            if (element == nullptr) {
                faults[cell->classId] = "gone from its cell while the page was open";
                continue;
            }
            if (!Inside(element->GetRect(), IntRect{0, 0, frame->GetWidth() - 1, frame->GetHeight() - 1}))
                faults[cell->classId] = "laid out outside its cell at " + uitest::RectText(element->GetRect());
            else if (!Inside(element->GetRect(), OwnFrame(*cell)) && GalleryDrawsPastItsFrame(cell->classId) == nullptr)
                faults[cell->classId] = "grew past its frame " + uitest::RectText(OwnFrame(*cell)) + " to " +
                                        uitest::RectText(element->GetRect());
        }
        const IntRect screen{0, 0, GalleryPlace::kScreenWidth - 1, GalleryPlace::kScreenHeight - 1};
        AreaRecorder recorder;
        const IntRect origin = shown->GetRect();
        shown->Draw(origin, Common(origin, screen), {screen}, &recorder);
        for (const AreaRecorder::Step& step : recorder.steps) {
            const UIElement* frame = step.element;
            while (frame != nullptr && frame->GetParent() != shown)
                frame = frame->GetParent();
            const auto cell = cellOf.find(const_cast<UIElement*>(frame));
            if (cell == cellOf.end()) continue;
            // The cell's backdrop is the gallery's own picture, not its class's drawing.
            if (step.element == frame) continue;
            const IntRect place = Moved(frame->GetRect(), origin.left, origin.top);
            if (!Inside(step.area, place) && !faults.count(cell->second->classId))
                faults[cell->second->classId] = "drew outside its cell at " + uitest::RectText(step.area);
            // What the class itself or its children draw stays inside the frame its layout gives
            // it, under the caption, unless the class draws past its frame on purpose.
            bool own = false;
            for (const UIElement* e = step.element; e != nullptr && e != frame; e = e->GetParent())
                own = own || e->GetElementID() == cell->second->element;
            ownSteps += own ? 1 : 0;
            const IntRect ownFrame = Moved(OwnFrame(*cell->second), place.left, place.top);
            if (own && !Inside(step.area, ownFrame) && GalleryDrawsPastItsFrame(cell->second->classId) == nullptr &&
                !faults.count(cell->second->classId))
                faults[cell->second->classId] = "drew outside its frame " + uitest::RectText(ownFrame) + " at " +
                                                uitest::RectText(step.area);
        }
        if (!Inside(origin, screen)) failed.push_back("the page is outside the screen");
        if (logIn) entities.SetLocalPlayer(nullptr);
        shown->SetParent(nullptr);
        delete shown;
        layout->Release();
        for (const auto& [id, what] : faults)
            failed.push_back(Hex(id) + " " + what);
        return failed;
    }

    // Shows every page and logs each family's classes built, drawn and closed.
    void ShowAll(const char* when, bool logIn = false)
    {
        std::map<std::string, std::pair<int, int>> counts;
        std::map<std::string, std::vector<std::string>> failures;
        std::vector<std::string> order;
        for (const GalleryPage& page : testworld::GalleryPages()) {
            SCOPED_TRACE(page.family + " page " + std::to_string(page.part) + " " + when);
            const std::vector<std::string> failed = ShowPage(page, logIn);
            if (!counts.count(page.family)) order.push_back(page.family);
            auto& [good, all] = counts[page.family];
            all += static_cast<int>(page.cells.size());
            good += static_cast<int>(page.cells.size()) - static_cast<int>(failed.size());
            for (const std::string& fault : failed) {
                ADD_FAILURE() << fault;
                failures[page.family].push_back(fault);
            }
        }
        int total = 0;
        for (const std::string& family : order) {
            const auto& [good, all] = counts[family];
            total += good;
            std::string line = "Gallery " + family + ": " + std::to_string(good) + " of " + std::to_string(all) +
                               " classes built, drawn and closed " + when;
            for (const std::string& fault : failures[family])
                line += (&fault == &failures[family].front() ? "; failed: " : ", ") + fault;
            std::printf("%s\n", line.c_str());
        }
        EXPECT_EQ(total, static_cast<int>(kGameUIClassCount)) << when;
        // Bare cells give few classes an image or area of their own to draw: the steps measured.
        std::printf("Gallery: %d drawing steps of the classes themselves measured against their frames %s\n",
                    ownSteps, when);
        ownSteps = 0;
    }

    GallerySource global;
    WorldEntity* player = nullptr;
    int ownSteps = 0;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
};

} // namespace gallery_test

using namespace gallery_test;

TEST_F(TestWorldGallery, everyPageShouldHoldEachOfItsFamilysClassesOnceAndStandInsideTheScreen)
{
    std::map<std::uint32_t, int> seen;
    for (const GalleryPage& page : testworld::GalleryPages()) {
        EXPECT_LE(page.cells.size(), static_cast<std::size_t>(GalleryPlace::kCellsPerPage)) << page.family;
        EXPECT_LE(page.desc.width, GalleryPlace::kScreenWidth);
        for (const GalleryCell& cell : page.cells) {
            ++seen[cell.classId];
            EXPECT_LE(cell.x + GalleryPlace::kCellWidth, GalleryPlace::kScreenWidth) << Hex(cell.classId);
            EXPECT_LE(cell.y + cell.height, GalleryPlace::kScreenHeight) << Hex(cell.classId);
        }
        // No two cells share a place of the grid, nor does a cell stand on a place a window covers.
        std::map<int, std::uint32_t> places;
        for (const int covered : GalleryPlace::kCoveredPlaces) places[covered] = 0;
        for (const GalleryCell& cell : page.cells) {
            EXPECT_EQ(cell.y % GalleryPlace::kCellHeight, 0) << Hex(cell.classId);
            EXPECT_EQ(cell.height % GalleryPlace::kCellHeight, 0) << Hex(cell.classId);
            for (int y = cell.y; y < cell.y + cell.height; y += GalleryPlace::kCellHeight) {
                const int place = y / GalleryPlace::kCellHeight * GalleryPlace::kColumns + cell.x / GalleryPlace::kCellWidth;
                const auto [at, added] = places.emplace(place, cell.classId);
                EXPECT_TRUE(added) << page.family << ": " << Hex(cell.classId) << " stands on place " << place
                                   << ", taken by " << Hex(at->second);
            }
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kGameUIClassCount));
    // Each page its own layout, its window the element a message dialog opens.
    const std::vector<GalleryPage> pages = testworld::GalleryPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].layout, testworld::GalleryPageLayout(i));
        EXPECT_EQ(pages[i].desc.elementId, testworld::GalleryPageWindow());
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(pages[i].layout, pages[j].layout);
    }
    for (const auto& [id, times] : seen)
        EXPECT_EQ(times, 1) << Hex(id);
}

TEST_F(TestWorldGallery, everyClassShouldBeBuiltDrawnInsideItsCellAndClosedBeforeLoginAndInTheWorld)
{
    player = entities.Make(0x0200000000000A01ull);
    ShowAll("before login");
    ShowAll("as the player logs in", true);
    entities.SetLocalPlayer(player);
    ShowAll("in the world");
    entities.SetLocalPlayer(nullptr);
}
