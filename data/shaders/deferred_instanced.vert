#version 430 core
// Up to 150 instances of one model: matrices, colours and emissive intensities by gl_InstanceID.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 proj_mtx;
uniform mat4 viewspace_mtx[150];
uniform vec3 colors[150];
uniform float emiss_intensity[150];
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
    mat4 modelView = viewspace_mtx[gl_InstanceID];
    vec4 viewPosition = modelView * vec4(position, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(modelView)));
    vViewPosition = viewPosition.xyz;
    vUV = uv;
    vNormal = normalMatrix * normal;
    vTangent = mat3(modelView) * tangent;
    vBitangent = mat3(modelView) * bitangent;
    vColour = colors[gl_InstanceID];
    vEmissive = emiss_intensity[gl_InstanceID];
    gl_Position = proj_mtx * viewPosition;
}
