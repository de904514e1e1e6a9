// What the gallery's text classes draw from: the template or own text their layout gives them, the
// texts of the test world's tables their displays name, and the members of the scripts' late
// answer (the answer's text, the switches that pick a class's own text, its counts), so that each
// text shows words in its cell once its answer came, or as its page opens for the light ones,
// which refresh from their layout.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/TestWorldTexts.h"
#include "integration/support/gallery/TestWorldGalleryQueryLists.h"

namespace testworld {

// The texts' own table key and the template and own text the cells take from it.
inline constexpr std::uint32_t kGalleryTextsKey = 0x7E0C0511;
inline constexpr std::uint32_t kGalleryTemplateToken = 0x7E0C0512, kGalleryOwnTextToken = 0x7E0C0513,
                               kGalleryOwnTimeToken = 0x7E0C0514;
// A table of two plain texts, one of which the random text shows.
inline constexpr std::uint32_t kGalleryRandomKey = 0x7E0C06F0;
// The button cells' face and the meter cell's bar: one opaque orange, far from the backdrop.
inline constexpr DID kGalleryFace = 0x417E0B01, kGalleryBar = 0x417E0B02;
inline constexpr std::uint32_t kGalleryFaceColour = 0xFFF08020;
// The player's kind (whose text the kind text shows) and a number of seconds (which the countdown
// counts down), which the server gives the player as the gallery starts.
inline constexpr PropertyID kGalleryPlayerKind = 0x1000069B, kGalleryPlayerSeconds = 0x7E0C031A;
inline constexpr std::uint32_t kGalleryPlayerKindValue = 1;
inline constexpr float kGalleryPlayerSecondsValue = 600.0f;
// The player's value and maximum the entity property meter's cell names, which the server gives
// only while its page shows (1 of 4): its bar fills a quarter once they came.
inline constexpr PropertyID kGalleryEntityMeterValue = 0x7E0C061D, kGalleryEntityMeterMaximum = 0x7E0C061E;
inline constexpr std::int32_t kGalleryEntityMeterValueGiven = 1, kGalleryEntityMeterMaximumGiven = 4;

// The query text classes whose text draws the scripts' late answer in their cell (into their
// template, their own text, or as it comes), and the light ones that draw their layout's text as
// their page opens.
const std::vector<std::uint32_t>& GalleryAnsweredTextClasses();
const std::vector<std::uint32_t>& GalleryLayoutTextClasses();

// The late answers the scripts give the kinds of the text classes that read what the common late
// answer does not carry: the title and the fitted name, coloured by the answer's state, take the
// answer's text and a state the test world's colour table gives a colour; the category text
// takes category bits its mapper names and a strength.
const std::vector<GalleryQueryAnswer>& GalleryQueryTextAnswers();

// The template, own texts, values and children a text class's cell holds.
void GiveGalleryTextContent(ElementDesc& element, std::uint32_t classId);
// The definitions of what the cells hold and the late answer's members, and the kinds the text
// classes ask for, which hold a structure (the answer's members) where a class reads members.
void AddGalleryTextDefinitions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The texts of the test world's tables the text classes show.
std::vector<TestWorldText> GalleryTableTexts();

} // namespace testworld
