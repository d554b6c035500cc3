#version 430 core
// The smaller levels of a progressive blur by compute, instead of one draw for each direction of each
// level. Level k (k = 1 to levels - 1) blurs level k - 1 along x into the first image of pair k, then that
// along y into its second image, both at pair k's size and with the taps of "blur_gaussian.frag": passes
// 2(k - 1) and 2(k - 1) + 1. Level 0, the half-size image, is read through its sampler on unit 0; the
// pairs are written and read back as images, so their samples are filtered here the way a linear,
// edge-clamped texture read filters them.
// With `spread` set, the dispatch draws pass `first_pass` alone, its texels shared out over all its work
// groups (a large level: several rasteriser threads take a part). Otherwise one work group draws the
// passes from `first_pass` to the last, a barrier between them (the small levels, whose passes would cost
// more as dispatches of their own than their texels do).
layout(local_size_x = 256) in;

layout(binding = 0) uniform sampler2D level0;
// Pair k's first image at 2(k - 1), its second at 2(k - 1) + 1.
layout(binding = 0, rgba16f) coherent uniform image2D pair_images[30];

uniform int levels;
uniform float offset;
uniform int first_pass;
uniform bool spread;

const float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
const uint group_size = 256u;

vec4 Texel(int image, ivec2 at, ivec2 size)
{
    return imageLoad(pair_images[image], clamp(at, ivec2(0), size - 1));
}

vec4 Bilinear(int image, vec2 uv, ivec2 size)
{
    vec2 texel = uv * vec2(size) - 0.5;
    vec2 base = floor(texel);
    vec2 f = texel - base;
    ivec2 p = ivec2(base);
    vec4 low = mix(Texel(image, p, size), Texel(image, p + ivec2(1, 0), size), f.x);
    vec4 high = mix(Texel(image, p + ivec2(0, 1), size), Texel(image, p + ivec2(1, 1), size), f.x);
    return mix(low, high, f.y);
}

vec2 Step(int direction, ivec2 source_size)
{
    return (direction == 0 ? vec2(offset, 0.0) : vec2(0.0, offset)) / vec2(source_size);
}

// Texels first, first + stride, ... of pass 0: level 0 read at each texel's centre and at four steps on
// each side along x.
void DrawFirstPass(uint first, uint stride)
{
    ivec2 size = imageSize(pair_images[0]);
    vec2 step = Step(0, textureSize(level0, 0));
    for (uint i = first; i < uint(size.x * size.y); i += stride)
    {
        ivec2 at = ivec2(int(i) % size.x, int(i) / size.x);
        vec2 uv = (vec2(at) + 0.5) / vec2(size);
        vec4 sum = textureLod(level0, uv, 0.0) * weights[0];
        for (int t = 1; t < 5; ++t)
        {
            sum += textureLod(level0, uv + step * float(t), 0.0) * weights[t];
            sum += textureLod(level0, uv - step * float(t), 0.0) * weights[t];
        }
        imageStore(pair_images[0], at, sum);
    }
}

// The same for a later pass, which reads the image of the pass before it.
void DrawPass(int pass, uint first, uint stride)
{
    int source = pass - 1;
    ivec2 source_size = imageSize(pair_images[source]);
    ivec2 size = imageSize(pair_images[pass]);
    vec2 step = Step(pass % 2, source_size);
    for (uint i = first; i < uint(size.x * size.y); i += stride)
    {
        ivec2 at = ivec2(int(i) % size.x, int(i) / size.x);
        vec2 uv = (vec2(at) + 0.5) / vec2(size);
        vec4 sum = Bilinear(source, uv, source_size) * weights[0];
        for (int t = 1; t < 5; ++t)
        {
            sum += Bilinear(source, uv + step * float(t), source_size) * weights[t];
            sum += Bilinear(source, uv - step * float(t), source_size) * weights[t];
        }
        imageStore(pair_images[pass], at, sum);
    }
}

void Finish()
{
    memoryBarrierImage();
    barrier();
}

void main()
{
    if (spread)
    {
        uint first = gl_GlobalInvocationID.x;
        uint stride = gl_NumWorkGroups.x * group_size;
        if (first_pass == 0)
            DrawFirstPass(first, stride);
        else
            DrawPass(first_pass, first, stride);
        return;
    }
    int pass = first_pass;
    if (pass == 0)
    {
        DrawFirstPass(gl_LocalInvocationIndex, group_size);
        Finish();
        pass = 1;
    }
    // Every later pass reads the image the pass before it wrote.
    for (; pass < 2 * (levels - 1); ++pass)
    {
        DrawPass(pass, gl_LocalInvocationIndex, group_size);
        Finish();
    }
}
