#version 430 core
// Adds the blurred bright pass (unit 1) to the image, times `strength` / 10: the default strength of 5
// adds half of the blurred excess brightness. The image's alpha is kept; the image has the target's size
// (each pixel reads its own texel). Unit 2 holds the same bloom and is not read: the bloom's smaller
// levels already give the glow its width, and a ring of reads around each pixel cost the pass as much as
// the rest of it.
layout(binding = 0) uniform sampler2D image;
layout(binding = 1) uniform sampler2D bloom;

uniform float strength;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    vec4 source = texelFetch(image, ivec2(gl_FragCoord.xy), 0);
    vec3 glow = texture(bloom, tex_coord).rgb;
    colour = vec4(source.rgb + 0.1 * strength * max(glow, vec3(0.0)), source.a);
}
