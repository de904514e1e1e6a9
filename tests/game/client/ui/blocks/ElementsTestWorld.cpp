/*
 * Sets up the world in which the element classes are built from layout descriptions, and offers
 * helpers to fill those descriptions. Creating an ElementsWorld first makes sure that the
 * properties the classes read are defined, then registers the game's element factories with the
 * world's manager. A test then gets a description from Desc, adds values with the setters and
 * hands it to the world to build. The setters change the description alone, so they have no effect
 * on an element already built from it.
 */
#include "ElementsTestWorld.h"

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace elementstest {

namespace {

// One property the tests need, with the type its values have. The constructor below turns each
// entry into a definition in the master table, so a class that starts reading another property
// needs a line here unless something else defines it.
struct Definition {
    PropertyID id;
    PropertyType type;
};

// The properties the element classes of ui/blocks read, with their types.
constexpr Definition kDefinitions[] = {
    {0x10000A7D, PropertyType::Bool},       {0x100029D1, PropertyType::Bool},
    {0x10006084, PropertyType::Enum},       {0x10006085, PropertyType::Enum},
    {0x10005040, PropertyType::Enum},       {0x10003DD9, PropertyType::StringInfo},
    {0x10005044, PropertyType::Bool},       {0x10002517, PropertyType::Struct},
    {0x10002518, PropertyType::Enum},       {0x10002519, PropertyType::Enum},
    {0x1000250D, PropertyType::Enum},       {0x10002490, PropertyType::Array},
    {0x10002734, PropertyType::Enum},       {0x1000248E, PropertyType::UInt32},
    {0x10002492, PropertyType::Bool},       {0x100063A8, PropertyType::Enum},
    {0x10004FC3, PropertyType::Enum},       {0x10003D59, PropertyType::Enum},
    {0x10003D5B, PropertyType::Enum},       {0x10004F5A, PropertyType::Enum},
    {0x10003D2C, PropertyType::StringInfo}, {0x10003D2B, PropertyType::StringInfo},
    {0x10003D2D, PropertyType::StringInfo}, {0x10004EA4, PropertyType::Bool},
    {0x1000224B, PropertyType::Enum},       {0x100011B1, PropertyType::Enum},
    {0x1000112D, PropertyType::Bool},       {0x2A4, PropertyType::Enum},
    {0x26, PropertyType::Bool},             {0x10003DB6, PropertyType::Enum},
    {0x10003DB4, PropertyType::Enum},       {0x10003DB5, PropertyType::Bool},
    {0x100006F0, PropertyType::UInt32},     {0x100019BC, PropertyType::StringInfo},
    {0x100019BB, PropertyType::Enum},       {0x10002471, PropertyType::Float},
    {0x10003888, PropertyType::Int},        {uiprop::kDraggable, PropertyType::Bool},
    {uiprop::kShowsTooltip, PropertyType::Bool},  {0x1000069B, PropertyType::Enum},
    {0x100012B1, PropertyType::Float},      {0x1000040D, PropertyType::Bool},
    {0x100013BA, PropertyType::StringInfo}, {0x100048DE, PropertyType::Bool},
    {0x100048DD, PropertyType::StringInfo}, {0x100048E0, PropertyType::Bool},
    {0x100048DF, PropertyType::Bool},       {0x10001608, PropertyType::Bool},
    {0x100056A0, PropertyType::Bool},       {0x1000031A, PropertyType::Enum},
    {0x100015FC, PropertyType::Bool},       {0x10004E96, PropertyType::Array},
    {0x10004E98, PropertyType::Int},        {0x10004E97, PropertyType::Enum},
    {0x10004A26, PropertyType::Int},        {0x10003BD0, PropertyType::Enum},
    {0x1000031C, PropertyType::Bool},       {0x1000175A, PropertyType::Bool},
    {0x10000F0E, PropertyType::Bool},       {0x100017D5, PropertyType::Bool},
    {0x10001B99, PropertyType::UInt32},     {0x10001B98, PropertyType::Enum},
    {0x423, PropertyType::Bool},            {0x10003CD5, PropertyType::Bool},
    {listprop::kRowFlow, PropertyType::Bool},     {listprop::kVisibleOnly, PropertyType::Bool},
    {0x10000D0C, PropertyType::Struct},     {0x10000FED, PropertyType::Struct},
    {0x10000B48, PropertyType::Enum},       {0x10000E08, PropertyType::Enum},
    {0x10000147, PropertyType::UInt32},     {0x10000319, PropertyType::UInt32},
    {0x100014A5, PropertyType::Float},     {0x100010D7, PropertyType::Struct},
    {0x100014A1, PropertyType::UInt32},    {0x10000F06, PropertyType::Enum},
    {0x2F3, PropertyType::Float},          {0x601, PropertyType::StringInfo},
    {0x100054BD, PropertyType::Int},       {0x10003F39, PropertyType::Array},
    {0x1000224C, PropertyType::StringInfo}, {0x100004FC, PropertyType::Struct},
    {0x10000318, PropertyType::Enum},       {0x100005EC, PropertyType::UInt32},
    {0x10004F6B, PropertyType::UInt32},     {0x100011AD, PropertyType::StringInfo},
};

} // namespace

ElementsWorld::ElementsWorld()
{
    // An id that is already defined keeps its definition, so a further world over the same table
    // adds nothing twice. If there is no table, this step is skipped and the factories are still
    // registered.
    if (MasterProperty* table = MasterProperty::Get())
        for (const Definition& d : kDefinitions)
            if (table->FindDefinition(d.id) == nullptr) table->AddDefinition(proptest::MakeDefinition(d.id, d.type));
    RegisterGameUIFactories(&kit.World().Manager());
}

// Places the element at 0, 0, so a test chooses just its id, class and size.
ElementDesc ElementsWorld::Desc(UIElementID id, std::uint32_t classId, std::int32_t width, std::int32_t height)
{
    return uitest::MakeDesc(id, classId, 0, 0, width, height);
}

// The typed setters below all end here. Call it directly for types they do not cover, such as the
// UInt32 property 0x1000248E or an array.
void SetValue(ElementDesc& desc, const PropertyValue& value)
{
    desc.properties.Set(value);
}

// The setter has to match the type in the table above: 0x10006084 is an Enum and belongs here,
// while 0x10000A7D is a Bool and goes through SetBool.
void SetEnum(ElementDesc& desc, PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetEnum(value);
    SetValue(desc, v);
}

void SetBool(ElementDesc& desc, PropertyID id, bool value)
{
    PropertyValue v(id);
    v.SetBool(value);
    SetValue(desc, v);
}

// For signed properties such as 0x10003888; those listed as UInt32 need their own PropertyValue
// and SetValue.
void SetInt(ElementDesc& desc, PropertyID id, std::int32_t value)
{
    PropertyValue v(id);
    v.SetInt(value);
    SetValue(desc, v);
}

// For text properties such as 0x10003D2C. The value can come from LiteralText when a test wants to
// give the words themselves.
void SetStringInfo(ElementDesc& desc, PropertyID id, const StringInfo& value)
{
    PropertyValue v(id);
    v.SetStringInfo(value);
    SetValue(desc, v);
}

// Makes a StringInfo that carries its text directly, so a test can compare a label with the words
// it put in without needing a string table entry.
StringInfo LiteralText(const char16_t* text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text), false);
    return out;
}

} // namespace elementstest
