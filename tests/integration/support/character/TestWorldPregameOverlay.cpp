/*
 * Builds, in memory, the layouts, solid pictures and looping music the test world's character
 * screen uses, and adds them to the caller's file set. Each layout function fills a tree of
 * elements and passes it to WriteLayout, which turns it into bytes and gives up the layout object.
 * AddTestWorldPregameOverlay then wraps those bytes as files and adds the pictures whose ids the
 * layouts name. The name line's string goes separately into a table the caller supplies.
 */
#include "integration/support/character/TestWorldPregameOverlay.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/content/ContentFiles.h"
#include "support/sound/SoundFiles.h"

namespace testworld {

namespace {

// Each id is used twice: by a layout's image action and by the surface written under it. The two
// must stay equal for the panel or row to find its picture.
constexpr DID kFileEntryPicture = 0x41000620, kSelectionPanelPicture = 0x41000621, kSelectionRowPicture = 0x41000622;
constexpr std::uint32_t kOverlayTextClass = 16;
// The selection panel's root, list, buttons, 3D view and the selected slot's title and name lines,
// and its two row templates (a slot with characters, one without) with their name lines.
constexpr UIElementID kSelectionPanelRoot = 0x100010AB, kSelectionPanelList = 0x10000497, kSelectionPanelEnter = 0x1000049A,
                      kSelectionPanelDelete = 0x10000499, kSelectionPanelView = 0x10000493, kSelectionPanelNameBox = 0x100010AD,
                      kSelectionVariantRow = 0x100004A1, kSelectionVariantName = 0x100004A3, kSelectionVariantDetail = 0x100004A4,
                      kSelectionSlotRow = 0x100004A6, kSelectionSlotName = 0x100004A7, kSelectionTitleLine = 0x100004A0,
                      kSelectionNameLine = 0x10000ED0;
constexpr std::uint32_t kSelectionNameToken = 0x0BBA6445, kSelectionNameVariable = 0x046A6862;
// These and kOverlayTextClass are the second argument to Element, the kind of element to make; the
// ids below say which one it is.
constexpr std::uint32_t kOverlayPlainElement = 14, kOverlayListElement = 7, kOverlayButtonElement = 9;
// The overlay's layer and its parts, and the mode switch the screens hear.
constexpr UIElementID kOverlayRoot = 0x100013FF, kLoadingMark = 0x10001404, kDescriptionFrame = 0x10001401,
                      kDescriptionView = 0x10001402, kOpenCloseSwitch = 0x10001405, kCloseButton = 0x10001407,
                      kModeSwitch = 0x10000D90;
// The file entry list's root, its list and its play and close buttons.
constexpr UIElementID kFileEntryRoot = 0x10001220, kFileEntryList = 0x10001229, kFileEntryPlay = 0x1000122B,
                      kFileEntryClose = 0x1000122C;

// Uses up the caller's reference: the layout is released once its bytes are written, so the
// pointer must not be used after this call. The returned bytes stand on their own.
std::vector<std::uint8_t> WriteLayout(LayoutDesc* layout, std::uint32_t dataVersion)
{
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

// The layer spans the screen without a picture: it draws nothing until its description frame
// shows.
std::vector<std::uint8_t> OverlayLayoutBytes(std::uint32_t dataVersion)
{
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kPregameOverlayLayout);
    ElementDesc root = Element(kOverlayRoot, kOverlayPlainElement, 0, 0, 8, 8);
    root.AddChild(Element(kModeSwitch, kOverlayPlainElement, 0, 0, 1, 1));
    root.AddChild(Element(kLoadingMark, kOverlayPlainElement, 0, 0, 1, 1));
    root.AddChild(Element(kOpenCloseSwitch, kOverlayPlainElement, 0, 0, 1, 1));
    // The frame gets both its children before it is added to the root, so nothing depends on the
    // root seeing later changes to this local.
    ElementDesc frame = Element(kDescriptionFrame, kOverlayPlainElement, 0, 0, 8, 8);
    frame.AddChild(Element(kDescriptionView, kOverlayPlainElement, 0, 0, 8, 8));
    frame.AddChild(Element(kCloseButton, kOverlayButtonElement, 0, 0, 1, 1));
    root.AddChild(frame);
    layout->AddElement(root);
    return WriteLayout(layout, dataVersion);
}

std::vector<std::uint8_t> FileEntryLayoutBytes(std::uint32_t dataVersion)
{
    using P = FileEntryPanelPlace;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kFileEntryLayout);
    ElementDesc root = Element(kFileEntryRoot, kOverlayPlainElement, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kFileEntryPicture;
    root.actions.push_back(picture);
    // The sizes follow from the 320 by 220 panel: the list is 300 by 150 and ends at y 180, and
    // the buttons stand at y 190 to 210. Play covers x 10 to 110 and close x 210 to 310, so a
    // narrower panel brings them together.
    root.AddChild(Element(kFileEntryList, kOverlayListElement, 10, 30, P::kWidth - 20, P::kHeight - 70));
    root.AddChild(Element(kFileEntryPlay, kOverlayButtonElement, 10, P::kHeight - 30, 100, 20));
    root.AddChild(Element(kFileEntryClose, kOverlayButtonElement, P::kWidth - 110, P::kHeight - 30, 100, 20));
    layout->AddElement(root);
    return WriteLayout(layout, dataVersion);
}

// Makes a new action on each call, since the panel and each row template hold their own. The
// caller puts it straight into an element's action list and keeps no other pointer to it.
SetImageAction* OverlayPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

std::vector<std::uint8_t> SelectionPanelLayoutBytes(std::uint32_t dataVersion)
{
    using P = SelectionPanelPlace;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kSelectionPanelLayout);
    ElementDesc root = Element(kSelectionPanelRoot, kOverlayPlainElement, P::kX, P::kY, P::kWidth, P::kHeight);
    root.actions.push_back(OverlayPicture(kSelectionPanelPicture));
    root.AddChild(Element(kSelectionPanelList, kOverlayListElement, P::kListX, P::kListY, P::kListWidth, P::kListHeight));
    // Placed from the list's right edge: x is 20 + 300 + 20 = 340, so the view ends at 680 of the
    // panel's 720. It ends at y 460, just above the buttons, which start at 520 - 50 = 470.
    root.AddChild(Element(kSelectionPanelView, kOverlayPlainElement, P::kListX + P::kListWidth + 20, P::kListY, 340, 400));
    root.AddChild(Element(kSelectionPanelEnter, kOverlayButtonElement, P::kListX, P::kHeight - 50, 140, 30));
    root.AddChild(Element(kSelectionPanelDelete, kOverlayButtonElement, P::kListX + 160, P::kHeight - 50, 140, 30));
    // The name box shares the list's top left corner and width, so it lies over the list's first
    // 60 pixels.
    root.AddChild(Element(kSelectionPanelNameBox, kOverlayPlainElement, P::kListX, P::kListY, P::kListWidth, 60));
    // The title line covers y 24 to 48, clear of the list's top at 60. The name line starts 12
    // pixels under the list, at 60 + 320 + 12 = 392, and ends at 416, above the buttons.
    root.AddChild(Element(kSelectionTitleLine, kOverlayTextClass, P::kListX, P::kTitleY, P::kListWidth, P::kLineHeight));
    root.AddChild(Element(kSelectionNameLine, kOverlayTextClass, P::kListX, P::kNameLineY, P::kListWidth, P::kLineHeight));
    layout->AddElement(root);
    // The row templates are added to the layout beside the root, not as children of the list. Both
    // have the same size and picture and differ in their ids; the name line covers x 8 to 292 and
    // y 10 to 30 of a 300 by 40 row.
    for (const auto& [row, name] : {std::pair{kSelectionVariantRow, kSelectionVariantName}, std::pair{kSelectionSlotRow, kSelectionSlotName}}) {
        ElementDesc desc = Element(row, kOverlayPlainElement, 0, 0, P::kListWidth, P::kRowHeight);
        desc.actions.push_back(OverlayPicture(kSelectionRowPicture));
        desc.AddChild(Element(name, kOverlayTextClass, P::kNameX, P::kNameY, P::kNameWidth, P::kNameHeight));
        // Only the row for a slot with characters has the detail line, kept to a single pixel so
        // that the name is the row's visible text.
        if (row == kSelectionVariantRow) desc.AddChild(Element(kSelectionVariantDetail, kOverlayTextClass, P::kNameX, 0, 1, 1));
        layout->AddElement(desc);
    }
    return WriteLayout(layout, dataVersion);
}

// Two seconds of a soft A (220 Hz), mono 16-bit at 22,050 samples a second, looped.
std::vector<std::uint8_t> ToneWave()
{
    // Two seconds hold exactly 440 periods of 220 Hz, so the last sample leads back into the first
    // and the loop has no click. A new length or pitch should keep a whole number of periods.
    constexpr std::uint32_t kRate = 22050, kSamples = kRate * 2;
    testsupport::Bytes samples;
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        const double sample = 0.2 * std::sin(2.0 * 3.14159265358979 * 220.0 * i / kRate);
        // The peak is 0.2 * 32767, which rounds to 6553, far from the 16-bit limits. Going through
        // int16_t keeps the sign as two's complement: -6553 becomes 0xE667, stored below as 0x67
        // then 0xE6, the low byte first as wave data needs.
        const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0)));
        samples.push_back(static_cast<std::uint8_t>(value));
        samples.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return testsupport::BuildWave(1, kRate, 16, samples);
}

} // namespace

