#version 430 core
// The particle's colour times its model's diffuse texture (the material block's first diffuse slot).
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
in vec4 vColour;
in vec3 vViewPosition;
layout(location = 0) out vec4 colour;

void main()
{
    int unit = uMaterials[0].textures[0];
    vec4 texel = unit >= 0 ? texture(uTextures[unit], vUV) : vec4(1.0);
    colour = vColour * texel;
}
