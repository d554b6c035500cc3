#version 430 core
// Flat white; the occlusion test draws with colour writes off.
layout(location = 0) out vec4 colour;

void main()
{
    colour = vec4(1.0);
}
