/*
 * Adds the overlay's layout, the file entry list's layout with its picture, and a computed tone as
 * music to a client set. The layout functions build a description in memory and hand it to
 * WriteLayout, which turns it into bytes and releases it. The music is made of two objects, a
 * description that names the sound data by id and the data with the wave in it. They are stored in
 * different files of the set.
 */
#include "integration/support/TestWorldPregameOverlay.h"

#include <cmath>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/content/ContentFiles.h"
#include "support/sound/SoundFiles.h"

namespace testworld {

namespace {

constexpr DID kFileEntryPicture = 0x41000620;
constexpr std::uint32_t kOverlayPlainElement = 14, kOverlayListElement = 7, kOverlayButtonElement = 9;
// The overlay's layer and its parts, and the mode switch the screens hear.
constexpr UIElementID kOverlayRoot = 0x100013FF, kLoadingMark = 0x10001404, kDescriptionFrame = 0x10001401,
                      kDescriptionView = 0x10001402, kOpenCloseSwitch = 0x10001405, kCloseButton = 0x10001407,
                      kModeSwitch = 0x10000D90;
// The file entry list's root, its list and its play and close buttons.
constexpr UIElementID kFileEntryRoot = 0x10001220, kFileEntryList = 0x10001229, kFileEntryPlay = 0x1000122B,
                      kFileEntryClose = 0x1000122C;

// Takes over the caller's reference: the layout is released here, so the caller must not use or
// release it afterwards.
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
    // The view and the close button are children of the frame, not of the root, so they belong to
    // what is shown and hidden with it.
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
    // In a panel of 320 by 220 the list is 300 by 150 and ends at y 180. The buttons start at y
    // 190 and end at 210: play runs from x 10 to 110, close from x 210 to 310, which leaves a
    // margin of 10 pixels.
    root.AddChild(Element(kFileEntryList, kOverlayListElement, 10, 30, P::kWidth - 20, P::kHeight - 70));
    root.AddChild(Element(kFileEntryPlay, kOverlayButtonElement, 10, P::kHeight - 30, 100, 20));
    root.AddChild(Element(kFileEntryClose, kOverlayButtonElement, P::kWidth - 110, P::kHeight - 30, 100, 20));
    layout->AddElement(root);
    return WriteLayout(layout, dataVersion);
}

// Two seconds of a soft A (220 Hz), mono 16-bit at 22,050 samples a second, looped.
std::vector<std::uint8_t> ToneWave()
{
    // Two seconds hold 440 whole waves of 220 Hz, so the end of the tone runs on into its start
    // without a jump when it loops. A length that cuts a wave short would click.
    constexpr std::uint32_t kRate = 22050, kSamples = kRate * 2;
    testsupport::Bytes samples;
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        const double sample = 0.2 * std::sin(2.0 * 3.14159265358979 * 220.0 * i / kRate);
        // The loudest sample is about 0.2 * 32767 = 6553, well within 16 bits. Going through the
        // signed type to the unsigned one keeps the bit pattern of negative samples for the split
        // into bytes: -2 becomes 0xFFFE.
        const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(sample * 32767.0)));
        // The low byte goes first, as wave files need it: 0xFFFE is stored as FE, FF.
        samples.push_back(static_cast<std::uint8_t>(value));
        samples.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return testsupport::BuildWave(1, kRate, 16, samples);
}

} // namespace

void AddTestWorldPregameOverlay(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // Layouts are kept in the language file.
    layout.localFiles.push_back(content::ContentFile(kPregameOverlayLayout, OverlayLayoutBytes(dataVersion), dataVersion));
    layout.localFiles.push_back(content::ContentFile(kFileEntryLayout, FileEntryLayoutBytes(dataVersion), dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kFileEntryPicture, FileEntryPanelPlace::kColour, 32, dataVersion));
    // The sound types are registered before a sound object is made and written.
    sound::RegisterSoundTypes();
    auto* description = new sound::SoundDescription();
    description->SetDID(kPregameMusic);
    description->flags = sound::SoundDescription::kFlagLooping;
    // The link between the two objects is this id alone, so it must be the one that the data gets
    // below.
    description->soundData = kPregameMusicData;
    content::PutFile(layout.generalFiles, content::ContentObjectFile(*description));
    description->Release();
    auto* data = new sound::SoundData();
    data->SetDID(kPregameMusicData);
    const std::vector<std::uint8_t> wave = ToneWave();
    // The slice just points into the local wave; Clone gives the sound data bytes of its own.
    data->SetBytes(BufferSlice(wave.data(), static_cast<std::uint32_t>(wave.size())).Clone());
    // The wave goes to the sound files, while its description is kept with the general ones.
    content::PutFile(layout.soundFiles, content::ContentObjectFile(*data));
    data->Release();
}

} // namespace testworld
