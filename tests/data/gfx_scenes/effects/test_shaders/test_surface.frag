#version 430 core
// A test surface in either stage. In the G-buffer: colour, view position (w = 1), view normal, nothing,
// emissive colour. In the scene buffer: colour plus emissive, times the occlusion factor on unit 5 (the
// way the lighting uses it) when use_occlusion is 1.
layout(binding = 5) uniform sampler2D occlusion;

uniform vec3 surface_colour;
uniform vec3 emissive_colour;
uniform int use_occlusion;

in vec3 vViewPosition;
in vec3 vViewNormal;

layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;

void main()
{
    float factor = 1.0;
    if (use_occlusion == 1)
        factor = texture(occlusion, gl_FragCoord.xy / (2.0 * vec2(textureSize(occlusion, 0)))).r;
    out0 = vec4((surface_colour + emissive_colour) * factor, 1.0);
    out1 = vec4(vViewPosition, 1.0);
    out2 = vec4(normalize(vViewNormal), 0.0);
    out3 = vec4(0.0);
    out4 = vec4(emissive_colour, 1.0);
}
