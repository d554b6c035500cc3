#version 430 core
// Occlusion() of deferred_phong.frag: the ambient occlusion's buffer (half size) read under the pixel.
layout(binding = 5) uniform sampler2D ambient_occlusion;

in vec2 tex_coord;

float Occlusion()
{
    return clamp(texture(ambient_occlusion, tex_coord).r, 0.0, 1.0);
}
