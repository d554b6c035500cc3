#version 430 core
// A mesh in world space: the occlusion test's cube around a light's range.
layout(location = 0) in vec3 position;

uniform mat4 proj_mtx;
uniform mat4 cam_mtx;
uniform mat4 obj_mtx;

void main()
{
    gl_Position = proj_mtx * cam_mtx * obj_mtx * vec4(position, 1.0);
}
