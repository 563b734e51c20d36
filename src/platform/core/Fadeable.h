#pragma once

namespace platform {

// Anything whose opacity a fade tween can drive: UI images and texts, sprites, materials.
class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float alpha) = 0;
};

} // namespace platform
