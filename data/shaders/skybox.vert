#version 430 core
// The sky cube around the eye: the direction of each corner looks up the cube map.
layout(location = 0) in vec3 position;

uniform mat4 viewspace_mtx;

out vec3 direction;

void main()
{
    direction = position;
    vec4 clip = viewspace_mtx * vec4(position, 1.0);
    // The cube's corners reach just past the far plane; keep them inside so none is clipped away.
    clip.z = min(clip.z, clip.w * 0.99999);
    gl_Position = clip;
}
