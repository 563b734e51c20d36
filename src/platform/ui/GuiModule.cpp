/*
 * Runs each immediate-mode pass from beginGuiPass to endGuiPass, between which current() lets Gui
 * reach this module. The engine's input events are counted first, then handed one to each input
 * pass, where handleButton maps the pointer back through the matrix. Repaint passes collect
 * batches that endGuiPass gives to the back end. Only the pressed button, the skin and the last
 * batches carry over between passes.
 */
#include "platform/ui/GuiModule.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Image.h"

namespace platform {

namespace {
GuiModule* g_current = nullptr;

// A negative width or height spans back from x or y (a bar that grows upward from its base).
Rect normalized(Rect r) {
    // For example, y = 100 with height -30 becomes y = 70 with height 30.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
} // namespace

GuiModule::GuiModule(RenderModule& render)
    : render_(render), batcher_(render.atlas(), render.placeholderTexture()) {}

GuiModule::~GuiModule() {
    if (g_current == this) g_current = nullptr;
}

GuiModule* GuiModule::current() {
    return g_current;
}

int GuiModule::pendingGuiEvents(Engine& engine) {
    // Remembered for beginGuiPass, which finds no event unless this has run and found an input
    // module.
    input_ = engine.module<Input>();
    return input_ ? static_cast<int>(input_->uiEvents().size()) : 0;
}

void GuiModule::beginGuiPass(Engine& engine, GuiPass p, int eventIndex) {
    g_current = this;
    pass = p;
    event = nullptr;
    if (p == GuiPass::Input && input_ && eventIndex >= 0 &&
        eventIndex < static_cast<int>(input_->uiEvents().size()))
        event = &input_->uiEvents()[eventIndex];
    matrix = glm::mat3(1);
    background = tint = {1, 1, 1, 1};
    // Numbering restarts each pass, so a button keeps its number only if the same buttons are
    // called in the same order.
    nextId_ = 0;
    areas_.clear();
    layoutY_ = 0;
    // Cleared only for a repaint, so lastBatches() still holds the previous picture during layout
    // and input passes.
    if (p == GuiPass::Repaint) batcher_.clear();
    // When the back end draws no overlay, the draw calls return early and no batches are built.
    drawing_ = p == GuiPass::Repaint && render_.backend().drawsOverlay();
    ++passes_;
}

void GuiModule::endGuiPass(Engine& engine, GuiPass p) {
    if (p == GuiPass::Repaint && !batcher_.batches().empty())
        render_.backend().drawOverlay(batcher_.batches());
    event = nullptr;
    drawing_ = false;
    g_current = nullptr; // calls outside a pass are ignored
}

bool GuiModule::handleButton(const Rect& given) {
    // Taken before any early return, so that passes of every kind number the buttons alike.
    const int id = nextId_++;
    const Rect r = normalized(given);
    if (pass != GuiPass::Input || !event) return false;
    // A matrix that flattens everything has no inverse, and nothing drawn through it can be hit.
    if (std::abs(glm::determinant(matrix)) < 1e-12f) return false;
    const Vec2 p = Vec2(glm::inverse(matrix) * Vec3(event->position, 1));
    const bool inside = r.contains(p);
    // Where buttons overlap, the one called last overwrites the earlier number and owns the press.
    if (event->kind == UiInputEvent::Kind::PointerDown && inside) hot_ = id;
    if (event->kind == UiInputEvent::Kind::PointerUp) {
        const bool clicked = hot_ == id && inside;
        // Forgotten even when the release falls outside, so sliding off a button cancels the
        // click.
        if (hot_ == id) hot_ = -1;
        return clicked;
    }
    return false;
}

void GuiModule::drawRect(const Rect& given, const Sprite* sprite, const Texture* texture, Color c,
                         bool sliced) {
    if (!drawing_) return;
    const Rect r = normalized(given);
    // A frame whose y runs up from the rectangle's bottom edge, as the batcher expects.
    const glm::mat3 m =
        matrix * glm::mat3(Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(r.x, r.y + r.height, 1));
    // Local y = 0 is the bottom edge: with y = 20 and height 30, local 0 maps to 50 and local 30
    // to 20.
    const Rect local{0, 0, r.width, r.height};
    Color k{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    if (texture) {
        Sprite s;
        // Texture is shared by the caller; wrap without owning it.
        s.texture =
            std::shared_ptr<Texture>(std::shared_ptr<Texture>(), const_cast<Texture*>(texture));
        batcher_.rect(m, local, &s, false, k);
        return;
    }
    if (sprite && sliced) {
        // The batcher takes sliced sprites through an Image, so a temporary one carries the sprite
        // without owning it. Its colour already includes the tint, hence the white last argument.
        Image img;
        img.sprite = Asset<Sprite>(
            "", std::shared_ptr<Sprite>(std::shared_ptr<Sprite>(), const_cast<Sprite*>(sprite)));
        img.type = ImageType::Sliced;
        img.color = k;
        batcher_.image(m, local, img, {1, 1, 1, 1});
        return;
    }
    batcher_.rect(m, local, sprite, false, k);
}

void GuiModule::drawText(const Rect& r, const std::string& text, const GuiStyle& style) {
    if (!drawing_ || text.empty()) return;
    Font* f = render_.font(skin.font);
    if (!f) return;
    const glm::mat3 m =
        matrix * glm::mat3(Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(r.x, r.y + r.height, 1));
    const Color c{style.textColor.r * tint.r, style.textColor.g * tint.g,
                  style.textColor.b * tint.b, style.textColor.a * tint.a};
    // The length of the first matrix column is the horizontal scale to screen pixels, 2 for a
    // matrix that doubles sizes.
    batcher_.text(m, {0, 0, r.width, r.height}, *f, text, static_cast<float>(style.fontSize),
                  style.alignment, style.wordWrap, c, glm::length(Vec2(m[0])));
}

void GuiModule::beginArea(const Rect& r) {
    // Kept as given: an inner area is not offset by the one around it.
    areas_.push_back(r);
    layoutY_ = 0;
}

void GuiModule::endArea() {
    if (!areas_.empty()) areas_.pop_back();
    layoutY_ = 0;
}

Rect GuiModule::nextLayoutRect(float height) {
    const Rect area = areas_.empty() ? Rect{0, 0, 220, 1e6f} : areas_.back();
    const float pad = 4;
    // With no area and height 32, the first rectangle is at (4, 4), 212 wide, and the next at y =
    // 40.
    Rect r{area.x + pad, area.y + pad + layoutY_, std::max(0.0f, area.width - 2 * pad), height};
    layoutY_ += height + pad;
    return r;
}

} // namespace platform
