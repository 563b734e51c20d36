/*
 * Draws the canvases and routes pointers, bound keys and a controller to their elements. One tree
 * walk, started by collect, serves both drawing and hit testing, so what is drawn last is also hit
 * first. Fingers, key bindings and the controller's focus all end in the same press and release
 * pair, which remembers in pressed_ what each finger id holds. Each frame pollInput takes pointer
 * events first, then key bindings, then focus. Positions passed to hitTest, press and release have
 * their origin at the bottom left, while element centres have it at the top left, hence the many
 * flips by screen height.
 */
#include "platform/ui/UiModule.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBinding.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace platform {

namespace {

// Only an active Image or Text with raycastTarget set makes an element solid to pointers; a
// handler alone does not.
bool takesPointer(SceneObject& o) {
    for (auto& c : o.components()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* i = componentCast<Image>(c.get()); i && i->raycastTarget) return true;
        if (auto* t = componentCast<Text>(c.get()); t && t->raycastTarget) return true;
    }
    return false;
}

// The element itself or the nearest ancestor with something that handles pointers.
SceneObject* handlerOf(SceneObject* o) {
    // A press on a label inside a button thus climbs to the button. The climb ends at the first
    // node without a parent or whose parent has no object.
    for (; o; o = o->node().parent() ? o->node().parent()->object() : nullptr)
        for (auto& c : o->components())
            if (c && c->isActiveAndEnabled() && componentCast<PointerHandler>(c.get())) return o;
    return nullptr;
}

// The list is taken when the press begins and kept with it, so the release reaches the same
// handlers, even one disabled in between.
std::vector<Ref<Component>> handlersOf(SceneObject& o) {
    std::vector<Ref<Component>> hs;
    for (auto& c : o.components())
        if (c && c->isActiveAndEnabled() && componentCast<PointerHandler>(c.get()))
            hs.emplace_back(c.get());
    return hs;
}

} // namespace

UiModule::UiModule(RenderModule& render)
    : render_(render), batcher_(render.atlas(), render.placeholderTexture()) {}

void UiModule::walk(SceneObject& o, const glm::mat3& m, const Rect& r, std::vector<Drawn>* out,
                    bool draw, float alpha) {
    // An inactive object hides its whole subtree from drawing and from hit testing.
    if (!o.activeSelf()) return;
    // Parents are recorded before their children, which makes the list run from back to front.
    if (out) out->push_back({&o, m, r});
    if (draw) {
        Color tint{1, 1, 1, alpha};
        glm::mat3 dm = m;
        if (auto* b = o.getComponent<Button>(); b && b->pressed() && b->isActiveAndEnabled()) {
            tint = {b->pressedColor.r, b->pressedColor.g, b->pressedColor.b, alpha};
            const Vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
            const float s = b->pressedScale;
            // The offset c * (1 - s) keeps the centre in place: with a centre at 50 and a scale of
            // 0.9, 50 maps to 45 + 5. Children are walked with the unscaled m, so the shrinking
            // and the tint touch only this object's own components.
            dm = m * glm::mat3(Vec3(s, 0, 0), Vec3(0, s, 0), Vec3(c * (1 - s), 1));
        }
        for (auto& comp : o.components()) {
            if (!comp || !comp->enabled()) continue;
            if (auto* img = componentCast<Image>(comp.get())) batcher_.image(dm, r, *img, tint);
            if (auto* t = componentCast<Text>(comp.get()))
                if (Font* f = font(*t)) batcher_.textStyled(dm, r, *f, *t, alpha);
        }
        if (focusShown_ && focus_.get() == &o) drawFocusRing(dm, r, alpha);
    }
    for (Node* child : o.node().children()) {
        SceneObject* co = child->object();
        if (!co) continue;
        auto* rt = co->getComponent<ScreenRect>();
        // A child without a ScreenRect is skipped together with everything below it.
        if (!rt || co->getComponent<Canvas>()) continue; // nested canvases draw on their own
        Rect cr;
        const glm::mat3 cm = rt->childToScreen(m, r, cr);
        walk(*co, cm, cr, out, draw, alpha);
    }
}

