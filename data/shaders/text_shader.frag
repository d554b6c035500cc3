#version 430 core
// The glyph's coverage from the single-channel atlas (unit 0) as the alpha of the text colour.
layout(binding = 0) uniform sampler2DArray atlas;
uniform vec4 text_color;

in vec2 vUV;
flat in int vLayer;
out vec4 colour;

void main()
{
    float coverage = texture(atlas, vec3(vUV, float(vLayer))).r;
    colour = vec4(text_color.rgb, text_color.a * coverage);
}
