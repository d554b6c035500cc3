#version 430 core
// The albedo as it is: material diffuse x diffuse texture x instance colour.
struct MaterialBlock
{
    vec3 diffuse;
    vec4 specular;
    float normalStrength;
    int textures[10];
};
layout(location = 250) uniform sampler2D uTextures[32];
layout(location = 282) uniform MaterialBlock uMaterials[6];

in vec2 vUV;
in vec3 vColour;
layout(location = 0) out vec4 colour;

void main()
{
    int unit = uMaterials[0].textures[0];
    vec4 texel = unit >= 0 && unit < 32 ? texture(uTextures[unit], vUV) : vec4(1.0);
    colour = vec4(uMaterials[0].diffuse * texel.rgb * vColour, texel.a);
}
