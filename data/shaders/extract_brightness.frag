#version 430 core
// Bright pass of the bloom: the part of the image's colour above `threshold` (so a bright sky or wall
// glows only by what it exceeds, instead of being copied whole), plus the surfaces' own emissive colour
// from the G-buffer.
layout(binding = 0) uniform sampler2D image;
layout(binding = 1) uniform sampler2D emissive;

uniform float threshold;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    vec3 source = max(texture(image, tex_coord).rgb, vec3(0.0));
    float luminance = dot(source, vec3(0.2126, 0.7152, 0.0722));
    vec3 bright = source * (max(luminance - threshold, 0.0) / max(luminance, 1e-4));
    vec3 glow = max(texture(emissive, tex_coord).rgb, vec3(0.0));
    colour = vec4(bright + glow, 1.0);
}
