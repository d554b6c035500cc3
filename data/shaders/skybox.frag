#version 430 core
layout(binding = 0) uniform samplerCube sky;

in vec3 direction;

layout(location = 0) out vec4 colour;

void main()
{
    colour = vec4(texture(sky, direction).rgb, 1.0);
}