void UiModule::collect(Engine& engine, std::vector<Drawn>* out, bool draw) {
    // An object's first canvas speaks for it; ties in sort order keep the objects' order.
    canvases_.clear();
    for (Canvas* c : canvases.items())
        if (c->object()->getComponent<Canvas>() == c && c->isActiveAndEnabled())
            canvases_.push_back(c->object());
    // std::sort does not keep equal items in order, so the creation serial has to settle ties.
    std::sort(canvases_.begin(), canvases_.end(), [](SceneObject* a, SceneObject* b) {
        const int sa = a->getComponent<Canvas>()->sortOrder;
        const int sb = b->getComponent<Canvas>()->sortOrder;
        return sa != sb ? sa < sb : a->creationSerial() < b->creationSerial();
    });
    for (SceneObject* c : canvases_) {
        glm::mat3 m;
        Rect r;
        const Canvas* canvas = c->getComponent<Canvas>();
        Canvas::frame(canvas, engine.screenSize(), Canvas::insetsFor(canvas, engine), m, r);
        walk(*c, m, r, out, draw, 1);
    }
}

const std::vector<UiModule::Element>& UiModule::elements(Engine& engine) {
    // The result is a reference to hits_, which the next hitTest refills, so use it before then.
    hits_.clear();
    collect(engine, &hits_, false);
    return hits_;
}

Font* UiModule::font(const Text& t) {
    return render_.font(t.bold ? t.font + "-Bold" : t.font);
}

SceneObject* UiModule::hitTest(Vec2 bottomLeft, Engine& engine) {
    hits_.clear();
    // The tree is walked afresh on each call, so changes made by an earlier handler in the same
    // frame already count.
    collect(engine, &hits_, false);
    const Vec2 p{bottomLeft.x, engine.screenSize().y - bottomLeft.y};
    // Going backwards visits the topmost element first.
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (!it->object->activeInHierarchy() || !takesPointer(*it->object)) continue;
        // An element scaled to nothing has no inverse matrix and can't be hit.
        if (std::abs(glm::determinant(it->toScreen)) < 1e-12f) continue;
        const Vec2 local = Vec2(glm::inverse(it->toScreen) * Vec3(p, 1));
        if (it->rect.contains(local)) return it->object;
    }
    return nullptr;
}

void UiModule::press(SceneObject& element, int fingerId, Vec2 bottomLeft) {
    // A finger pressing again without a release first lets go of what it held.
    if (pressed_.count(fingerId)) release(fingerId, bottomLeft, true, element.engine());
    Press& p = pressed_[fingerId];
    p.element = Ref<SceneObject>(&element);
    // The handlers are stored before the first one is called, so release has the full list.
    p.handlers = handlersOf(element);
    PointerEvent e{fingerId, bottomLeft};
    for (const auto& h : p.handlers)
        if (Component* c = h.get()) componentCast<PointerHandler>(c)->onPointerDown(e);
}

void UiModule::release(int fingerId, Vec2 bottomLeft, bool cancelled, Engine& engine) {
    auto it = pressed_.find(fingerId);
    if (it == pressed_.end()) return;
    const Press p = std::move(it->second);
    // The entry leaves the map before any handler runs, so a handler that presses or releases the
    // same finger finds it free.
    pressed_.erase(it);
    SceneObject* element = p.element.get();
    // If the element is gone by now, neither the up calls nor a click follow.
    if (!element) return;
    // A click needs the release over the same element (or one inside it).
    bool over = false;
    // The hit test comes before the up calls, so a handler that moves or hides things doesn't
    // change the outcome. A cancelled release still sends the up calls but can't click.
    if (!cancelled) {
        SceneObject* hit = hitTest(bottomLeft, engine);
        for (SceneObject* o = hit; o;
             o = o->node().parent() ? o->node().parent()->object() : nullptr)
            if (o == element) over = true;
    }
    PointerEvent e{fingerId, bottomLeft};
    for (const auto& h : p.handlers)
        if (Component* c = h.get()) componentCast<PointerHandler>(c)->onPointerUp(e);
    // The button is checked again here because an up handler may have just disabled it.
    if (over)
        if (auto* b = element->getComponent<Button>(); b && b->isActiveAndEnabled()) b->click();
}

