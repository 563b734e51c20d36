#pragma once

// Trigonometry and exponentials that give the same bits on every processor and C library.
//
// The C library's versions differ between x86-64 and arm64 in the last bit now and then (and on
// x86-64 the library picks a fused multiply-add variant at run time on processors that have
// it), and a last bit in a steering angle or a damping factor grows into another ride. These
// work in double precision with only +, -, *, / and sqrt, which IEEE 754 rounds the same way
// everywhere, and round once to float at the end: within one unit in the last place of the
// exact result. The build's -ffp-contract=off keeps the compiler from fusing their steps.
//
// Use them wherever the result feeds the simulation; drawing and sound may keep <cmath>.
namespace platform::pmath {

float sin(float x);
float cos(float x);
float atan(float x);
float atan2(float y, float x); // the quadrant rules of std::atan2, signed zeros included
float asin(float x);           // NaN outside [-1, 1], as std::asin
float acos(float x);
float exp(float x);
float exp2(float x);

} // namespace platform::pmath
