/*
 * Turns queued touches, keys and controller changes into one frame's state. The feeding calls,
 * including a script's through apply(), append to queue_ and copy to the recorder if one is set;
 * pollInput() ages the old state, then passes the queue to applyRaw(). An event that would hide an
 * edge of the same key or finger waits for a later poll. updateGameView() then derives what the
 * game sees, leaving out input swallowed when an overlay let go. Acceleration and stick bypass the
 * queue.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputRecorder.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const std::map<std::string, std::vector<std::string>>& buttonKeys() {
    // "pad a" and the like are ordinary key names here, so controller buttons must arrive through
    // keyEvent() to count.
    static const std::map<std::string, std::vector<std::string>> m{
        {"Jump", {"space", "pad a"}},
        {"Submit", {"return", "pad start"}},
        {"Cancel", {"escape", "pad b"}}};
    return m;
}

bool ended(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Cancelled;
}

} // namespace

// Asked every frame by every binding, mostly with no key down at all and of a name in lower
// case already: those are answered without a look-up or a copy.
bool Input::hasKey(const KeySet& set, const std::string& key) {
    if (set.empty()) return false;
    const bool lowerAlready =
        std::none_of(key.begin(), key.end(), [](unsigned char c) { return std::isupper(c); });
    // The sets hold lower-case names because keyEvent() lowers them, so "Space" has to be lowered
    // to match "space".
    return lowerAlready ? set.count(key) != 0 : set.count(lower(key)) != 0;
}

bool Input::seen(const KeySet& set, const std::string& key) const {
    return !heldByOverlay_ && hasKey(set, key) && !hasKey(swallowedKeys_, key);
}
bool Input::keyHeld(const std::string& key) const {
    return seen(held_, key);
}
bool Input::keyPressed(const std::string& key) const {
    return seen(pressed_, key);
}
bool Input::keyReleased(const std::string& key) const {
    return seen(released_, key);
}

// Only the change from held to not held swallows what is down; calling with false again leaves
// newly pressed keys visible.
void Input::setHeldByOverlay(bool held) {
    if (heldByOverlay_ && !held) {
        swallowedKeys_.insert(held_.begin(), held_.end());
        for (const auto& t : touches_)
            if (!ended(t.phase)) swallowedFingers_.insert(t.fingerId);
    }
    heldByOverlay_ = held;
    // Rebuilt at once because the game may read touches before the next poll. Keys need no
    // rebuild, as seen() filters them on each read.
    updateGameView();
}

bool Input::buttonHeld(const std::string& name) const {
    auto it = buttonKeys().find(name);
    if (it == buttonKeys().end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::string& k) { return keyHeld(k); });
}

// Each key has its own edge: pressing space while "pad a" is held makes "Jump" pressed again. An
// unknown name is simply not pressed.
bool Input::buttonPressed(const std::string& name) const {
    auto it = buttonKeys().find(name);
    if (it == buttonKeys().end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::string& k) { return keyPressed(k); });
}

float Input::axis(const std::string& name) const {
    float v = 0;
    if (name == "Horizontal") {
        // Opposite keys cancel to 0. Right with the stick at 0.5 sums to 1.5, which the clamp
        // below cuts to 1.
        v = (keyHeld("right") || keyHeld("d") ? 1.0f : 0.0f) -
            (keyHeld("left") || keyHeld("a") ? 1.0f : 0.0f) + stick_.x;
    } else if (name == "Vertical") {
        v = (keyHeld("up") || keyHeld("w") ? 1.0f : 0.0f) -
            (keyHeld("down") || keyHeld("s") ? 1.0f : 0.0f) + stick_.y;
    }
    // The keys already read as up under an overlay, but stick_ does not pass through seen() and
    // would still move the game.
    if (heldByOverlay_) return 0;
    return std::clamp(v, -1.0f, 1.0f);
}

void Input::touchEvent(int fingerId, Vec2 position, TouchPhase phase) {
    queue_.push_back({Raw::Kind::Touch, fingerId, position, phase, "", false});
    // Recorded as a script would give it: ids a script takes, the position from the top left
    // (in double, so that playing it back gives this very position).
    if (recorder_ && fingerId >= 0 && fingerId <= 1000) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Touch;
        e.touchId = fingerId;
        // On a screen 720 high, y 100 from the bottom is recorded as 620; apply() computes 720 -
        // 620 and gets 100 back.
        e.pos = {position.x, static_cast<double>(screen_.y) - position.y};
        for (auto& [name, value] : EnumNames<TouchPhase>::names())
            if (value == phase) e.phase = name;
        recorder_->record(e);
    }
}

void Input::keyEvent(const std::string& key, bool down) {
    queue_.push_back({Raw::Kind::Key, 0, {}, TouchPhase::Began, lower(key), down});
    if (recorder_ && !key.empty()) {
        ScriptEvent e;
        e.kind = down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        // Taken from the queued entry, so the recording holds the lower-case name.
        e.name = queue_.back().key;
        recorder_->record(e);
    }
}

void Input::controllerEvent(bool connected) {
    // The last member carries the connection state, but applyRaw() doesn't read it: plugging in
    // and pulling out both just mark a change.
    queue_.push_back({Raw::Kind::Controller, 0, {}, TouchPhase::Began, "", connected});
    if (recorder_) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Controller;
        e.connected = connected;
        recorder_->record(e);
    }
}

void Input::setAcceleration(Vec3 g) {
    // A rejected reading leaves the previous acceleration in force.
    if (!isFinite(g)) {
        Log::error("input: acceleration must be finite");
        return;
    }
    // Each axis is clamped by itself: {0, 9.5, -1} becomes {0, 8, -1}.
    const Vec3 clamped = glm::clamp(g, Vec3(-kSensorRange), Vec3(kSensorRange));
    if (clamped != g)
        Log::error("input: acceleration beyond the sensor's range of " +
                   std::to_string(static_cast<int>(kSensorRange)) + " g, clamped");
    // The stand-in for tilt sets it every frame: only changes are worth a line.
    if (recorder_ && clamped != acceleration_) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Tilt;
        e.tilt = clamped;
        recorder_->record(e);
    }
    acceleration_ = clamped;
}

// May return a touch that has already ended this frame. The pointer is good only until touches_
// grows or shrinks.
Touch* Input::findTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Each false return comes before any state is changed, so pollInput() can offer the same event
// again next frame.
bool Input::applyRaw(const Raw& r) {
    if (r.kind == Raw::Kind::Controller) {
        controllerChanged_ = true;
        return true;
    }
    if (r.kind == Raw::Kind::Key) {
        if (r.down) {
            if (released_.count(r.key)) return false; // released this frame: press next frame
            // A repeated down for a held key inserts nothing, so key repeat makes no second press
            // or UI event.
            if (held_.insert(r.key).second) {
                pressed_.insert(r.key);
                uiEvents_.push_back({UiInputEvent::Kind::KeyDown, {}, 0, r.key});
            }
        } else if (held_.count(r.key)) {
            // Space down and up in one poll reads as pressed in the first frame and released in
            // the second. An up for a key that isn't held is dropped.
            if (pressed_.count(r.key)) return false; // let the press be seen for a frame
            held_.erase(r.key);
            released_.insert(r.key);
        }
        return true;
    }
    Touch* t = findTouch(r.fingerId);
    // UI events count y from the top, while touches_ keeps it from the bottom.
    const Vec2 topLeft{r.position.x, screen_.y - r.position.y};
    switch (r.phase) {
    case TouchPhase::Began:
        if (t) {
            if (ended(t->phase)) return false; // the old touch is still reported this frame
            t->position = r.position;          // a repeated begin: treat as a move
            return true;
        }
        touches_.push_back({r.fingerId, r.position, {0, 0}, TouchPhase::Began});
        beganThisFrame_.insert(r.fingerId);
        uiEvents_.push_back({UiInputEvent::Kind::PointerDown, topLeft, r.fingerId, ""});
        return true;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (!t) return true; // moving a finger that is not down: nothing
        if (ended(t->phase)) return false;
        // Moves within a frame add up: x going 10, 14, 20 gives a delta of 4 + 6 = 10.
        t->deltaPosition += r.position - t->position;
        t->position = r.position;
        // A touch that began this frame stays Began even if it moves, so its start is not lost. A
        // later Stationary event doesn't undo Moved either.
        if (t->phase != TouchPhase::Began && r.phase == TouchPhase::Moved)
            t->phase = TouchPhase::Moved;
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (!t) return true;
        // A begin and end in one poll take two frames: Began first, then Ended once pollInput()
        // has turned the touch Stationary.
        if (t->phase == TouchPhase::Began || ended(t->phase)) return false;
        t->deltaPosition += r.position - t->position;
        t->position = r.position;
        t->phase = r.phase;
        uiEvents_.push_back({UiInputEvent::Kind::PointerUp, topLeft, r.fingerId, "",
                             r.phase == TouchPhase::Cancelled});
        return true;
    }
    return true;
}

void Input::pollInput(Engine& engine) {
    // Refreshed before the queue is drained, because applyRaw() flips y with this height.
    screen_ = engine.screenSize();
    // Ended touches have had their frame. They must go before the swallowed fingers are checked,
    // or a lifted finger would stay swallowed for another frame.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return ended(t.phase); }),
                   touches_.end());
    // This also lets a waiting end through: applyRaw() refuses it while the touch is still Began.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    beganThisFrame_.clear();
    controllerChanged_ = false;
    // A swallowed key or finger is free again once its release has been (not) seen.
    for (auto it = swallowedKeys_.begin(); it != swallowedKeys_.end();)
        it = held_.count(*it) ? std::next(it) : swallowedKeys_.erase(it);
    // Done before the queue is drained: a finger lifted in this poll is still swallowed, so the
    // game doesn't see its release.
    for (auto it = swallowedFingers_.begin(); it != swallowedFingers_.end();)
        it = findTouch(*it) ? std::next(it) : swallowedFingers_.erase(it);
    // Cleared before draining, since applyRaw() makes events wait on these sets; left filled, a
    // waiting event would never get in.
    pressed_.clear();
    released_.clear();
    uiEvents_.clear();
    // Events that collide with an edge of this frame wait; their order is kept. (Most frames
    // bring none: then no queue is made.)
    if (!queue_.empty()) {
        std::deque<Raw> later;
        while (!queue_.empty()) {
            Raw r = std::move(queue_.front());
            queue_.pop_front();
            // Anything behind a waiting event of the same key or finger waits too. For space down,
            // up, down in one poll, the up waits on the press; without this check the second down
            // would find space still held and vanish. Other keys and fingers still go through.
            const bool blocked = std::any_of(later.begin(), later.end(), [&](const Raw& w) {
                return w.kind == r.kind && w.fingerId == r.fingerId && w.key == r.key;
            });
            if (blocked || !applyRaw(r)) later.push_back(std::move(r));
        }
        queue_ = std::move(later);
    }

    updateGameView();
}

// Ignores heldByOverlay_, which the reading methods apply themselves. The filtered lists are
// filled only while something is swallowed; otherwise readers get the raw ones.
void Input::updateGameView() {
    gameTouches_.clear();
    gameUiEvents_.clear();
    if (swallowedAny())
        for (const UiInputEvent& e : uiEvents_) {
            // Key events are matched by key name, pointer events by finger, since a KeyDown
            // carries a placeholder finger 0.
            const bool key = e.kind == UiInputEvent::Kind::KeyDown;
            if (!(key ? swallowedKeys_.count(e.key) : swallowedFingers_.count(e.fingerId)))
                gameUiEvents_.push_back(e);
        }
    if (!swallowedFingers_.empty())
        for (const auto& t : touches_)
            if (!swallowedFingers_.count(t.fingerId)) gameTouches_.push_back(t);
    const std::vector<Touch>& game = swallowedFingers_.empty() ? touches_ : gameTouches_;
    pointerPressed_ = false;
    pointerHeld_ = false;
    pointerReleased_ = false;
    // With several fingers, held and released can both be true: one lifted while another stays
    // down.
    for (const auto& t : game) {
        if (beganThisFrame_.count(t.fingerId)) pointerPressed_ = true;
        if (!ended(t.phase)) pointerHeld_ = true;
        if (ended(t.phase)) pointerReleased_ = true;
    }
    // With no touch left, pointer_ keeps its last position.
    if (!game.empty()) {
        // The primary pointer follows the newest touch that began, else the first one.
        const Touch* primary = &game.front();
        for (const auto& t : game)
            if (beganThisFrame_.count(t.fingerId)) primary = &t;
        pointer_ = primary->position;
    }
}

void Input::apply(const ScriptEvent& e) {
    const Vec2 bottomLeft(e.pos.x, static_cast<double>(screen_.y) - e.pos.y);
    switch (e.kind) {
    case ScriptEvent::Kind::Press:
    case ScriptEvent::Kind::Release: {
        const bool press = e.kind == ScriptEvent::Kind::Press;
        std::optional<Vec2> centre = elementCentre ? elementCentre(e.name) : std::nullopt;
        auto known = scriptedFingers_.find(e.name);
        // A press needs the element on screen; a release can do without if the name already has a
        // finger.
        if (!centre && (press || known == scriptedFingers_.end())) {
            Log::error("input script: no on-screen element named '" + e.name + "'");
            return;
        }
        // Entries are never erased, so the size gives a fresh id for each new name: 100, then 101.
        // A name keeps its finger across presses, which pairs each release with its press.
        if (known == scriptedFingers_.end())
            known =
                scriptedFingers_
                    .emplace(e.name, ScriptedFinger{100 + static_cast<int>(scriptedFingers_.size()),
                                                    {0, 0}})
                    .first;
        // A hidden element is released where it was pressed: a press always ends.
        if (centre) known->second.bottomLeft = {centre->x, screen_.y - centre->y};
        touchEvent(known->second.id, known->second.bottomLeft,
                   press ? TouchPhase::Began : TouchPhase::Ended);
        break;
    }
    case ScriptEvent::Kind::Tap:
        // Both go in together; applyRaw() holds the end back, so the tap is down for one frame and
        // ends in the next.
        touchEvent(99, bottomLeft, TouchPhase::Began);
        touchEvent(99, bottomLeft, TouchPhase::Ended);
        break;
    case ScriptEvent::Kind::Touch: {
        // A phase name that matches nothing is played as Moved.
        TouchPhase phase = TouchPhase::Moved;
        for (auto& [name, value] : EnumNames<TouchPhase>::names())
            if (e.phase == name) phase = value;
        touchEvent(e.touchId, bottomLeft, phase);
        break;
    }
    case ScriptEvent::Kind::KeyDown:
        keyEvent(e.name, true);
        break;
    case ScriptEvent::Kind::KeyUp:
        keyEvent(e.name, false);
        break;
    case ScriptEvent::Kind::Tilt:
        setAcceleration(e.tilt);
        break;
    case ScriptEvent::Kind::Controller:
        controllerEvent(e.connected);
        break;
    case ScriptEvent::Kind::Focus: // the app hands focus and size changes to the engine itself
    case ScriptEvent::Kind::Size:
        break;
    }
}

} // namespace platform
