#version 430 core
// Bright pass of the bloom. Only light beyond the display's white glows: the part of the image's colour
// whose luminance exceeds 1 + `threshold` (a lit wall or the sky, at or below white, never blooms), plus
// a quarter of the part of the surfaces' own emissive colour (G-buffer) above `threshold`, so that a gem or
// a spark glows around itself instead of covering the screen around it.
layout(binding = 0) uniform sampler2D image;
layout(binding = 1) uniform sampler2D emissive;

uniform float threshold;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

// The part of `c` above the luminance `level`, keeping its hue. Non-finite input (a NaN from a broken
// surface) counts as black, so that the blur never spreads it over the screen.
vec3 Above(vec3 c, float level)
{
    c = clamp(c, vec3(0.0), vec3(64.0));
    if (any(isnan(c)))
        return vec3(0.0);
    float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
    return c * (max(luminance - level, 0.0) / max(luminance, 1e-4));
}

void main()
{
    vec3 bright = Above(texture(image, tex_coord).rgb, 1.0 + threshold);
    vec3 glow = 0.25 * Above(texture(emissive, tex_coord).rgb, threshold);
    colour = vec4(bright + glow, 1.0);
}
