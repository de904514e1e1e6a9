// Hands the characters the input manager delivers to an element being edited. The manager's
// character call carries a flag word first and the character second; code units of the basic
// plane pass, anything larger is no UTF-16 code unit and is dropped.
#pragma once

#include <cstdint>

#include "engine/client/cinputmap/ActionEvent.h"

class UITextCharacterSink;

class UITextCharacterBridge final : public InputListener {
public:
    explicit UITextCharacterBridge(UITextCharacterSink& sink) : m_sink(sink) {}
    void OnCharacter(std::uint32_t flag, std::uint32_t character) override;

private:
    UITextCharacterSink& m_sink;
};