std::optional<Vec2> UiModule::elementCentre(Engine& engine, const std::string& name) {
    SceneObject* o = engine.find(name);
    if (!o) return std::nullopt;
    auto* rt = o->getComponent<ScreenRect>();
    if (!rt) return std::nullopt;
    // The centre has its origin at the top left, so flip y before handing it to press or hitTest.
    // A missing object or one without a ScreenRect gives no value.
    return rt->screenCentre();
}

void UiModule::pollInput(Engine& engine) {
    Input* in = engine.module<Input>();
    if (!in) return;
    // Presses and releases in the order they happened, so releasing one button and pressing
    // another in the same frame reaches both in that order. Every one, also while an overlay
    // holds the input: the overlay's own buttons are routed here.
    const float screenH = engine.screenSize().y;
    for (const UiInputEvent& ev : in->allUiEvents()) {
        // Event positions run downwards from the top: on a screen 720 high, y 20 becomes 700.
        const Vec2 p{ev.position.x, screenH - ev.position.y};
        if (ev.kind == UiInputEvent::Kind::PointerDown) {
            if (SceneObject* hit = hitTest(p, engine))
                if (SceneObject* target = handlerOf(hit)) press(*target, ev.fingerId, p);
        } else if (ev.kind == UiInputEvent::Kind::PointerUp) {
            release(ev.fingerId, p, ev.cancelled, engine);
        }
    }
    // Key bindings press the element they sit on as a finger would, each with a finger of its
    // own for good (numbering by position would hand a held press to another binding when one
    // is hidden). A binding hidden while its key is held still releases when the key lifts.
    // A press or release can switch bindings on or off: work from a copy of the list.
    keyBindings_ = in->keyBindings.items();
    for (KeyBinding* kb : keyBindings_) {
        // An earlier binding's press or release may have taken this one off the list since the
        // copy was made.
        if (!in->keyBindings.contains(kb)) continue;
        const bool held = std::any_of(kb->keys.begin(), kb->keys.end(),
                                      [&](const std::string& k) { return in->keyHeld(k); });
        // Most frames, for most bindings: numbered, shown, and neither pressed nor let go.
        if (!held && !kb->down && kb->fingerId != 0 && kb->isActiveAndEnabled()) continue;
        SceneObject* o = kb->object();
        // Only the first KeyBinding on an object counts.
        if (o->getComponent<KeyBinding>() != kb) continue;
        const bool live = kb->isActiveAndEnabled();
        // A hidden binding that holds nothing is dropped from the list; one that is still down
        // stays until its key lifts.
        if (!live && !kb->down) {
            in->keyBindings.remove(kb);
            continue;
        }
        // Zero means not yet numbered. Ids count downwards and are not handed out twice.
        if (kb->fingerId == 0) kb->fingerId = nextKeyFinger_--;
        if (held == kb->down) continue;
        Vec2 centre{0};
        if (auto* rt = o->getComponent<ScreenRect>()) {
            const Vec2 c = rt->screenCentre();
            centre = {c.x, screenH - c.y};
        }
        if (held && live) {
            kb->down = true;
            // The press goes straight to the element without a hit test, but the release below
            // does one at the centre. A covered button therefore gets its down and up calls
            // without a click.
            if (SceneObject* target = handlerOf(o)) press(*target, kb->fingerId, centre);
        } else if (!held) {
            // The flag is cleared even if no handler took the press; release then finds no entry
            // for the finger and does nothing.
            kb->down = false;
            release(kb->fingerId, centre, false, engine);
            if (!live) in->keyBindings.remove(kb);
        }
    }
    // Focus comes last, so it sees the interface as the pointers and key bindings have left it.
    walkFocus(engine, *in);
}

