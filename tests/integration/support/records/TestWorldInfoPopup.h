// The player's information popup: the window the game screen's registered elements' layout (key
// 0x10000051) holds as element 0x1000143F, made only when the popup first opens. A frame of its
// colour holding the record info sheet (0x10001442, class 0x100000F8), whose field map shows the
// record's title (0x354) in its title text, and the popup's close button ("X", lower right).
// "/infopopup" has the scripts give the popup a copy of the test data's record
// (kInfoPopupRecord), whose title is kTitle.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct InfoPopupPlace {
    static constexpr std::uint32_t kWindow = 0x1000143F, kSheet = 0x10001442, kTitleText = 0x7E001443,
                                   kCloseButton = 0x100012BA;
    static constexpr int kX = 440, kY = 470, kWidth = 240, kHeight = 60;
    static constexpr int kTitleX = 8, kTitleY = 8, kTitleWidth = 224, kTitleHeight = 18;
    static constexpr std::uint32_t kColour = 0xF0603090; // a violet, mostly opaque
    static constexpr const char16_t* kTitle = u"Lantern Notes";
};

// The popup's window, hidden until the popup opens it.
ElementDesc InfoPopupWindow();
// The master definitions the window's sheet and the record use, the window's picture and the record.
void AddInfoPopupData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
