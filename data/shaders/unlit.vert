#version 430 core
// Up to 150 instances of one model drawn straight into the scene image, unlit.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;

uniform mat4 proj_mtx;
uniform mat4 viewspace_mtx[150];
uniform vec3 colors[150];

out vec2 vUV;
out vec3 vColour;

void main()
{
    vUV = uv;
    vColour = colors[gl_InstanceID];
    gl_Position = proj_mtx * viewspace_mtx[gl_InstanceID] * vec4(position, 1.0);
}
