#version 430 core
in vec2 vUV;
uniform vec3 tint;
uniform float strength;
out vec4 colour;
void main()
{
    colour = vec4(tint * strength, 1.0) + vec4(vUV, 0.0, 0.0);
}
