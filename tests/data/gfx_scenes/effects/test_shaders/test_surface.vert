#version 430 core
// A test surface: view-space position and normal for the G-buffer and the occlusion.
layout(location = 0) in vec3 position;
layout(location = 2) in vec3 normal;

uniform mat4 model_mtx;
uniform mat4 view_mtx;
uniform mat4 proj_mtx;

out vec3 vViewPosition;
out vec3 vViewNormal;

void main()
{
    vec4 view = view_mtx * model_mtx * vec4(position, 1.0);
    vViewPosition = view.xyz;
    vViewNormal = mat3(view_mtx * model_mtx) * normal;
    gl_Position = proj_mtx * view;
}
