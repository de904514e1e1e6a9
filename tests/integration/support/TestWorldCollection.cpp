#include "integration/support/TestWorldCollection.h"

#include <gtest/gtest.h>

#include "core/math/Color.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldPanel.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kCollectionWindowPicture = 0x41000304;
// The views' own scene: a camera behind and above the place the previewed entity stands at, in the
// role of a view of the player (the role the panel gives its normal view).
constexpr DID kCollectionScene = 0x21000302;
constexpr UIElementID kCollectionTitle = 0x1000280C, kCollectionClose = 0x1000280D;
constexpr PropertyID kCollectionCaption = 0x10003B56;
constexpr std::uint32_t kCollectionPanelClass = 0x10000236, kCollectionPreviewClass = 0x10000038;
constexpr std::uint32_t kCollectionPlainType = 14, kCollectionTextType = 16, kCollectionButtonType = 9,
                        kCollectionListType = 10;
// The views preview only what the panel gives them: the player property they would follow by
// default is one the player never holds.
constexpr PropertyID kCollectionViewScene = 977, kCollectionViewNamedProperty = 0x10000D15,
                     kCollectionViewAmbient = 116, kCollectionViewMode = 515;
constexpr std::uint32_t kCollectionViewUnheldProperty = 0x10000F96, kCollectionViewCanvas = 3;

ElementDesc CollectionView(UIElementID id, int x, int y)
{
    using F = CollectionWindowFrame;
    ElementDesc view = Element(id, kCollectionPreviewClass, x, y, F::kViewWidth, F::kViewHeight);
    view.properties.SetUInt(kCollectionViewScene, kCollectionScene);
    view.properties.SetEnum(kCollectionViewMode, kCollectionViewCanvas);
    view.properties.SetEnum(kCollectionViewNamedProperty, kCollectionViewUnheldProperty);
    PropertyValue ambient(kCollectionViewAmbient);
    ambient.SetVector4(Color(1.0f, 1.0f, 1.0f, 1.0f));
    view.properties.Set(ambient);
    return view;
}

} // namespace

void AddTestWorldCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = CollectionWindowFrame;
    for (const auto& [id, type] : {std::pair{kCollectionCaption, PropertyType::StringInfo},
                                   std::pair{kCollectionViewNamedProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kCollectionWindowLayout);
    ElementDesc window = Element(F::kWindow, kCollectionPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* image = new SetImageAction();
    image->image = kCollectionWindowPicture;
    window.actions.push_back(image);
    StringInfo caption;
    caption.SetLiteral(RefWString(u"Collection"), false);
    window.properties.SetStringInfo(kCollectionCaption, caption);
    // Made hidden: the panel fills its list and previews the player only when the window opens.
    window.properties.SetBool(uiprop::kHidden, true);
    window.AddChild(Element(kCollectionTitle, kCollectionTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    ElementDesc close = Element(kCollectionClose, kCollectionButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The panel fills the window below the title: its grid and search box on the left, its two
    // model views on the right, one over the other.
    ElementDesc panel = Element(F::kPanel, kCollectionPanelClass, 0, 0, F::kWidth, F::kHeight);
    panel.AddChild(Element(F::kSearch, kCollectionTextType, 10, F::kViewY, 140, 16));
    panel.AddChild(Element(F::kGrid, kCollectionListType, 10, F::kViewY + 20, 140, F::kViewHeight - 20));
    panel.AddChild(CollectionView(F::kNormalView, F::kViewX, F::kViewY));
    panel.AddChild(CollectionView(F::kAlternateView, F::kViewX, F::kViewY));
    window.AddChild(panel);
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kCollectionWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCollectionWindowPicture, F::kColour, 32, dataVersion));

    auto* scene = new UISceneDesc();
    scene->SetDID(kCollectionScene);
    EntityDesc camera(UISceneObject::kKindCamera, InvalidDID);
    camera.label = RefString("PlayerCamera");
    camera.frame.origin = Vec3(0.0f, -ModelPreviewPlace::kCameraDistance, ModelPreviewPlace::kCameraHeight);
    scene->entries = {camera};
    datfiletest::BuildFile sceneFile;
    sceneFile.id = kCollectionScene;
    sceneFile.version = dataVersion;
    sceneFile.bytes = dbtest::WriteObject(*scene, dataVersion);
    scene->Release();
    EXPECT_FALSE(sceneFile.bytes.empty());
    layout.localFiles.push_back(std::move(sceneFile));
}

} // namespace testworld
