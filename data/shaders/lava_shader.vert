#version 430 core
// Up to 150 lava surfaces of one model, placed by their view-space matrices.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 normal;

uniform mat4 proj_mtx;
uniform mat4 viewspace_mtx[150];

out vec3 vViewPosition;
out vec2 vUV;
out vec3 vNormal;

void main()
{
    mat4 modelView = viewspace_mtx[gl_InstanceID];
    vec4 viewPosition = modelView * vec4(position, 1.0);
    vViewPosition = viewPosition.xyz;
    vUV = uv;
    vNormal = transpose(inverse(mat3(modelView))) * normal;
    gl_Position = proj_mtx * viewPosition;
}
