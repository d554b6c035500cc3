#version 430 core
// Point-light cube shadows: each triangle goes to the six faces of one light's cube in a loop, face f to
// layer layer_offset + f of the cube-map array; a face whose flag is 0 (switched off, or outside the view)
// is skipped. A loop instead of geometry-shader invocations: on software OpenGL the loop is the faster.
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;

uniform mat4 shadow_mtx[6];
uniform int layer_offset;
// enable_shadows, then the six faces +X, -X, +Y, -Y, +Z, -Z.
layout(location = 10) uniform uint shadow_flags[7];

out vec3 world_position;

void main()
{
    for (int face = 0; face < 6; ++face)
    {
        if (shadow_flags[1 + face] == 0u)
            continue;
        gl_Layer = layer_offset + face;
        for (int i = 0; i < 3; ++i)
        {
            world_position = gl_in[i].gl_Position.xyz;
            gl_Position = shadow_mtx[face] * gl_in[i].gl_Position;
            EmitVertex();
        }
        EndPrimitive();
    }
}
