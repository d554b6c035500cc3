#version 430 core
// One instance per particle: its view-space matrix and its colour (ParticleRenderer::scChunk per draw).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;

uniform mat4 proj_mtx;
uniform mat4 viewspace_mtx[150];
uniform vec4 colors[150];

out vec2 vUV;
out vec4 vColour;
out vec3 vViewPosition;

void main()
{
    vec4 viewPosition = viewspace_mtx[gl_InstanceID] * vec4(aPosition, 1.0);
    vUV = aUV;
    vColour = colors[gl_InstanceID];
    vViewPosition = viewPosition.xyz;
    gl_Position = proj_mtx * viewPosition;
}
