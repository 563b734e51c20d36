#pragma once

namespace platform {

// Easing curves: each maps 0 to 0 and 1 to 1 exactly.
enum class Ease {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
};

// The eased fraction for t in 0..1 (back and elastic overshoot the 0..1 range in between).
float ease(Ease curve, float t);

} // namespace platform
