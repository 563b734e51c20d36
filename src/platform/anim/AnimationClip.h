#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Node;

enum class WrapMode {
    Loop, // repeats
    Once, // plays to the end, stops and goes back to its first frame
    Hold, // plays to the end and stays on its last frame, still playing
};

// A keyframe clip: position, rotation (Euler degrees, interpolated as angles so a key can spin
// a full turn) and scale tracks, each on a node found by path from the animated root.
class AnimationClip {
public:
    enum class Property { Position, Rotation, Scale };
    struct Key {
        float time;
        Vec3 value;
    };
    struct Track {
        std::string path; // "" is the root itself
        Property property;
        std::vector<Key> keys; // sorted by time
    };

    // Null, with `error` set, when the JSON is not a valid clip.
    static std::shared_ptr<AnimationClip> fromJson(const std::string& name, const nlohmann::json& j,
                                                   std::string& error);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    WrapMode wrap() const { return wrap_; }
    const std::vector<Track>& tracks() const { return tracks_; }

    struct Wrapped {
        float time;   // where to sample
        bool playing; // false once a Once clip has run out
    };
    // Maps play time (negative when playing backwards) onto the clip.
    static Wrapped wrapTime(WrapMode mode, float time, float length);
    static Vec3 sampleTrack(const Track& track, float time);
    // The same, starting the key search at `cursor` (the key after the last sample), which it
    // moves on: a clip plays on a little each frame, so the search is a step or none.
    static Vec3 sampleTrack(const Track& track, float time, size_t& cursor);

    // What one player keeps per clip between frames, so that posing searches and converts
    // only what moved: each track's node (found on first use), key cursor and last rotation.
    struct Binding {
        struct Slot {
            Ref<Node> node;
            size_t cursor = 1;
            Vec3 euler{0};             // the rotation track's last sample, degrees...
            Quat rotation{1, 0, 0, 0}; // ...and its quaternion
            bool converted = false;
        };
        std::vector<Slot> slots;
    };
    // Finds each track's node under `root` on the binding's first use; a path that matches none
    // is logged. A binding serves one clip, whose tracks never change.
    void bind(Node& root, Binding& binding) const {
        if (binding.slots.empty() && !tracks_.empty()) findNodes(root, binding);
    }
    // Poses `root`'s nodes at `time` (already wrapped); a path that matches no node is skipped.
    void apply(Node& root, float time, Binding& binding) const;

private:
    void findNodes(Node& root, Binding& binding) const;

    std::string name_;
    float length_ = 0;
    WrapMode wrap_ = WrapMode::Loop;
    std::vector<Track> tracks_;
};

} // namespace platform
