// Null-safe helpers through which game panels reach into the element trees built from layouts:
// lookup by element id, the disabled, toggle and hidden properties, visibility and layout
// states, tooltips, texts, the object an element shows, sizes and scale, and the one-line
// operations on a child found by id.
//
// Every function takes a null element (and, where it takes one, element id 0) and then does
// nothing and answers false, 0 or null, so a layout that lacks a child never breaks a panel.
// They hold no state. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement_Text;
struct UIMessage;

// ---- Lookup ---------------------------------------------------------------------------------
UIElement* FindChildElement(UIElement* parent, UIElementID id);
// The descendant named by the element's enumerated property (its own value, else the default).
UIElement* FindChildElementByIdProperty(UIElement* element, PropertyID idProperty);
// Up to the ancestor named by the first property (the element itself when none is named or
// found), then down to the descendant named by the second; the start when both name one id.
UIElement* ResolveElementReference(UIElement* element, PropertyID ancestorIdProperty,
                                   PropertyID descendantIdProperty);
UIElement* ResolveLinkedElement(UIElement* element);
// A pointer record whose screen position lies inside child becomes the child's: its target is the
// child and its local x and y are the child's. False (the record untouched) for a position outside
// or a null child.
bool RedirectPointerToChild(UIElement* child, UIMessage& record);

// ---- Disabled, toggle and hidden (each answers what the property setter answered) ------------
bool SetElementDisabled(UIElement* element, bool disabled);
// The limit a panel keeps on an element (its integer 0x10004A26); 0 without one or an element.
std::int32_t GetLimitProperty(const UIElement* element);
bool IsElementDisabled(UIElement* element);
bool SetElementToggleState(UIElement* element, bool on);
bool GetElementToggleState(UIElement* element);
bool SetElementHidden(UIElement* element, bool hidden);
bool SetChildElementHidden(UIElement* parent, UIElementID id, bool hidden);

// ---- Visibility and layout state ---------------------------------------------------------------
bool SetElementVisible(UIElement* element, bool visible);
bool SetChildElementVisible(UIElement* parent, UIElementID id, bool visible);
// The child with element id 2, which every list row has.
bool SetChildElement2Visible(UIElement* element, bool visible);
bool IsElementSelected(UIElement* element);
void SetElementSelected(UIElement* element);
void SetElementInactive(UIElement* element);
// The layout state that shows a signed difference: 0x1000005D for 0, one state per step up
// to ±9 and one for ±10 and beyond.
std::uint32_t LayoutStateForDifference(std::int32_t value);

// ---- Tooltips --------------------------------------------------------------------------------
bool SetElementTooltipText(UIElement* element, const StringInfo& text);
// As above, and copies the disabled state into property 114 so a disabled element still shows it.
bool SetElementTooltip(UIElement* element, const StringInfo& text);
bool SetElementLiteralTooltip(UIElement* element, const RefWString& text);
bool SetChildElementTooltip(UIElement* parent, UIElementID id, const StringInfo& text);
bool ClearElementTooltip(UIElement* element);

// ---- The object an element shows ---------------------------------------------------------------
// A valid object switches the element to the object tooltip (its class builds it on hover).
void BindElementToInstance(UIElement* element, std::uint64_t id);
void BindElementToItem(UIElement* element, std::uint64_t id, const DataID& did);
void BindElementToDataId(UIElement* element, const DataID& did);

// ---- Texts -------------------------------------------------------------------------------------
bool SetElementText(UIElement* element, const StringInfo& text);
// A text element shows the text as its content (its own SetText would make the text its tooltip);
// any other element keeps it as its own text.
void ShowElementText(UIElement* element, const StringInfo& text);
bool SetElementNumberText(UIElement* element, std::uint32_t number);
// Nothing for total 0; done above total gives a fraction above 1.
void SetElementProgress(UIElement* meter, std::uint32_t done, std::uint32_t total, UIElement* textElement);
void SetElementItemLabel(UIElement* element, const StringInfo& text, bool flag);
void SetElementItemLabelLiteral(UIElement* element, const RefWString& text, bool flag);
void SetElementItemFlag(UIElement* element, bool flag);
bool GetElementItemLabel(UIElement* element, StringInfo& out);
void SetElementSearchText(UIElement* element, const StringInfo& text);

// ---- Sizes and scale ----------------------------------------------------------------------------
void FitTextElementToContent(UIElement_Text* textElement);
void FitTextElementToString(UIElement_Text* textElement, const StringInfo& text);
// Tries the text styles (fonts) of the element's list 37 in order, largest first, and keeps the
// first whose layout is not cut off; the last one tried when none fits. Null ids are skipped.
void FitTextWithStyleList(UIElement_Text* textElement);
// The sum of the heights of the text's laid-out lines.
std::int32_t GetLaidOutTextHeight(UIElement_Text& textElement);
// The same styles tried only while the text is taller than the element, until it is not.
void FitTextHeightWithStyleList(UIElement_Text* textElement);
// False (out = 1.0 for an existing element) when no scale is held.
bool GetElementScale(UIElement* element, float& out);
// Sizes the element to its design size (its size when it has none) times the factor, the factor
// first lowered so that the result fits the screen; the scale used is kept as the element's
// scale and answered (1.0 for a missing element or a factor that is not above 0).
float ApplyElementScale(UIElement* element, float factor);
void SetElementDesignSize(UIElement* element, std::int32_t width, std::int32_t height);
bool GetElementDesignSize(UIElement* element, std::int32_t& width, std::int32_t& height);
std::int32_t GetElementPaddingX(UIElement* element);

// ---- Script ----------------------------------------------------------------------------------------
// Hands the element's property 0x10004FC3 to game script 0x01260001; false without the value.
bool CallElementScript(UIElement* element);

// ---- Children found by id (false when the parent, the id or the child is missing, or the
// child is not of the class named) -----------------------------------------------------------
bool SetChildElementDisabled(UIElement* parent, UIElementID id, bool disabled);
bool IsChildElementDisabled(UIElement* parent, UIElementID id);
bool SetChildToggleState(UIElement* parent, UIElementID id, bool on);
bool GetChildToggleState(UIElement* parent, UIElementID id);
bool SetChildNumberText(UIElement* parent, UIElementID id, std::uint32_t number);
bool SetChildLiteralText(UIElement* parent, UIElementID id, const RefWString& text);
bool SetChildText(UIElement* parent, UIElementID id, const StringInfo& text);
bool SelectFirstChildMenuItem(UIElement* parent, UIElementID id, bool quiet);
bool SetChildDisabledReason(UIElement* parent, UIElementID id, const StringInfo& reason);

// ---- Disabled reasons, captions and search texts --------------------------------------------------
// A reason that renders non-empty disables the element and shows as its tooltip; an empty one
// enables it and removes the tooltip. The disabled setter's answer.
bool SetElementDisabledReason(UIElement* element, const StringInfo& reason);
StringInfo* GetElementCaptionText(StringInfo* out, UIElement* element);
StringInfo* GetElementSearchText(StringInfo* out, UIElement* element);
// "%05d", so text order is number order for 0 to 99999.
void SetElementSearchNumber(UIElement* element, std::int32_t number);
// Children by the text of their text parts (code units), then the element is invalidated.
void SortChildrenByText(UIElement* element);
