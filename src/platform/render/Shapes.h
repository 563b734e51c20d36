#pragma once

#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::shapes {

// Low-poly shapes centred on the origin, y up, with face normals and one vertex colour.
// `segments` is the number of steps around a circle.
std::shared_ptr<Mesh> box(Vec3 size, uint32_t color = 0xffffffffu);
std::shared_ptr<Mesh> roundedBox(Vec3 size, float radius, int segments = 2,
                                 uint32_t color = 0xffffffffu);
std::shared_ptr<Mesh> sphere(float radius, int segments = 12, int rings = 8,
                             uint32_t color = 0xffffffffu);
std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 12,
                               uint32_t color = 0xffffffffu);
std::shared_ptr<Mesh> cone(float radius, float height, int segments = 12,
                           uint32_t color = 0xffffffffu);
std::shared_ptr<Mesh> capsule(float radius, float height, int segments = 12,
                              uint32_t color = 0xffffffffu);
// In the xz plane facing up; `cells` squares along each side.
std::shared_ptr<Mesh> plane(Vec2 size, int cells = 1, uint32_t color = 0xffffffffu);
// Ring in the xz plane: `radius` to the tube centre, `tube` the tube radius.
std::shared_ptr<Mesh> torus(float radius, float tube, int segments = 16, int sides = 8,
                            uint32_t color = 0xffffffffu);
// An outline in the xy plane (any winding, no self-crossing) pushed `depth` along z.
std::shared_ptr<Mesh> extrude(const std::vector<Vec2>& outline, float depth,
                              uint32_t color = 0xffffffffu);

// By name, for scene files: box, roundedBox, sphere, cylinder, cone, capsule, plane, torus.
// Null for an unknown name. `size` is the bounding size; `detail` the circle segments.
std::shared_ptr<Mesh> byName(const std::string& name, Vec3 size, int detail, float radius);

} // namespace platform::shapes
