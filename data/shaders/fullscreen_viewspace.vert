#version 430 core
// The "Quad" primitive stretched over the viewport by viewspace_mtx.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;

uniform mat4 viewspace_mtx;

out vec2 tex_coord;

void main()
{
    tex_coord = uv;
    gl_Position = viewspace_mtx * vec4(position, 1.0);
}
