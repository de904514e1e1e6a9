// The gallery's query lists: the list classes of the query family, whose display walks an array
// (or the members) of the scripts' late answer and makes one row per entry from the list's item
// templates. The test world's scripts answer each of their kinds late with a value of the shape
// the class reads, carrying test-world data (the walker's name, the area's name, the listed
// record), and each cell holds the templates and row layouts its class makes its rows from, so
// that the list stays blank while it waits and draws its rows once "/lateanswer" came.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// One value of a list answer, bound to `id`: a text ('t': `value` 0 the walker's name, 1 the
// area's name), an enumeration ('e'), a data id ('u'), a whole number ('i'), a number ('f'), a
// bool ('b'), a 32-bit bit set ('x'), the walker's instance id ('w'), a structure of its members
// ('s') or an array of them ('a').
struct GalleryAnswerValue {
    std::uint32_t id = 0;
    char kind = 's';
    double value = 0;
    std::vector<GalleryAnswerValue> members;
};

// The late answer the scripts give a query of `kind`.
struct GalleryQueryAnswer {
    std::uint32_t kind = 0;
    GalleryAnswerValue value;
};
const std::vector<GalleryQueryAnswer>& GalleryQueryListAnswers();
// The answer the scripts give at once to a question of its kind about anything but the gallery's
// object: the headed list's (0x1000001C) kind, whose display takes only an answer under its
// parent class's kind, which only an answer given at once brings it. The bound rows of the
// composite list 0x1000022E each hold such a list, which that list's answer binds to the entry's
// object, so that it asks.
const GalleryQueryAnswer& GalleryQueryListAnswerAtOnce();

// The texts the answers' text values name, by their `value`.
inline constexpr int kGalleryAnswerWalkerName = 0, kGalleryAnswerAreaName = 1;

// The query list classes whose cells draw the rows of their late answer, and what they draw.
struct GalleryQueryListFed {
    std::uint32_t classId;
    // The rows the class makes of its answer, which its log line counts, and the answer's text its
    // first row that shows one shows (GalleryAnswerValue's, -1 none, -2 its own).
    int rows;
    int firstText;
    const char* draws;
};
const std::vector<GalleryQueryListFed>& GalleryQueryListFedDrawings();
const GalleryQueryListFed* FindGalleryQueryListFed(std::uint32_t classId);
// The line the class logs once its display made its rows (a place for the element's id).
std::string GalleryQueryListRowsLine(const GalleryQueryListFed& fed, std::uint32_t element);
// The end of that line: the text of its first row that shows one; empty where that text is the
// class's own.
std::string GalleryQueryListFirstText(const GalleryQueryListFed& fed);
// The query list that draws its rows inside another fed list's rows, which bind it: the class, the
// list whose rows hold it, its element there and what it makes (a GalleryQueryListFed of its
// own), and how many of those rows hold one.
struct GalleryQueryListNested {
    GalleryQueryListFed fed;
    std::uint32_t parentClassId;
    std::uint32_t element;
    int holders;
};
const GalleryQueryListNested* FindGalleryQueryListNested(std::uint32_t parentClassId);
// Why a query list class's cell draws no rows of its late answer; null for the fed ones.
const char* GalleryQueryListBlankReason(std::uint32_t classId);

// The rows of the gallery's grid a query list class's cell stands over: more than one where its
// rows take the size of their text.
int GalleryQueryListCellGridRows(std::uint32_t classId);
// The templates, the row layout's bag and the kind a query list class's cell holds.
void GiveGalleryQueryListParts(ElementDesc& element, std::uint32_t classId);
// The definitions of the answers' kinds and members and of the cells' parts, before the gallery
// defines the other query kinds as whole numbers.
void AddGalleryQueryListDefinitions(clcachetest::ClientSetLayout& layout);
// The row layout the templates name, and the names of the bits the named-bit list shows (the
// enumeration mapper of key 53).
void AddGalleryQueryListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The row the named-bit list makes for each named bit (0x10000711), which the game UI's common
// layout (key 0x10000063) holds: a text a third of a cell high on the part fill.
ElementDesc GalleryNamedBitRow();

} // namespace testworld
