#version 430 core
// A test surface in either stage. Into the G-buffer (into_scene 0): albedo, view position (w = 1), view
// normal, no specular, emissive colour, for the lighting to light. Into the scene buffer (into_scene 1):
// colour plus emissive, unlit.
uniform vec3 surface_colour;
uniform vec3 emissive_colour;
uniform int into_scene;

in vec3 vViewPosition;
in vec3 vViewNormal;

layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;

void main()
{
    out0 = vec4(into_scene == 1 ? surface_colour + emissive_colour : surface_colour, 1.0);
    out1 = vec4(vViewPosition, 1.0);
    out2 = vec4(normalize(vViewNormal), 1.0);
    out3 = vec4(0.0, 0.0, 0.0, 1.0);
    out4 = vec4(emissive_colour, 1.0);
}
