#version 430 core
// The tiles of one liquid surface: the waved grid placed by each tile's view-space matrix.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 proj_mtx;
uniform mat4 viewspace_mtx[150];
uniform mat4 inverse_cam;

out vec3 vViewPosition;
out vec3 vWorldPosition;
out vec2 vUV;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vBitangent;

void main()
{
    mat4 modelView = viewspace_mtx[gl_InstanceID];
    vec4 viewPosition = modelView * vec4(position, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(modelView)));
    vViewPosition = viewPosition.xyz;
    vWorldPosition = (inverse_cam * viewPosition).xyz;
    vUV = uv;
    // The summed normals of the grid are not unit length; a flat grid still points up.
    vNormal = normalMatrix * (length(normal) > 0.0 ? normal : vec3(0.0, 1.0, 0.0));
    vTangent = mat3(modelView) * tangent;
    vBitangent = mat3(modelView) * bitangent;
    gl_Position = proj_mtx * viewPosition;
}
