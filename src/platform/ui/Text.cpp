#include "platform/ui/Text.h"

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace vr::ui {

void Text::SetText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        cacheValid_ = false;
        RectTransform::InvalidateLayoutOf(*this);
    }
}

void Text::SetFontSize(float size) {
    if (size != fontSize_) {
        fontSize_ = size;
        cacheValid_ = false;
        RectTransform::InvalidateLayoutOf(*this);
    }
}

void Text::SetBold(bool bold) {
    if (bold != bold_) {
        bold_ = bold;
        cacheValid_ = false;
        RectTransform::InvalidateLayoutOf(*this);
    }
}

SizeF Text::Measured(float maxWidth) const {
    UiSystem* ui = System();
    const std::uint64_t measurer = ui ? ui->MeasurerGeneration() : 0;
    if (!cacheValid_ || cacheWidth_ != maxWidth || cacheMeasurer_ != measurer) {
        cacheSize_ = ui ? ui->Measurer().Measure(text_, fontSize_, bold_, richText, maxWidth) : SizeF{};
        cacheWidth_ = maxWidth;
        cacheMeasurer_ = measurer;
        cacheValid_ = true;
    }
    return cacheSize_;
}

float Text::FittedFontSize() const {
    UiSystem* ui = System();
    const auto* rt = GetNode().GetComponent<RectTransform>();
    if (minFontSize <= 0.0f || minFontSize >= fontSize_ || !ui || !rt || text_.empty()) {
        return fontSize_;
    }
    const RectF area = rt->rect();
    const auto fits = [&](float size) {
        const SizeF needed = ui->Measurer().Measure(text_, size, bold_, richText, wrap ? area.w : 0.0f);
        return needed.w <= area.w && needed.h <= area.h;
    };
    // The largest of fontSize, fontSize - 1, ... above minFontSize that fits, else minFontSize. A
    // smaller size never needs more room, so the steps are searched by halves: every draw of a
    // shrunk label measures a few sizes, not every step down to its own.
    if (fits(fontSize_)) {
        return fontSize_;
    }
    int steps = 0;  // sizes fontSize - 1 ... fontSize - steps are above minFontSize
    while (fontSize_ - static_cast<float>(steps + 1) > minFontSize) {
        ++steps;
    }
    int lo = 1;
    int hi = steps + 1;  // steps + 1 stands for minFontSize
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(fontSize_ - static_cast<float>(mid))) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo <= steps ? fontSize_ - static_cast<float>(lo) : minFontSize;
}

void Text::Draw(DrawWriter& out, const DrawContext& ctx) const {
    if (text_.empty()) {
        return;
    }
    DrawCommand& c = out.Next(DrawKind::Text);
    c.rect = ctx.screenRect;
    c.color = color;
    if (const engine::Node* parent = GetNode().Parent()) {
        // The label of a control that cannot be pressed reads as such.
        if (const auto* control = parent->GetComponent<Selectable>(); control && !control->IsInteractable()) {
            if (const UiSystem* system = ctx.ui) {
                const Color dim = system->GetTheme().disabledText;
                c.color = {dim.r, dim.g, dim.b, color.a};
            }
        }
    }
    c.color.a *= ctx.alpha;
    c.text = text_;
    c.fontSize = FittedFontSize() * ctx.scale.y;
    c.bold = bold_;
    c.richText = richText;
    c.wrap = wrap;
    c.align = alignment;
}

bool Text::PreferredSize(Axis axis, float& size) const {
    if (axis == Axis::Horizontal) {
        size = Measured(0.0f).w;
    } else {
        const auto* rt = GetNode().GetComponent<RectTransform>();
        const float width = wrap && rt ? rt->rect().w : 0.0f;
        size = Measured(width > 0.0f ? width : 0.0f).h;
    }
    return true;
}

}  // namespace vr::ui
