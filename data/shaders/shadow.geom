#version 430 core
// Spot, directional and cascade shadows: the i-th of num_lights matrices draws into layer
// layer_offset + i (three cascades in one draw; the static bakes pick their light's layer).
layout(triangles) in;
layout(triangle_strip, max_vertices = 9) out;

uniform int num_lights;
uniform int layer_offset;
uniform mat4 shadow_mtx[3];

void main()
{
    for (int l = 0; l < num_lights && l < 3; ++l)
    {
        gl_Layer = layer_offset + l;
        for (int i = 0; i < 3; ++i)
        {
            gl_Position = shadow_mtx[l] * gl_in[i].gl_Position;
            EmitVertex();
        }
        EndPrimitive();
    }
}
