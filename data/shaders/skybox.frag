#version 430 core
// The sky cube map, painted for the eye: the colour written is the scene colour that the default colour
// correction (exposure, Hable's filmic curve A to F with white point W, tint and gamma; the same uniforms
// as "color_correction.prog") turns back into the painted one. With enable 0 the painted colour passes.
layout(binding = 0) uniform samplerCube sky;

uniform int enable;
uniform float exposure;
uniform float gamma;
uniform vec3 tone;
uniform float A;
uniform float B;
uniform float C;
uniform float D;
uniform float E;
uniform float F;
uniform float W;

in vec3 direction;

layout(location = 0) out vec4 colour;

vec3 Filmic(vec3 x)
{
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

// The x >= 0 with Filmic(x) = y: the curve is a ratio of quadratics, so its inverse solves
// A(1 - u) x^2 + B(C - u) x + D(E - uF) = 0 with u = y + E / F (u below 1, the curve's limit).
vec3 InverseFilmic(vec3 y)
{
    vec3 u = min(y + E / F, vec3(0.9999));
    vec3 a = A * (1.0 - u);
    vec3 b = B * (C - u);
    vec3 c = D * (E - u * F);
    vec3 root = (-b + sqrt(max(b * b - 4.0 * a * c, vec3(0.0)))) / (2.0 * a);
    return max(root, vec3(0.0));
}

void main()
{
    vec3 painted = texture(sky, direction).rgb;
    if (enable == 0)
    {
        colour = vec4(painted, 1.0);
        return;
    }
    vec3 mapped = pow(painted, vec3(gamma)) / max(tone, vec3(1e-4));
    colour = vec4(InverseFilmic(mapped * Filmic(vec3(W))) / exposure, 1.0);
}
