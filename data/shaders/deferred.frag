#version 430 core
// Writes one surface into the G-buffer. The encoding every reader of the G-buffer relies on (the
// lighting passes, the merge of lighting, the volumetric particles, and later ambient occlusion, liquids,
// reflections and bloom):
//   0  albedo: material diffuse x diffuse texture x instance colour (rgb), 1 where a surface was drawn (a)
//   1  view-space position (xyz), 1 where a surface was drawn (w)
//   2  view-space unit normal, normal map applied (xyz), 1 (w)
//   3  specular colour: material specular x specular texture (rgb), glossiness exponent (a)
//   4  emissive colour: emissive texture x emissive intensity (rgb), 1 (a)
// Cleared, every attachment holds 0: w = 0 marks the background.
struct MaterialBlock
{
    vec3 diffuse;
    vec4 specular;
    float normalStrength;
    int textures[10]; // units: 0-1 diffuse, 2-3 normal, 4-5 specular, 6-7 emissive, 8-9 height; -1 none
};
layout(location = 10) uniform uint mapping_flags; // 2 normal, 4 diffuse, 8 specular, 16 emissive, 32 parallax
layout(location = 250) uniform sampler2D uTextures[32];
layout(location = 282) uniform MaterialBlock uMaterials[6];

in vec3 vViewPosition;
in vec2 vUV;
in vec3 vNormal;
in vec3 vTangent;
in vec3 vBitangent;
in vec3 vColour;
in float vEmissive;

layout(location = 0) out vec4 gAlbedo;
layout(location = 1) out vec4 gPosition;
layout(location = 2) out vec4 gNormal;
layout(location = 3) out vec4 gSpecular;
layout(location = 4) out vec4 gEmissive;

vec4 Sample(int unit, vec4 fallback)
{
    return unit >= 0 && unit < 32 ? texture(uTextures[unit], vUV) : fallback;
}

void main()
{
    int diffuseUnit = (mapping_flags & 4u) != 0u ? uMaterials[0].textures[0] : -1;
    int normalUnit = (mapping_flags & 2u) != 0u ? uMaterials[0].textures[2] : -1;
    int specularUnit = (mapping_flags & 8u) != 0u ? uMaterials[0].textures[4] : -1;
    int emissiveUnit = (mapping_flags & 16u) != 0u ? uMaterials[0].textures[6] : -1;

    vec3 normal = normalize(vNormal);
    if (normalUnit >= 0 && dot(vTangent, vTangent) > 0.0 && dot(vBitangent, vBitangent) > 0.0)
    {
        vec3 tangentNormal = Sample(normalUnit, vec4(0.5, 0.5, 1.0, 1.0)).xyz * 2.0 - 1.0;
        tangentNormal.xy *= uMaterials[0].normalStrength;
        mat3 tbn = mat3(normalize(vTangent), normalize(vBitangent), normal);
        normal = normalize(tbn * tangentNormal);
    }
    vec4 specular = uMaterials[0].specular;

    gAlbedo = vec4(uMaterials[0].diffuse * Sample(diffuseUnit, vec4(1.0)).rgb * vColour, 1.0);
    gPosition = vec4(vViewPosition, 1.0);
    gNormal = vec4(normal, 1.0);
    gSpecular = vec4(specular.rgb * Sample(specularUnit, vec4(1.0)).rgb, max(specular.a, 1.0));
    gEmissive = vec4(Sample(emissiveUnit, vec4(0.0)).rgb * vEmissive, 1.0);
}
