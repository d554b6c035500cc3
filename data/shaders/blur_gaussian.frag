#version 430 core
// One direction of a separable Gaussian blur; subroutine 0 blurs along x, 1 along y. `offset` spaces the
// samples in texels of the source.
layout(binding = 0) uniform sampler2D image;

uniform float offset;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

const float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

subroutine vec2 BlurDirection();

layout(index = 0) subroutine(BlurDirection) vec2 Horizontal()
{
    return vec2(1.0, 0.0);
}

layout(index = 1) subroutine(BlurDirection) vec2 Vertical()
{
    return vec2(0.0, 1.0);
}

layout(location = 0) subroutine uniform BlurDirection direction;

void main()
{
    vec2 step = direction() * offset / vec2(textureSize(image, 0));
    vec4 sum = texture(image, tex_coord) * weights[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += texture(image, tex_coord + step * float(i)) * weights[i];
        sum += texture(image, tex_coord - step * float(i)) * weights[i];
    }
    colour = sum;
}
