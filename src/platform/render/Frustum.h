#pragma once

#include "platform/core/Math.h"

namespace platform {

// The six planes of a view-projection's clip volume (OpenGL depth, -w..w), facing inwards,
// so that whatever the clipper would throw away whole can be left out before drawing.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection) {
        const Mat4 t = glm::transpose(viewProjection); // rows of the matrix as columns
        for (int axis = 0; axis < 3; ++axis) {
            planes_[axis * 2] = t[3] + t[axis];
            planes_[axis * 2 + 1] = t[3] - t[axis];
        }
        for (Vec4& p : planes_) {
            const float len = glm::length(Vec3(p));
            if (len > 0) p /= len;
        }
    }

    // False only when the sphere lies wholly outside one plane. The slack (a millimetre and
    // a thousandth of the radius) keeps a sphere that grazes a plane in, whatever the rounding.
    bool touches(Vec3 centre, float radius) const {
        const float r = radius * 1.001f + 0.001f;
        for (const Vec4& p : planes_)
            if (glm::dot(Vec3(p), centre) + p.w < -r) return false;
        return true;
    }

private:
    Vec4 planes_[6];
};

} // namespace platform
