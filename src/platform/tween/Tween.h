#pragma once

#include "platform/core/Math.h"
#include "platform/tween/TweenModule.h"

#include <functional>

namespace platform {

class Engine;
class Fadeable;
class Node;
class SceneObject;

// A handle to one running tween, for chaining its settings. A handle to a finished, replaced or
// cancelled tween does nothing. It must not outlive its engine.
class Tween {
public:
    Tween() = default;
    Tween(TweenModule* module, TweenModule::Id id) : module_(module), id_(id) {}

    Tween& setEase(Ease curve);
    Tween& setDelay(float seconds);
    // count: how many times to play (1 = once), -1 for endless; a ping-pong cycle is there and
    // back, so it ends where it began.
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    // Runs once when the tween ends by itself (not when replaced, cancelled or its target dies).
    Tween& onComplete(std::function<void()> fn);
    // Runs on the unscaled clock (menus while the game is paused).
    Tween& setUnscaled(bool unscaled = true);
    void cancel();
    bool isRunning() const;

private:
    TweenModule* module_ = nullptr;
    TweenModule::Id id_;
};

// A node to tween, given as the node or its scene object.
struct TweenTarget {
    TweenTarget(Node& n) : node(&n) {}
    TweenTarget(SceneObject& o);
    TweenTarget(SceneObject* o);
    Node* node = nullptr;
};

namespace tween {

// World position, towards (x, y, z), x only, and so on; the other axes are left alone.
Tween moveTo(Engine& engine, TweenTarget target, Vec3 to, float duration);
Tween moveX(Engine& engine, TweenTarget target, float x, float duration);
Tween moveY(Engine& engine, TweenTarget target, float y, float duration);
Tween moveZ(Engine& engine, TweenTarget target, float z, float duration);
Tween moveXY(Engine& engine, TweenTarget target, Vec2 to, float duration);
// Local scale.
Tween scaleTo(Engine& engine, TweenTarget target, Vec3 to, float duration);
Tween scaleX(Engine& engine, TweenTarget target, float x, float duration);
Tween scaleY(Engine& engine, TweenTarget target, float y, float duration);
Tween scaleXY(Engine& engine, TweenTarget target, Vec2 to, float duration);
// Opacity of an image, text, sprite or material. Engine components are tracked and the tween
// dies with them; anything else must outlive the tween.
Tween fadeTo(Engine& engine, Fadeable& target, float alpha, float duration);

} // namespace tween

} // namespace platform
