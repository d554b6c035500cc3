#version 430 core
// A compute stage that writes one value into its image.
layout(local_size_x = 1) in;
layout(binding = 0, rgba8) uniform writeonly image2D target;

void main()
{
    imageStore(target, ivec2(0), vec4(1.0));
}
