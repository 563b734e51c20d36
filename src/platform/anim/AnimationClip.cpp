/*
 * Turns JSON into keyframe tracks and poses a node tree from them. fromJson() gives up at the
 * first error, so a clip it returns has a positive length and tracks that each hold at least one
 * key, sorted by time. A player maps its play time with wrapTime() and passes the result to
 * apply(), which finds the nodes on first use, samples each track and sets the local transforms.
 * The clip itself holds no playback state; cursors and converted rotations live in the caller's
 * Binding, so several players can share one clip.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Returns an error text, or an empty one on success. After an error `out` may hold some of the
// keys, which the caller drops along with the track.
std::string readKeys(const nlohmann::json& j, std::vector<AnimationClip::Key>& out) {
    if (!j.is_array() || j.empty()) return "keys must be a non-empty array of [t, x, y, z]";
    for (const auto& k : j) {
        if (!k.is_array() || k.size() != 4) return "a key must be [t, x, y, z]";
        float f[4];
        for (size_t i = 0; i < 4; ++i) {
            const auto v = floatOf(k[i]);
            if (!v) return "a key holds a value that is not a number in range";
            f[i] = *v;
        }
        out.push_back({f[0], {f[1], f[2], f[3]}});
    }
    // Stable, so keys with equal times keep their file order. Two such keys make a step: the value
    // runs up to the first and goes on from the second.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return "";
}

} // namespace

std::shared_ptr<AnimationClip>
AnimationClip::fromJson(const std::string& name, const nlohmann::json& j, std::string& error) {
    if (!j.is_object() || !j.contains("tracks") || !j["tracks"].is_array()) {
        error = "a clip needs a \"tracks\" array";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = name;
    // Checked before value() is called, which throws when the member has another type.
    if (j.contains("wrap") && !j["wrap"].is_string()) {
        error = "wrap must be loop, once or hold";
        return nullptr;
    }
    const std::string wrap = j.value("wrap", std::string("loop"));
    if (wrap == "loop")
        clip->wrap_ = WrapMode::Loop;
    else if (wrap == "once")
        clip->wrap_ = WrapMode::Once;
    else if (wrap == "hold")
        clip->wrap_ = WrapMode::Hold;
    else {
        error = "wrap must be loop, once or hold, not \"" + wrap + "\"";
        return nullptr;
    }
    float last = 0;
    static const std::pair<const char*, Property> kinds[] = {{"position", Property::Position},
                                                             {"rotation", Property::Rotation},
                                                             {"scale", Property::Scale}};
    for (size_t i = 0; i < j["tracks"].size(); ++i) {
        const auto& t = j["tracks"][i];
        const std::string where = "track " + std::to_string(i) + ": ";
        if (!t.is_object()) {
            error = where + "not an object";
            return nullptr;
        }
        if (t.contains("path") && !t["path"].is_string()) {
            error = where + "path must be a text";
            return nullptr;
        }
        const std::string path = t.value("path", std::string());
        bool any = false;
        // One JSON track may give up to three tracks here, one for each property it names, all
        // with the same path.
        for (auto& [key, prop] : kinds) {
            if (!t.contains(key)) continue;
            Track track{path, prop, {}};
            if (auto e = readKeys(t[key], track.keys); !e.empty()) {
                error = where + key + " " + e;
                return nullptr;
            }
            // The keys are sorted by now, so the last one is the latest. Tracks ending at 1.5 and
            // 2 make the clip 2 s long.
            last = std::max(last, track.keys.back().time);
            clip->tracks_.push_back(std::move(track));
            any = true;
        }
        if (!any) {
            error = where + "needs position, rotation or scale keys";
            return nullptr;
        }
    }
    clip->length_ = last;
    // A given length overrides the last key's time. With keys up to 1.5, a length of 2 holds the
    // last values for 0.5 s, and a length of 1 cuts the end off.
    if (j.contains("length")) {
        const auto length = floatOf(j["length"]);
        if (!length) {
            error = "length must be a number of seconds";
            return nullptr;
        }
        clip->length_ = *length;
    }
    // A single key at time 0 with no length given ends here. Animator::normalizedTime() divides by
    // the length, so it must not be 0.
    if (!std::isfinite(clip->length_) || clip->length_ <= 0) {
        error = "a clip must last longer than 0 s";
        return nullptr;
    }
    return clip;
}

AnimationClip::Wrapped AnimationClip::wrapTime(WrapMode mode, float time, float length) {
    if (length <= 0) return {0, mode != WrapMode::Once};
    switch (mode) {
    case WrapMode::Loop:
        // floor() rounds towards minus infinity, so a negative time wraps in from the end: length
        // 2 and time -0.5 give -0.5 + 2 = 1.5.
        return {time - length * std::floor(time / length), true};
    case WrapMode::Once:
        // Backward play runs out below 0, forward play at the length; both report the first frame.
        if (time >= length || time < 0) return {0, false};
        return {time, true};
    case WrapMode::Hold:
        return {std::clamp(time, 0.0f, length), true};
    }
    return {0, false};
}

Vec3 AnimationClip::sampleTrack(const Track& track, float time) {
    // A cursor for this one call, so the search walks from the second key.
    size_t cursor = 1;
    return sampleTrack(track, time, cursor);
}

Vec3 AnimationClip::sampleTrack(const Track& track, float time, size_t& cursor) {
    const auto& k = track.keys;
    // Written so that a time that is not a number (an endless speed) also takes the first key.
    if (!(time > k.front().time)) return k.front().value;
    // A track with a single key has returned by the end of this line, so the search below has at
    // least two keys and a valid range to clamp to.
    if (time >= k.back().time) return k.back().value;
    // The first key later than `time`; the ends above stop both walks inside the keys.
    size_t hi = std::clamp<size_t>(cursor, 1, k.size() - 1);
    // Both directions are needed, as play can run backwards or loop round. With keys at 0, 1, 2
    // and 3, time 2.5 moves a cursor of 1 up to 3; a loop back to 0.5 then moves it down to 1.
    while (k[hi].time <= time)
        ++hi;
    while (k[hi - 1].time > time)
        --hi;
    cursor = hi;
    const Key& lo = k[hi - 1];
    // `time` is now at or after lo and before the key at hi. Keys at 1 and 3 with time 1.5 give f
    // = 0.5 / 2 = 0.25.
    const float span = k[hi].time - lo.time;
    const float f = span > 0 ? (time - lo.time) / span : 1.0f;
    return lo.value + (k[hi].value - lo.value) * f;
}

namespace {

// Compares bytes, so a NaN matches itself, while 0 and -0 differ; such a mismatch costs one extra
// conversion and nothing else.
bool sameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void AnimationClip::findNodes(Node& root, Binding& binding) const {
    auto& slots = binding.slots;
    // One slot per track in the same order, since apply() uses one index for both. A filled list
    // also marks the binding as done, so a missing node is logged once and not searched for every
    // frame.
    slots.assign(tracks_.size(), Binding::Slot());
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Node* n = tracks_[i].path.empty() ? &root : root.find(tracks_[i].path);
        if (!n)
            Log::error("Animation \"" + name_ + "\": no node \"" + tracks_[i].path + "\" under " +
                       "the animated object");
        slots[i].node = n;
    }
}

void AnimationClip::apply(Node& root, float time, Binding& binding) const {
    bind(root, binding);
    auto& slots = binding.slots;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Binding::Slot& slot = slots[i];
        Node* n = slot.node.get();
        if (!n) continue;
        // Each track has its own cursor, because tracks may have keys at different times.
        const Vec3 v = sampleTrack(tracks_[i], time, slot.cursor);
        switch (tracks_[i].property) {
        case Property::Position:
            n->setLocalPosition(v);
            break;
        case Property::Rotation:
            // A held or repeated angle converts to the same quaternion: convert it once.
            if (!slot.converted || !sameBits(v, slot.euler)) {
                slot.euler = v;
                slot.rotation = eulerToQuat(v);
                slot.converted = true;
            }
            n->setLocalRotation(slot.rotation);
            break;
        case Property::Scale:
            n->setLocalScale(v);
            break;
        }
    }
}

} // namespace platform
