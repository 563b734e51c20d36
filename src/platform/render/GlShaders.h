#pragma once

namespace platform::glsl {

// Bodies only: the back end puts "#version 330 core" or "#version 300 es" in front, so the
// same text serves desktop GL and GLES 3.0.

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uShadowVP;
uniform vec2 uUvOffset;
uniform vec2 uTiling;
uniform float uVScale; // full height over the rows the texture holds
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUv = (aUv * uTiling + uUvOffset) * vec2(1.0, uVScale);
    vColor = aColor;
    // Pushed out along the normal a little so lit faces do not shadow themselves.
    vShadow = uShadowVP * vec4(w.xyz + vNormal * 0.06, 1.0);
    gl_Position = uViewProj * w;
}
)";

// Built twice: with LAMPS (LAMP_MAP on the low tier) for scenes that have lit lamps, and without.
// The lamps' loop runs to their count, a bound the compiler cannot unroll: run to 8 with a break,
// it was unrolled into most of the shader's code, which a software rasteriser compiles at the
// first draw (the start-up screen's picture waited two seconds for it on a cold shader cache, a
// lamp-lit level three). It visits only the lamps listed for the pixel's square of ground, in the
// frame's order, so the sum is the same as over all of them. Even so a software rasteriser spends
// a quarter of a night level's frame on it, most of that on the loop itself: LAMP_MAP reads the
// lamps' light on the ground from a map instead (LampMap).
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTex;
#ifdef FILTERED_SHADOWS
uniform highp sampler2DShadow uShadowMap;
#else
uniform sampler2D uShadowMap;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uShadowOn;
uniform vec3 uSkyTop;
uniform vec3 uGround;
uniform float uAmbient;
#ifdef LAMP_MAP
uniform sampler2D uLampMap;
uniform vec4 uLampMapAt; // the map's first corner (world x, z), and 1 over its size in metres
uniform float uLampMapScale; // the light a full texel holds
#elif defined(LAMPS)
uniform int uLampCount;
uniform vec3 uLampPos[8];
uniform vec3 uLampDir[8];
uniform vec3 uLampColor[8];
uniform vec3 uLampParams[8];
// The lamps that reach each square of the ground (LampGrid): numbers into the arrays above, 4 to
// a texel, two texels a cell, 255 ending a list.
uniform highp sampler2D uLampGrid;
uniform vec3 uLampCells; // the grid's first corner (world x, z) and cells per metre
uniform ivec2 uLampGridCells; // columns and rows, from the texture's corner (it may be larger)
#endif
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uEye;
out vec4 fragColor;

float shadowFactor(vec3 n) {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - max(dot(n, -uSunDir), 0.0));
#ifdef FILTERED_SHADOWS
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
#else
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            float d = texture(uShadowMap, p.xy + vec2(float(x), float(y)) * texel).r;
            lit += (p.z - bias <= d) ? 1.0 : 0.0;
        }
    return lit / 9.0;
#endif
}

void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    vec3 color;
    if (uUnlit != 0) {
        color = base.rgb;
    } else {
        float hemi = n.y * 0.5 + 0.5;
        vec3 light = mix(uGround, uSkyTop, hemi) * uAmbient;
        float sun = max(dot(n, -uSunDir), 0.0);
        light += uSunColor * sun * shadowFactor(n);
#ifdef LAMP_MAP
        // The ground's lamp light under this point; a face turned from the sky gets less.
        vec2 at = (vWorld.xz - uLampMapAt.xy) * uLampMapAt.zw;
        light += texture(uLampMap, at).rgb * (uLampMapScale * (0.5 + 0.5 * n.y));
#elif defined(LAMPS)
        ivec2 cells = uLampGridCells;
        ivec2 cell = clamp(ivec2(floor((vWorld.xz - uLampCells.xy) * uLampCells.z)), ivec2(0),
                           cells - 1);
        vec4 near = texelFetch(uLampGrid, ivec2(cell.x, cell.y * 2), 0) * 255.0;
        vec4 nearMore = texelFetch(uLampGrid, ivec2(cell.x, cell.y * 2 + 1), 0) * 255.0;
        for (int k = 0; k < uLampCount; ++k) {
            int i = int((k < 4 ? near[k & 3] : nearMore[k & 3]) + 0.5);
            if (i >= uLampCount) break;
            vec3 toLamp = uLampPos[i] - vWorld;
            float dist = length(toLamp);
            vec3 l = toLamp / max(dist, 0.0001);
            float fall = clamp(1.0 - dist / uLampParams[i].x, 0.0, 1.0);
            fall *= fall;
            float cone = 1.0;
            if (uLampParams[i].y > -1.5)
                cone = smoothstep(uLampParams[i].y, uLampParams[i].z, dot(-l, uLampDir[i]));
            light += uLampColor[i] * max(dot(n, l), 0.0) * fall * cone;
        }
#endif
        color = base.rgb * light;
    }
    color += uEmission;
    if (uFog != 0) {
        float f = clamp((length(vWorld - uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0); // the far plane: only where nothing was drawn
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirSky;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = dir.y;
    vec3 c = t > 0.0 ? mix(uSkyHorizon, uSkyTop, pow(t, 0.55))
                     : mix(uSkyHorizon, uGround, clamp(-t * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, -uSunDirSky), 0.0);
    c += vec3(1.0, 0.9, 0.7) * (pow(sun, 300.0) * 1.2 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uVScale; // full height over the rows the texture holds
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * vec2(1.0, uVScale);
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

} // namespace platform::glsl
