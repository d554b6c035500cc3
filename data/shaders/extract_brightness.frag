#version 430 core
// Bright pass of the bloom: the image's colour where its luminance passes `threshold` (a soft knee of 0.1
// above it), plus the surfaces' own emissive colour from the G-buffer.
layout(binding = 0) uniform sampler2D image;
layout(binding = 1) uniform sampler2D emissive;

uniform float threshold;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    vec3 source = max(texture(image, tex_coord).rgb, vec3(0.0));
    float luminance = dot(source, vec3(0.2126, 0.7152, 0.0722));
    vec3 bright = source * smoothstep(threshold, threshold + 0.1, luminance);
    vec3 glow = max(texture(emissive, tex_coord).rgb, vec3(0.0));
    colour = vec4(bright + glow, 1.0);
}
