/*
 * Builds the player progress bar's element and pictures, and plays the server's side of
 * "/progress". The element and the surfaces are tied by the picture ids below. When a client
 * message passes IsTestWorldProgressRequest, StepTestWorldProgress sends the next of three
 * property changes, keeping its place in a counter shared by the whole process.
 */
#include "integration/support/character/TestWorldProgressBar.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/entity/player/PlayerProgressBar.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr UIElementID kProgressBarElement = 0x7E001E01;
constexpr DID kFillPicture = 0x41001E01, kFirstPicture = 0x41001E02, kSecondPicture = 0x41001E03;
constexpr std::uint32_t kMeterType = 17;

} // namespace

// Building the element also changes the file set: properties the bar reads are defined there if
// they are missing.
ElementDesc ProgressBarElement(clcachetest::ClientSetLayout& layout)
{
    using P = ProgressBarPlace;
    using B = PlayerProgressBar;
    // Each id is looked up first, so a property that already has a definition is not defined
    // again.
    for (const auto& [id, type] : {std::pair{B::kAmountA, PropertyType::Int64}, std::pair{B::kAmountB, PropertyType::Int64},
                                   std::pair{B::kFlag, PropertyType::Bool}, std::pair{B::kFill, PropertyType::Float}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc bar = Element(kProgressBarElement, B::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    FillFromLeft(bar, kFillPicture);
    // The bar draws its own fill over its children, and an earlier child over a later one: the
    // first overlay (the shorter) goes first, so each shows beyond the one above it.
    for (const auto& [id, picture] : {std::pair{B::kFirstOverlay, kFirstPicture}, std::pair{B::kSecondOverlay, kSecondPicture}}) {
        // Each overlay is as large as the bar, and only its fill decides how much shows. With a
        // share of 0.25 and amounts of 250 and 250 out of 1000, the stacked fills end at 50, 100
        // and 150 of the 200 pixels.
        ElementDesc overlay = Element(id, kMeterType, 0, 0, P::kWidth, P::kHeight);
        FillFromLeft(overlay, picture);
        bar.AddChild(overlay);
    }
    return bar;
}

void AddTestWorldProgressBar(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = ProgressBarPlace;
    for (const auto& [picture, colour] : {std::pair{kFillPicture, P::kFillColour}, std::pair{kFirstPicture, P::kFirstColour},
                                          std::pair{kSecondPicture, P::kSecondColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 16, dataVersion));
}

bool IsTestWorldProgressRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    // The word counts only if the message could be read as a script text message; the text itself
    // is read but plays no part in the answer.
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kProgressRequestWord;
}

void StepTestWorldProgress(testsupport::TestWorldServer& server)
{
    using P = ProgressBarPlace;
    using B = PlayerProgressBar;
    // The server's own count of the requests it answered; it lives as long as the process.
    static std::size_t next = 0;
    // Calls give 0, 1, 2, then 0 again. The fourth request sends the flag once more and does not
    // take the amounts back, so a fresh start needs a new process.
    const std::size_t step = next++ % 3;
    if (step == 0)
        SendPlayerProperty(server, B::kFlag, PropertyType::Bool, [](PropertyValue& value) { value.SetBool(true); });
    else
        SendPlayerProperty(server, step == 1 ? B::kAmountA : B::kAmountB, PropertyType::Int64, [&](PropertyValue& value) {
            // The amount is picked by the same test as the property id above, so the two choices
            // must change together.
            value.SetInt64(step == 1 ? P::kFirstAmount : P::kSecondAmount);
        });
    std::printf("Test world: /progress step %zu\n", step);
}

} // namespace testworld
