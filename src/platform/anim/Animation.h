#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Resources.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

template <class T> class TypeInfo;

// Playback state of one clip in a clip player.
struct AnimationState {
    std::shared_ptr<AnimationClip> clip;
    float time = 0;
    float speed = 1; // negative plays backwards
    bool playing = false;
    AnimationClip::Binding bound;
};

// A clip player: plays one of its named clips on this object's node tree.
class Animation : public Behaviour {
public:
    std::vector<Asset<AnimationClip>> clips;
    Asset<AnimationClip> clip; // played on enable when playAutomatically is set
    bool playAutomatically = true;
    // Its clips move only what is drawn (no collider, nothing game code reads): in a run that
    // draws nothing they still play, stop and report playing, but pose nothing.
    bool decorative = false;

    // Plays the named clip from its start, stopping the others; a clip that is already playing
    // just continues. False (logged) when the player has no such clip.
    bool play(const std::string& name);
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const;
    void stop();
    void stop(const std::string& name);
    // Null when the player has no such clip.
    AnimationState* state(const std::string& name);
    void setSpeed(const std::string& name, float speed);
    float speed(const std::string& name) const;

    // Called by the animation module once a frame.
    void advance(float dt);

    void awake() override;
    void onEnable() override;

    static void describe(TypeInfo<Animation>& t);

private:
    void collect();
    void pose(AnimationState& s, float time);
    const AnimationState* find(const std::string& name) const;
    // Clip names compare ignoring case, without making a lower-case copy of each name asked
    // for: the game asks every frame whether a clip is playing.
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::map<std::string, AnimationState, NoCaseLess> states_;
    // The same entries in the same order, for the walks made every frame (advancing, asking
    // what plays): a vector is cheaper to walk than the map's tree. Entries are never removed.
    std::vector<std::pair<const std::string, AnimationState>*> order_;
};

} // namespace platform
