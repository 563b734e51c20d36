#include "platform/ui/LayoutCheck.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Rounding and the glyphs' whole pixels: a pixel either way is no fault.
constexpr float kSlack = 1.0f;

struct Shown {
    SceneObject* object;
    Rect bounds; // screen pixels, origin top-left
    float k;     // screen pixels per unit of the element's frame
    Rect rect;   // in the element's frame
    bool drawn = false, blocks = false, pressable = false, reachable = true;
    bool behind = false; // under a drawn layer that takes presses (a panel's dim backdrop)
    const Text* text = nullptr;
    const Canvas* canvas = nullptr;
    Rect ink;               // a text's glyphs, else its bounds (screen pixels)
    bool overflows = false; // the glyphs leave the text's box
};

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// The overlap of two rectangles, zero-sized when they only touch.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool overGame(const Canvas* c) {
    return c && c->sortOrder >= Canvas::kOverlaySortOrder;
}

bool isAncestor(SceneObject* a, SceneObject* b) {
    for (Node* n = b->node().parent(); n; n = n->parent())
        if (n->object() == a) return true;
    return false;
}

std::string rectText(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.width, r.height);
    return buf;
}

std::string sizeText(Vec2 s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0fx%.0f", s.x, s.y);
    return buf;
}

Shown classify(const UiModule::Element& e, const LayoutRules& rules) {
    Shown s{e.object, mappedBounds(e.toScreen, e.rect), glm::length(Vec2(e.toScreen[0])), e.rect};
    s.canvas = e.object->getComponentInParent<Canvas>();
    bool handles = false;
    for (auto& c : e.object->components()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* i = componentCast<Image>(c.get())) {
            if (i->color.a > 0.001f) s.drawn = true;
            if (i->raycastTarget) s.blocks = true;
        } else if (auto* t = componentCast<Text>(c.get())) {
            if (!t->text.empty() && t->color.a > 0.001f) {
                s.drawn = true;
                s.text = t;
            }
            if (t->raycastTarget) s.blocks = true;
        } else if (componentCast<PointerHandler>(c.get())) {
            handles = true;
        }
    }
    // A collapsed element (scaled to nothing) shows nothing and takes no press.
    if (s.bounds.width < 0.5f || s.bounds.height < 0.5f) s.drawn = s.blocks = false;
    s.pressable = s.blocks && (handles || (rules.pressable && rules.pressable(*e.object)));
    return s;
}

} // namespace

float fingerPixels(Vec2 screen, float dpi) {
    if (dpi > 0) return 7.0f / 25.4f * dpi;
    return 0.09f * std::min(screen.x, screen.y);
}

const char* layoutFaultName(LayoutFault::Kind kind) {
    switch (kind) {
    case LayoutFault::Kind::OffScreen:
        return "off screen";
    case LayoutFault::Kind::Overlap:
        return "overlap";
    case LayoutFault::Kind::TextOverflow:
        return "text overflow";
    case LayoutFault::Kind::TooSmall:
        return "too small";
    case LayoutFault::Kind::Crowded:
        return "crowded";
    }
    return "?";
}

std::string describeFault(const LayoutFault& f) {
    std::string s =
        std::string(layoutFaultName(f.kind)) + ": " + f.element + " " + rectText(f.rect);
    if (!f.other.empty()) s += " with " + f.other;
    if (!f.detail.empty()) s += " (" + f.detail + ")";
    return s;
}

