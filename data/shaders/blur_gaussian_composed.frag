#version 430 core
// Several iterations of blur_gaussian.frag in one pass per direction, for a source of the target's size:
// the iterations' taps (linearly filtered, edge-clamped) multiply out to one kernel over whole texels,
// weights[0] at the texel itself and weights[i] at i texels on each side, up to `radius`. Subroutine 0
// blurs along x, 1 along y.
layout(binding = 0) uniform sampler2D image;

layout(location = 20) uniform int radius;
layout(location = 21) uniform float weights[32];

layout(location = 0) out vec4 colour;

subroutine ivec2 BlurDirection();

layout(index = 0) subroutine(BlurDirection) ivec2 Horizontal()
{
    return ivec2(1, 0);
}

layout(index = 1) subroutine(BlurDirection) ivec2 Vertical()
{
    return ivec2(0, 1);
}

layout(location = 0) subroutine uniform BlurDirection direction;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(image, 0) - 1;
    ivec2 step = direction();
    vec4 sum = texelFetch(image, texel, 0) * weights[0];
    for (int i = 1; i <= min(radius, 31); ++i)
    {
        sum += (texelFetch(image, clamp(texel + step * i, ivec2(0), last), 0) +
                texelFetch(image, clamp(texel - step * i, ivec2(0), last), 0)) * weights[i];
    }
    colour = sum;
}
