#version 430 core
// The material block every program that draws models declares.
struct MaterialBlock
{
    vec3 diffuse;
    vec4 specular;
    float normalStrength;
    int textures[10];
};
layout(location = 250) uniform sampler2D uTextures[32];
layout(location = 282) uniform MaterialBlock uMaterials[6];
out vec4 colour;
void main()
{
    vec4 sum = vec4(0.0);
    for (int u = 0; u < 32; ++u)
        sum += texture(uTextures[u], vec2(0.5));
    for (int m = 0; m < 6; ++m)
    {
        sum.rgb += uMaterials[m].diffuse + uMaterials[m].specular.rgb * uMaterials[m].specular.a;
        sum.a += uMaterials[m].normalStrength;
        for (int s = 0; s < 10; ++s)
            sum.r += float(uMaterials[m].textures[s]);
    }
    colour = sum;
}
