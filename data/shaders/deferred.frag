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

vec4 Sample(int slot, vec4 fallback)
{
    int unit = uMaterials[0].textures[slot];
    return unit >= 0 && unit < 32 ? texture(uTextures[unit], vUV) : fallback;
}

void main()
{
    MaterialBlock material = uMaterials[0];
    vec4 diffuse = (mapping_flags & 4u) != 0u ? Sample(0, vec4(1.0)) : vec4(1.0);
    if (diffuse.a < 0.1)
        discard;
    vec3 normal = normalize(vNormal);
    if ((mapping_flags & 2u) != 0u && material.textures[2] >= 0 && length(vTangent) > 0.0 &&
        length(vBitangent) > 0.0)
    {
        vec3 tangentNormal = Sample(2, vec4(0.5, 0.5, 1.0, 1.0)).xyz * 2.0 - 1.0;
        tangentNormal.xy *= material.normalStrength;
        mat3 tbn = mat3(normalize(vTangent), normalize(vBitangent), normal);
        normal = normalize(tbn * tangentNormal);
    }
    vec3 specularMap = (mapping_flags & 8u) != 0u ? Sample(4, vec4(1.0)).rgb : vec3(1.0);
    vec3 emissive = (mapping_flags & 16u) != 0u ? Sample(6, vec4(0.0)).rgb : vec3(0.0);

    gAlbedo = vec4(material.diffuse * diffuse.rgb * vColour, 1.0);
    gPosition = vec4(vViewPosition, 1.0);
    gNormal = vec4(normal, 1.0);
    gSpecular = vec4(material.specular.rgb * specularMap, max(material.specular.a, 1.0));
    gEmissive = vec4(emissive * vEmissive, 1.0);
}
