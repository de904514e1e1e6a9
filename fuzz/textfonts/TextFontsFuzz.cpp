// The fonts a text element loads by id from the process database cache, served from an
// in-memory store: the input is the stored font, named by the element's body and title font
// properties as a layout sets them; the element then lays its text out in it.
#include <cstdint>
#include <span>

#include "engine/client/render/font/Font.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MemoryDatabase.h"
#include "tests/engine/client/ui/uielement/UITestWorld.h"

namespace {

constexpr DID kTextFont = 0x42000001;

uitest::UIWorld& TextWorld()
{
    static uitest::UIWorld* world = [] {
        auto* made = new uitest::UIWorld(); // kept for the whole run
        RegisterTextElementClasses(made->Manager());
        if (MasterProperty* table = MasterProperty::Get())
            for (const PropertyID id : {PropertyID{textprop::kFont0}, PropertyID{textprop::kFont1}})
                if (table->FindDefinition(id) == nullptr)
                    table->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
        return made;
    }();
    return *world;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(textfonts)(const uint8_t* data, size_t size)
{
    uitest::UIWorld& world = TextWorld();
    fuzzsupport::FuzzInput input(data, size);
    const std::span<const std::uint8_t> stored = input.Rest();
    fuzzsupport::MemoryDatabase database;
    RegisterFontTypes();
    database.Put(kTextFont, dbtest::Bytes(stored.begin(), stored.end()));

    UIElement* element = world.Build(uitest::MakeDesc(0x100, UIElement_Text::kClassNumber, 0, 0, 120, 40));
    if (auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber))
                                        : nullptr) {
        for (const PropertyID id : {PropertyID{textprop::kFont0}, PropertyID{textprop::kFont1}}) {
            PropertyValue font(id);
            font.SetUInt(kTextFont);
            text->SetProperty(font);
        }
        text->SetLiteralText(RefWString(u"Ab?"));
        world.Manager().Update();
    }
    delete element;
    // The font mapper keeps every font it loaded for the process; the next input's font is
    // read afresh.
    FontMapper::Shutdown();
    return 0;
}
