/*
 * Forwards immediate-mode calls to the GuiModule whose pass is running, and gives a neutral result
 * when there is none. Buttons test the event through handleButton and then draw; the module drops
 * drawing outside a repaint pass, so callers make the same calls in each pass. Colours and matrix
 * last until the next pass begins, while skin changes persist.
 */
#include "platform/ui/Gui.h"

#include "platform/core/Engine.h"
#include "platform/core/Resources.h"
#include "platform/ui/GuiModule.h"

#include <cmath>

namespace platform {

namespace {

// Calls outside a pass (no module) are ignored rather than crashing.
GuiModule* gm() {
    return GuiModule::current();
}

// Gives skin() something to refer to outside a pass; edits made to it do not reach the module's
// skin.
GuiSkin& fallbackSkin() {
    static GuiSkin s;
    return s;
}

} // namespace

void Gui::label(const Rect& r, const std::string& text) {
    if (auto* m = gm()) m->drawText(r, text, m->skin.label);
}

void Gui::label(const Rect& r, const std::string& text, const GuiStyle& style) {
    if (auto* m = gm()) m->drawText(r, text, style);
}

void Gui::box(const Rect& r, const std::string& text) {
    auto* m = gm();
    if (!m) return;
    const Color b = m->background;
    m->drawRect(r, m->roundedSprite.get(), nullptr,
                {0.1f * b.r, 0.12f * b.g, 0.16f * b.b, 0.72f * b.a}, true);
    GuiStyle s = m->skin.box;
    // Keeps the text 4 pixels off each edge: a 230 x 30 box leaves 222 x 22.
    m->drawText({r.x + 4, r.y + 4, r.width - 8, r.height - 8}, text, s);
}

bool Gui::button(const Rect& r, const std::string& text) {
    auto* m = gm();
    if (!m) return false;
    // Called in every pass, not just input ones, because it also takes the button's number, by
    // which a press is matched to its release.
    const bool clicked = m->handleButton(r);
    const Color b = m->background;
    m->drawRect(r, m->roundedSprite.get(), nullptr,
                {0.22f * b.r, 0.42f * b.g, 0.78f * b.b, 0.9f * b.a}, true);
    m->drawText(r, text, m->skin.button);
    return clicked;
}

bool Gui::button(const Rect& r, const Texture* picture) {
    auto* m = gm();
    if (!m) return false;
    const bool clicked = m->handleButton(r);
    // A picture button has no colour of its own, so the background colour tints it directly.
    m->drawRect(r, nullptr, picture, m->background, false);
    return clicked;
}

void Gui::drawTexture(const Rect& r, const Texture* texture) {
    auto* m = gm();
    if (!m) return;
    if (!texture) {
        // Created on first need and kept, since drawRect takes a bare pointer; a null texture
        // would otherwise be drawn as a rectangle without a picture.
        static const std::shared_ptr<Texture> missing = Texture::placeholder();
        texture = missing.get();
    }
    m->drawRect(r, nullptr, texture, {1, 1, 1, 1}, false);
}

void Gui::drawSprite(const Rect& r, const Sprite* sprite, Color tint) {
    if (auto* m = gm()) m->drawRect(r, sprite, nullptr, tint, false);
}

bool Gui::layoutButton(const std::string& text) {
    auto* m = gm();
    if (!m) return false;
    // nextLayoutRect moves the layout cursor, so call it once per button.
    return button(m->nextLayoutRect(32), text);
}

void Gui::beginArea(const Rect& r) {
    if (auto* m = gm()) m->beginArea(r);
}

void Gui::endArea() {
    if (auto* m = gm()) m->endArea();
}

GuiSkin& Gui::skin() {
    auto* m = gm();
    return m ? m->skin : fallbackSkin();
}

Color Gui::backgroundColor() {
    auto* m = gm();
    return m ? m->background : Color{};
}

void Gui::setBackgroundColor(Color c) {
    if (auto* m = gm()) m->background = c;
}

Color Gui::color() {
    auto* m = gm();
    return m ? m->tint : Color{};
}

void Gui::setColor(Color c) {
    if (auto* m = gm()) m->tint = c;
}

glm::mat3 Gui::matrix() {
    auto* m = gm();
    return m ? m->matrix : glm::mat3(1);
}

void Gui::setMatrix(const glm::mat3& mat) {
    if (auto* m = gm()) m->matrix = mat;
}

void Gui::rotateAroundPivot(float degrees, Vec2 pivot) {
    auto* m = gm();
    if (!m) return;
    // y runs down, so a positive angle with the usual matrix turns clockwise on screen.
    const float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    const glm::mat3 t(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(pivot, 1));
    const glm::mat3 r(Vec3(c, s, 0), Vec3(-s, c, 0), Vec3(0, 0, 1));
    const glm::mat3 back(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(-pivot, 1));
    // Applied right to left: the pivot moves to the origin, the turn happens, and the pivot moves
    // back. Turning 90 degrees about (10, 10) takes (20, 10) to (10, 20), which is lower on
    // screen. The existing matrix applies after that, so successive calls accumulate.
    m->matrix = m->matrix * t * r * back;
}

GuiPass Gui::pass() {
    auto* m = gm();
    return m ? m->pass : GuiPass::Repaint;
}

const UiInputEvent* Gui::event() {
    auto* m = gm();
    return m ? m->event : nullptr;
}

} // namespace platform