// ---------------------------------------------------------------- walking with a controller

namespace {

struct NavKey {
    const char* key;
    Vec2 direction; // on screen, origin top-left
};
constexpr NavKey kNavKeys[] = {
    {"pad left", {-1, 0}}, {"pad right", {1, 0}}, {"pad up", {0, -1}}, {"pad down", {0, 1}}};
constexpr const char* kFocusPress = "pad a";

// An object counts as within itself.
bool within(SceneObject* o, SceneObject* ancestor) {
    for (; o; o = o->node().parent() ? o->node().parent()->object() : nullptr)
        if (o == ancestor) return true;
    return false;
}

Vec2 centreOf(SceneObject& o) {
    auto* rt = o.getComponent<ScreenRect>();
    return rt ? rt->screenCentre() : Vec2(0);
}

} // namespace

std::vector<SceneObject*> UiModule::focusable(Engine& engine) {
    // A list of its own is needed here, because each hitTest in the loop overwrites hits_.
    std::vector<Drawn> drawn;
    collect(engine, &drawn, false);
    std::vector<SceneObject*> out;
    const float screenH = engine.screenSize().y;
    for (const Drawn& d : drawn) {
        auto* b = d.object->getComponent<Button>();
        if (!b || !b->isActiveAndEnabled() || !b->interactable) continue;
        if (!d.object->getComponent<ScreenRect>()) continue;
        const Vec2 c = centreOf(*d.object);
        // A button qualifies only if a pointer at its centre would land on it or on something
        // inside it, which leaves out covered ones.
        if (within(hitTest({c.x, screenH - c.y}, engine), d.object)) out.push_back(d.object);
    }
    return out;
}

// A key belongs to a binding when that binding is active and its element can be hit at its centre.
// Walking and pressing by controller then leave the key alone, so one key press doesn't act twice.
bool UiModule::keyTaken(Engine& engine, const std::string& key) {
    Input* in = engine.module<Input>();
    const float screenH = engine.screenSize().y;
    for (KeyBinding* kb : in->keyBindings.items()) {
        if (!kb->isActiveAndEnabled() ||
            std::find(kb->keys.begin(), kb->keys.end(), key) == kb->keys.end())
            continue;
        const Vec2 c = centreOf(*kb->object());
        if (within(hitTest({c.x, screenH - c.y}, engine), kb->object())) return true;
    }
    return false;
}

