#version 430 core
// Up to 150 sprites: each quad keeps its entity's position and scale but always faces the camera.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;

uniform mat4 proj_mtx;
uniform mat4 viewspace_mtx[150];
uniform vec3 colors[150];

out vec2 vUV;
out vec3 vColour;

void main()
{
    mat4 modelView = viewspace_mtx[gl_InstanceID];
    vec2 scale = vec2(length(modelView[0].xyz), length(modelView[1].xyz));
    vec4 centre = modelView[3];
    vUV = uv;
    vColour = colors[gl_InstanceID];
    gl_Position = proj_mtx * (centre + vec4(position.xy * scale, 0.0, 0.0));
}
