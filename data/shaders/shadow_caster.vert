#version 430 core
// Shadow casters: up to 150 instances of one model, each placed by its world matrix. The geometry stage
// of the shadow program projects the world position into the layers of the shadow map.
layout(location = 0) in vec3 position;

uniform mat4 model_mtx[150];

void main()
{
    gl_Position = model_mtx[gl_InstanceID] * vec4(position, 1.0);
}
