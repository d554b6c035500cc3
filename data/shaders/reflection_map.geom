#version 430 core
// Routes the full-screen quad into one layer (face 6i + f of probe i) of the reflection cube-map array.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

uniform int layer_index;

in vec2 tex_coord[];
out vec2 face_coord;

void main()
{
    for (int i = 0; i < 3; ++i)
    {
        gl_Layer = layer_index;
        face_coord = tex_coord[i];
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
