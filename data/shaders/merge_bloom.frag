#version 430 core
// Adds the blurred bright pass to the image: the bloom as it is (unit 1) and a wider ring of it (unit 2,
// four taps two texels out), times `strength` / 10: the default strength of 5 adds half of the blurred
// excess brightness. The image's alpha is kept; the image has the target's size (each pixel reads its own
// texel).
layout(binding = 0) uniform sampler2D image;
layout(binding = 1) uniform sampler2D bloom;
layout(binding = 2) uniform sampler2D bloom_wide;

uniform float strength;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    vec4 source = texelFetch(image, ivec2(gl_FragCoord.xy), 0);
    vec2 texel = 2.0 / vec2(textureSize(bloom_wide, 0));
    vec3 wide = texture(bloom_wide, tex_coord + vec2(texel.x, texel.y)).rgb +
                texture(bloom_wide, tex_coord + vec2(-texel.x, texel.y)).rgb +
                texture(bloom_wide, tex_coord + vec2(texel.x, -texel.y)).rgb +
                texture(bloom_wide, tex_coord + vec2(-texel.x, -texel.y)).rgb;
    vec3 glow = 0.5 * texture(bloom, tex_coord).rgb + 0.125 * wide;
    colour = vec4(source.rgb + 0.1 * strength * max(glow, vec3(0.0)), source.a);
}