void UiModule::walkFocus(Engine& engine, Input& in) {
    // A pointer press hides the ring but keeps the focus, so the next direction key shows it again
    // in the same place if that button is still available.
    for (const UiInputEvent& ev : in.uiEvents())
        if (ev.kind == UiInputEvent::Kind::PointerDown) focusShown_ = false;
    SceneObject* focus = focus_.get();
    auto release = [&] {
        if (!focusPressing_) return;
        // Cleared before the release, whose click may run other code. The release is aimed at the
        // focused button's centre, or cancelled if that button is gone.
        focusPressing_ = false;
        const Vec2 c = focus ? centreOf(*focus) : Vec2(0);
        this->release(kFocusFinger, {c.x, engine.screenSize().y - c.y}, focus == nullptr, engine);
    };
    for (const NavKey& nav : kNavKeys) {
        // Direction keys pressed in the same frame are taken one after another, each starting from
        // where the last one left the focus.
        if (!in.keyPressed(nav.key) || keyTaken(engine, nav.key)) continue;
        const std::vector<SceneObject*> candidates = focusable(engine);
        if (candidates.empty()) continue;
        const bool valid =
            focus && std::find(candidates.begin(), candidates.end(), focus) != candidates.end();
        SceneObject* next = nullptr;
        if (!valid || !focusShown_) {
            // The first press shows where the focus is: the top-left button to begin with.
            next = valid ? focus : candidates.front();
            for (SceneObject* c : candidates) {
                const Vec2 a = centreOf(*c), b = centreOf(*next);
                // Centres within one pixel in height count as the same row, and there the leftmost
                // wins. A focus that is still valid is kept as it is.
                if (!valid && (a.y < b.y - 1 || (std::abs(a.y - b.y) <= 1 && a.x < b.x))) next = c;
            }
        } else {
            // The nearest button that way, counting a step aside twice a step ahead.
            const Vec2 from = centreOf(*focus);
            float best = 0;
            for (SceneObject* c : candidates) {
                const Vec2 d = centreOf(*c) - from;
                const float ahead = glm::dot(d, nav.direction);
                // Buttons less than a pixel ahead are not in that direction.
                if (c == focus || ahead < 1) continue;
                const float aside = std::abs(glm::dot(d, Vec2(-nav.direction.y, nav.direction.x)));
                // Going right, a button 100 ahead and level costs 100, while one 60 ahead and 40
                // aside costs 140, so the level one wins.
                const float cost = ahead + 2 * aside;
                if (!next || cost < best) {
                    next = c;
                    best = cost;
                }
            }
            if (!next) next = focus; // nothing that way: stay
        }
        // This has to come before focus changes, since the lambda reads it by reference and must
        // let go of the old button.
        if (next != focus) release();
        focus_ = Ref<SceneObject>(next);
        focus = next;
        focusShown_ = true;
    }
    // A presses the focused button as a finger would; letting go clicks it.
    if (focusPressing_ && (!in.keyHeld(kFocusPress) || !focus)) release();
    // The ring must be showing, so after a touch the first direction key only brings it back
    // before this key can press anything.
    if (!focusPressing_ && focus && focusShown_ && in.keyPressed(kFocusPress) &&
        !keyTaken(engine, kFocusPress)) {
        // The list is built again because the focused button may have been covered or disabled
        // since the focus reached it.
        const std::vector<SceneObject*> candidates = focusable(engine);
        if (std::find(candidates.begin(), candidates.end(), focus) != candidates.end()) {
            const Vec2 c = centreOf(*focus);
            if (SceneObject* target = handlerOf(focus)) {
                press(*target, kFocusFinger, {c.x, engine.screenSize().y - c.y});
                focusPressing_ = true;
            }
        }
    }
}

void UiModule::drawFocusRing(const glm::mat3& m, const Rect& r, float alpha) {
    const float gap = 4, w = 5; // canvas units
    const Color c{1.0f, 0.84f, 0.2f, alpha};
    // The ring lies outside the element: 100x40 becomes 118x58, from a gap of 4 and a bar of 5 on
    // each side.
    const Rect o{r.x - gap - w, r.y - gap - w, r.width + 2 * (gap + w), r.height + 2 * (gap + w)};
    batcher_.rect(m, {o.x, o.y, o.width, w}, nullptr, false, c);
    batcher_.rect(m, {o.x, o.y + o.height - w, o.width, w}, nullptr, false, c);
    // The side bars stop short of the top and bottom ones, so translucent corners aren't blended
    // twice.
    batcher_.rect(m, {o.x, o.y + w, w, o.height - 2 * w}, nullptr, false, c);
    batcher_.rect(m, {o.x + o.width - w, o.y + w, w, o.height - 2 * w}, nullptr, false, c);
}

void UiModule::draw(Engine& engine) {
    // Cleared before the early return, so no batches from an earlier frame remain.
    batcher_.clear();
    if (!render_.backend().drawsOverlay()) return;
    collect(engine, nullptr, true);
    render_.backend().drawOverlay(batcher_.batches());
}

} // namespace platform
