#version 430 core
// Exposure, Hable's filmic curve (A to F, white point W), tint and gamma; with enable 0 the colour passes.
// Source() reads the image's pixel: color_correction_sample.frag samples it at the pixel's place (an
// image of any size); color_correction_fetch.frag ("color_correction_same_size.prog") reads the texel
// under the pixel of an image of the target's size: the same value, without the bilinear filtering that
// a software rasteriser pays for.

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

layout(location = 0) out vec4 colour;

vec4 Source();

vec3 Filmic(vec3 x)
{
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

void main()
{
    vec4 source = Source();
    if (enable == 0)
    {
        colour = source;
        return;
    }
    vec3 mapped = Filmic(max(source.rgb, vec3(0.0)) * exposure) / Filmic(vec3(W));
    mapped = max(mapped * tone, vec3(0.0));
    colour = vec4(pow(mapped, vec3(1.0 / gamma)), source.a);
}
