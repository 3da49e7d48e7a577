#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

#include <string>

namespace vr::ui {

class Text;

// A one-line text entry. A tap selects it; keyboard text then goes to it
// through the UI system (SubmitText / SubmitKey). Each edit calls
// onValueChanged; Enter, or selecting something else, ends the edit and
// calls onEndEdit. The label shows the text, or the placeholder when empty.
class InputField : public Selectable,
                   public ISelectHandler,
                   public ITextInputHandler,
                   public IPointerClickHandler {
public:
    engine::Handle<Text> textComponent;
    engine::Handle<engine::Node> placeholder;
    int characterLimit = 0;  // 0 for none; counts code points
    ResponseList<const std::string&> onValueChanged;
    ResponseList<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const { return focused_; }

    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(Key key) override;
    void OnPointerClick(PointerData&) override {}

protected:
    void OnEnable() override;

private:
    void Set(std::string text, bool notify);
    void Show();

    std::string text_;
    bool focused_ = false;
};

}  // namespace vr::ui