void AddSelectionPanelStrings(StringTableObject& table)
{
    // The entry is held by reference, so the pieces and the variable added below land in the table
    // itself.
    StringTableEntry& entry = table.AddEntry(kSelectionNameToken);
    entry.pieces.Add(RefWString(u""));
    entry.pieces.Add(RefWString(u""));
    entry.variableHashes.Add(kSelectionNameVariable);
}

void AddTestWorldPregameOverlay(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The layout's bytes and its file are given the same data version; every writer here that
    // takes a version gets the caller's.
    layout.localFiles.push_back(
        content::ContentFile(kSelectionPanelLayout, SelectionPanelLayoutBytes(dataVersion), dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kSelectionPanelPicture, SelectionPanelPlace::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kSelectionRowPicture, SelectionPanelPlace::kRowColour, 32, dataVersion));
    // Layouts are kept in the language file.
    layout.localFiles.push_back(content::ContentFile(kPregameOverlayLayout, OverlayLayoutBytes(dataVersion), dataVersion));
    layout.localFiles.push_back(content::ContentFile(kFileEntryLayout, FileEntryLayoutBytes(dataVersion), dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kFileEntryPicture, FileEntryPanelPlace::kColour, 32, dataVersion));
    // The sound types are registered before either sound object is made or written.
    sound::RegisterSoundTypes();
    auto* description = new sound::SoundDescription();
    description->SetDID(kPregameMusic);
    description->flags = sound::SoundDescription::kFlagLooping;
    // The description names its data by id, not by pointer, so it can be written and released
    // before the data object exists. The id must match the one set on the data below.
    description->soundData = kPregameMusicData;
    content::PutFile(layout.generalFiles, content::ContentObjectFile(*description));
    description->Release();
    auto* data = new sound::SoundData();
    data->SetDID(kPregameMusicData);
    const std::vector<std::uint8_t> wave = ToneWave();
    // The slice is taken over the local wave vector, so the sound data is given a clone and does
    // not lean on memory that goes away with this function.
    data->SetBytes(BufferSlice(wave.data(), static_cast<std::uint32_t>(wave.size())).Clone());
    content::PutFile(layout.soundFiles, content::ContentObjectFile(*data));
    // Each sound object is released only after its file has been made from it.
    data->Release();
}

} // namespace testworld