std::vector<LayoutFault> checkLayout(Engine& engine, const LayoutRules& rules) {
    std::vector<LayoutFault> faults;
    UiModule* ui = engine.module<UiModule>();
    if (!ui) return faults;
    const Vec2 screenSize = engine.screenSize();
    const Rect screen{0, 0, screenSize.x, screenSize.y};
    const Rect safe = engine.safeRect();
    const float finger = fingerPixels(screenSize, rules.dpi);

    std::vector<Shown> shown;
    for (const UiModule::Element& e : ui->elements(engine)) {
        if (!e.object->activeInHierarchy()) continue;
        Shown s = classify(e, rules);
        if (s.drawn || s.blocks) shown.push_back(s);
    }
    // A press cannot reach an element that something drawn later covers whole (a panel's dim
    // layer over the play controls, an advertisement over the game).
    // What lies under a drawn one is the background of what is on it: it crowds nothing.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[j].blocks && !isAncestor(shown[i].object, shown[j].object) &&
                inside(shown[i].bounds, shown[j].bounds)) {
                shown[i].reachable = false;
                shown[i].behind = shown[i].behind || shown[j].drawn;
            }

    std::vector<GlyphQuad> glyphs;
    for (Shown& s : shown) {
        s.ink = s.bounds;
        Font* f = s.text ? ui->font(*s.text) : nullptr;
        if (!f) continue;
        const Vec2 box{s.rect.width * s.k, s.rect.height * s.k};
        s.text->layout(*f, box, s.k, glyphs);
        if (glyphs.empty()) continue;
        const Rect ink = Text::inkBounds(glyphs);
        const Vec2 lo{ink.x, ink.y}, hi{ink.x + ink.width, ink.y + ink.height};
        s.overflows =
            lo.x < -kSlack || lo.y < -kSlack || hi.x > box.x + kSlack || hi.y > box.y + kSlack;
        // Texts are not turned, so the box's top-left carries the glyphs over.
        s.ink = {s.bounds.x + lo.x, s.bounds.y + lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // Parts of one control (a caption beside its icon) are laid out together.
    auto sameControl = [&](const Shown& a, const Shown& b) {
        for (const Shown& p : shown)
            if (p.pressable && (p.object == a.object || isAncestor(p.object, a.object)) &&
                (p.object == b.object || isAncestor(p.object, b.object)))
                return true;
        return false;
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        auto fault = [&](LayoutFault::Kind kind, std::string detail, std::string other = "") {
            faults.push_back(
                {kind, s.object->path(), std::move(other), s.bounds, std::move(detail)});
        };
        const bool control = (s.pressable && s.reachable) || s.text;
        if (s.drawn && !inside(s.bounds, control ? safe : screen))
            fault(LayoutFault::Kind::OffScreen, control && safe != screen
                                                    ? "safe area " + rectText(safe)
                                                    : "screen " + sizeText(screenSize));
        if (s.overflows)
            fault(LayoutFault::Kind::TextOverflow,
                  "\"" + s.text->text + "\" is " + sizeText({s.ink.width, s.ink.height}) + " in " +
                      sizeText({s.rect.width * s.k, s.rect.height * s.k}));
        // Partly over another element (neither inside the other, as a label is inside its
        // panel): a corner of a button on a board, a card over a line of text. A layer over the
        // game (an advertisement) covers what it covers; only its presses count, above. Of an
        // element and its children, the outermost one is named.
        const bool tellsOrTakes = s.text || (s.pressable && s.reachable);
        auto crowds = [&](const Shown& o) {
            const Rect both = intersection(s.ink, o.ink);
            return o.drawn && !s.behind && !o.behind && overGame(o.canvas) == overGame(s.canvas) &&
                   !isAncestor(s.object, o.object) && !isAncestor(o.object, s.object) &&
                   !inside(s.ink, o.ink) && !inside(o.ink, s.ink) && both.width > kSlack &&
                   both.height > kSlack && !sameControl(s, o);
        };
        for (size_t j = 0; j < shown.size() && tellsOrTakes; ++j) {
            const Shown& o = shown[j];
            if (!crowds(o)) continue;
            bool outer = true;
            for (size_t a = 0; a < shown.size() && outer; ++a)
                if (a != j && isAncestor(shown[a].object, o.object) && crowds(shown[a]))
                    outer = false;
            if (!outer) continue;
            const bool takes = o.pressable && o.reachable;
            if (j == i || (j < i && (o.text || takes)) ||
                (takes && s.pressable && s.reachable)) // an overlap, below
                continue;
            const Rect both = intersection(s.ink, o.ink);
            fault(LayoutFault::Kind::Crowded,
                  std::string(j > i ? "under" : "over") + " it by " +
                      sizeText({both.width, both.height}),
                  o.object->path());
        }
        if (!s.pressable || !s.reachable) continue;
        if (std::min(s.bounds.width, s.bounds.height) < finger - kSlack)
            fault(LayoutFault::Kind::TooSmall, "finger " + sizeText({finger, finger}));
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& o = shown[j];
            if (!o.pressable || !o.reachable || isAncestor(s.object, o.object) ||
                isAncestor(o.object, s.object))
                continue;
            const Rect both = intersection(s.bounds, o.bounds);
            if (both.width > kSlack && both.height > kSlack)
                fault(LayoutFault::Kind::Overlap, "by " + sizeText({both.width, both.height}),
                      o.object->path());
        }
    }
    return faults;
}

} // namespace platform
