#pragma once

#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Fadeable;
class Node;

enum class LoopType { Restart, PingPong };
enum class TweenProperty { Position, Scale, Alpha };

// Runs every tween after lateUpdate. A tween drives some axes of one property of one target
// (world position or local scale of a node, or the alpha of a Fadeable); a new tween of the
// same target and property takes those axes over from the running one at once.
class TweenModule : public Module {
public:
    struct Id {
        uint32_t index = 0, generation = 0;
        bool valid() const { return generation != 0; }
    };
    enum Axis : uint8_t { kX = 1, kY = 2, kZ = 4, kAll = 7 };

    Id moveNode(Node& node, TweenProperty property, uint8_t axes, Vec3 to, float duration);
    Id fade(Fadeable& target, float to, float duration);

    void setEase(Id id, Ease e);
    void setDelay(Id id, float seconds);
    // count: cycles to play (1 = once); -1 = endless. A ping-pong cycle goes there and back.
    void setLoops(Id id, int count, LoopType type);
    void setOnComplete(Id id, std::function<void()> fn);
    void setUnscaled(Id id, bool unscaled);
    void cancel(Id id);
    bool running(Id id) const;
    int count() const;

    void afterLateUpdate(Engine& engine, float dt) override;

private:
    struct Entry {
        TweenProperty property = TweenProperty::Position;
        uint8_t axes = 0; // 0: free slot
        Ref<Node> node;
        Fadeable* fade = nullptr;
        Ref<Object> fadeOwner; // the fadeable itself when it is an engine object
        bool fadeTracked = false;
        Vec3 from{0}, to{0};
        float duration = 0, delay = 0, elapsed = 0;
        Ease curve = Ease::Linear;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        int leg = 0; // legs done (a ping-pong cycle has two)
        bool started = false, unscaled = false;
        std::function<void()> onComplete;
        uint32_t generation = 1;
    };
    Id add(Entry e);
    Entry* get(Id id);
    const Entry* get(Id id) const;
    void free(Entry& e);
    bool alive(const Entry& e) const;
    Vec3 current(const Entry& e) const;
    void apply(Entry& e, Vec3 value);
    // Advances one tween; true when it has finished.
    bool advance(Entry& e, float dt);

    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
};

} // namespace platform
