#include "integration/support/gallery/TestWorldGallery.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>

#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/controls/buttons/PlayerFlagButton.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr std::uint32_t kGalleryPanelType = 14, kGalleryTextType = 16;
// The pages' ids, then each cell's three ids in a block of its own.
constexpr UIElementID kFirstGalleryPage = 0x7E0A0000, kFirstGalleryCell = 0x7E0B0000;
constexpr UIElementID kFirstGalleryFlagButton = 0x7E0A1000;
constexpr PropertyID kFirstGalleryPageFlag = 0x7E0C0000;
constexpr int kGalleryFlagButtonSide = 8;

std::string GalleryFamilyName(const GameUIClassRow& row)
{
    std::string name;
    for (std::uint32_t number : row.numbers) {
        if (number == 0) break;
        if (!name.empty()) name += ' ';
        name += std::to_string(number);
    }
    return name.empty() ? "none" : name;
}

std::u16string GalleryCaption(const GameUIClassRow& row)
{
    char text[96];
    const char* name = row.name != nullptr && row.name[0] != '\0' ? row.name : row.implementation;
    std::snprintf(text, sizeof text, "%08X %s", row.id, name != nullptr ? name : "");
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

std::vector<GalleryPage> GalleryPages()
{
    using P = GalleryPlace;
    std::map<std::string, std::vector<const GameUIClassRow*>> families;
    for (const GameUIClassRow& row : kGameUIClassRows)
        families[GalleryFamilyName(row)].push_back(&row);
    std::vector<std::pair<std::string, std::vector<const GameUIClassRow*>>> ordered(families.begin(), families.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    std::vector<GalleryPage> pages;
    UIElementID nextCell = kFirstGalleryCell;
    for (const auto& [family, rows] : ordered) {
        for (std::size_t first = 0; first < rows.size(); first += P::kCellsPerPage) {
            GalleryPage page;
            page.family = family;
            page.part = static_cast<int>(first / P::kCellsPerPage);
            page.desc = Element(kFirstGalleryPage + static_cast<UIElementID>(pages.size()), kGalleryPanelType, 0, 0,
                                P::kScreenWidth, P::kScreenHeight);
            // Hidden until its flag shows it: a page covers the whole screen.
            page.desc.properties.SetBool(uiprop::kHidden, true);
            const std::size_t end = std::min(rows.size(), first + P::kCellsPerPage);
            int place = 0;
            for (std::size_t i = first; i < end; ++i, ++place) {
                while (std::find(std::begin(P::kCoveredPlaces), std::end(P::kCoveredPlaces), place) !=
                       std::end(P::kCoveredPlaces))
                    ++place;
                const GameUIClassRow& row = *rows[i];
                GalleryCell cell{row.id,
                                 nextCell,
                                 nextCell + 1,
                                 nextCell + 2,
                                 (place % P::kColumns) * P::kCellWidth,
                                 (place / P::kColumns) * P::kCellHeight};
                nextCell += 4;
                ElementDesc frame =
                    Element(cell.cell, kGalleryPanelType, cell.x, cell.y, P::kCellWidth, P::kCellHeight);
                ElementDesc caption = Element(cell.caption, kGalleryTextType, 0, 0, P::kCellWidth, P::kCaptionHeight);
                const std::u16string text = GalleryCaption(row);
                SetText(caption, text.c_str());
                frame.AddChild(caption);
                frame.AddChild(
                    Element(cell.element, row.id, 0, P::kCaptionHeight, P::kElementWidth, P::kElementHeight));
                page.desc.AddChild(frame);
                page.cells.push_back(cell);
            }
            // The page's flag button, below its last row at the right.
            const UIElementID pageId = page.desc.elementId;
            ElementDesc flag =
                Element(kFirstGalleryFlagButton + static_cast<UIElementID>(pages.size()), PlayerFlagButton::kClassId,
                        P::kScreenWidth - 2 * kGalleryFlagButtonSide, P::kScreenHeight - 2 * kGalleryFlagButtonSide,
                        kGalleryFlagButtonSide, kGalleryFlagButtonSide);
            flag.properties.SetEnum(PlayerFlagButton::kWatchedProperty, GalleryPageFlag(pages.size()));
            flag.properties.SetEnum(PlayerFlagButton::kControlledElement, pageId);
            page.desc.AddChild(flag);
            pages.push_back(std::move(page));
        }
    }
    return pages;
}

PropertyID GalleryPageFlag(std::size_t page)
{
    return kFirstGalleryPageFlag + static_cast<PropertyID>(page);
}

void AddTestWorldGallery(clcachetest::ClientSetLayout& layout, ElementDesc& panel)
{
    for (PropertyID id : {PlayerFlagButton::kWatchedProperty, PlayerFlagButton::kControlledElement, GalleryPlayerState})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(uiprop::kHidden) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kHidden, PropertyType::Bool}});
    std::vector<GalleryPage> pages = GalleryPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (MasterProperty::Get()->FindDefinition(GalleryPageFlag(i)) == nullptr)
            AddMasterDefinitions(layout, {{GalleryPageFlag(i), PropertyType::Bool}});
        panel.AddChild(pages[i].desc);
    }
}

bool IsTestWorldGalleryRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kGalleryRequestWord;
}

void StepTestWorldGallery(testsupport::TestWorldServer& server)
{
    // The page shown (-1: none yet since the first request, or the last page was let go).
    static std::atomic<int> shown{-2};
    const int count = static_cast<int>(GalleryPages().size());
    const auto flag = [&](int page, bool on) {
        server.Send(PlayerPropertyMessage(GalleryPageFlag(static_cast<std::size_t>(page)), PropertyType::Bool,
                                          [&](PropertyValue& v) { v.SetBool(on); }),
                    kFirstCharacter);
    };
    int now = shown.load();
    if (now == -2) {
        for (int page = 0; page < count; ++page)
            flag(page, false);
        server.Send(
            PlayerPropertyMessage(GalleryPlayerState, PropertyType::Enum, [](PropertyValue& v) { v.SetEnum(4); }),
            kFirstCharacter);
        now = -1;
    }
    if (now >= 0) flag(now, false);
    const int next = now + 1 < count ? now + 1 : -1;
    if (next >= 0) flag(next, true);
    shown = next;
}

void QueueTestWorldGalleryTour(testsupport::TestWorldServer& server, std::chrono::milliseconds first,
                               std::chrono::milliseconds each, int rounds)
{
    const std::size_t count = GalleryPages().size();
    const auto flag = [](std::size_t page, bool on) {
        return PlayerPropertyMessage(GalleryPageFlag(page), PropertyType::Bool,
                                     [&](PropertyValue& v) { v.SetBool(on); });
    };
    for (std::size_t i = 0; i < count; ++i)
        server.SendAfterEntry(flag(i, false), kFirstCharacter, first);
    server.SendAfterEntry(
        PlayerPropertyMessage(GalleryPlayerState, PropertyType::Enum, [](PropertyValue& v) { v.SetEnum(4); }),
        kFirstCharacter, first);
    std::chrono::milliseconds at = first;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < count; ++i) {
            server.SendAfterEntry(flag(i, true), kFirstCharacter, at + std::chrono::milliseconds(1));
            at += each;
            server.SendAfterEntry(flag(i, false), kFirstCharacter, at);
        }
}

} // namespace testworld
