#version 430 core
// The smaller levels of a progressive blur added up once at the first pair's size, so that the composite
// at the input's size reads two images instead of one for each level. Each level is read through its
// linear, edge-clamped sampler on units 1 to levels - 1 at the centres of the first pair's texels; the
// first level sits exactly on them.
// The texels are shared out over the dispatch's work groups, each invocation taking every stride-th one.
layout(local_size_x = 256) in;

layout(location = 10) uniform sampler2D level_images[17];
layout(binding = 0, rgba16f) writeonly uniform image2D sum_image;

uniform int levels;

void main()
{
    ivec2 size = imageSize(sum_image);
    uint stride = gl_NumWorkGroups.x * gl_WorkGroupSize.x;
    for (uint i = gl_GlobalInvocationID.x; i < uint(size.x * size.y); i += stride)
    {
        ivec2 at = ivec2(int(i) % size.x, int(i) / size.x);
        vec2 uv = (vec2(at) + 0.5) / vec2(size);
        vec4 sum = vec4(0.0);
        for (int k = 1; k < levels; ++k)
            sum += textureLod(level_images[k], uv, 0.0);
        imageStore(sum_image, at, sum);
    }
}
