/*
 * Holds a line of edited text and mirrors it to a text component and a placeholder. Typed text and
 * Backspace build a new string and go through SetText, so they share its limit and change event.
 * Focus starts with OnSelect and ends on Enter, Escape or deselection, each of which reports the
 * end of the edit.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Node.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr::ui {

namespace {

std::size_t CodePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

void InputField::SetText(std::string text) {
    Set(std::move(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
    Set(std::move(text), false);
}

void InputField::Set(std::string text, bool notify) {
    // A limit of zero or less means no limit.
    if (characterLimit > 0) {
        while (CodePoints(text) > static_cast<std::size_t>(characterLimit)) {
            do {
                text.pop_back();
            } while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80);
            if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0xC0) {
                text.pop_back();  // a lead byte left without its continuation
            }
        }
    }
    // Setting the same text again raises no event.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    Show();
    if (notify) {
        onValueChanged.Invoke(text_);
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::Show() {
    if (Text* t = textComponent.Get()) {
        t->SetText(text_);
    }
    // The placeholder shows only while the text is empty.
    if (engine::Node* p = placeholder.Get()) {
        p->SetActive(text_.empty());
    }
}

void InputField::OnSelect() {
    focused_ = IsInteractable();
}

void InputField::OnDeselect() {
    // Enter and Escape have already cleared focused_, so onEndEdit does not fire again for the
    // same edit.
    if (focused_) {
        focused_ = false;
        onEndEdit.Invoke(text_);
    }
}

void InputField::OnTextInput(const std::string& utf8) {
    if (focused_ && IsInteractable()) {
        SetText(text_ + utf8);
    }
}

void InputField::OnKey(Key key) {
    if (!focused_) {
        return;
    }
    switch (key) {
        case Key::Backspace: {
            std::string t = text_;
            // Removes a whole UTF-8 character: the continuation bytes first, then the byte that
            // leads them. For "aé" that takes two bytes and leaves "a"; empty text stays empty.
            while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) {
                t.pop_back();
            }
            if (!t.empty()) {
                t.pop_back();
            }
            SetText(std::move(t));
            break;
        }
        case Key::Enter:
        case Key::Escape:
            focused_ = false;
            onEndEdit.Invoke(text_);
            break;
    }
}

}  // namespace vr::ui
