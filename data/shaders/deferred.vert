#version 430 core
// One model drawn alone: its model-to-camera matrix and colour come with the draw.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 proj_mtx;
uniform mat4 viewspace_mtx;
uniform vec3 color;
uniform float near_plane;
uniform float far_plane;

out vec3 vViewPosition;
out vec2 vUV;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vBitangent;
out vec3 vColour;
out float vEmissive;

void main()
{
    vec4 viewPosition = viewspace_mtx * vec4(position, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(viewspace_mtx)));
    vViewPosition = viewPosition.xyz;
    vUV = uv;
    vNormal = normalMatrix * normal;
    vTangent = mat3(viewspace_mtx) * tangent;
    vBitangent = mat3(viewspace_mtx) * bitangent;
    vColour = color;
    vEmissive = 1.0;
    gl_Position = proj_mtx * viewPosition;
}
