#version 430 core
// The lit image: albedo x (accumulated diffuse light + base ambient) + specular light + emissive, alpha 1
// on surfaces and 0 on the background (where the sky box draws later). Reflections() adds the light of
// the reflection maps: merge_reflections.frag while maps are baked, merge_no_reflections.frag (nothing)
// in "merge_lighting_plain.prog", which spares every frame without maps the reflection code (a software
// rasteriser runs a branch's texture reads even where no pixel takes it).
layout(binding = 0) uniform sampler2D light_diffuse;
layout(binding = 1) uniform sampler2D light_specular;
layout(binding = 2) uniform sampler2D g_albedo;
layout(binding = 3) uniform sampler2D g_emissive;

uniform float base_ambient_light;

in vec2 tex_coord;
layout(location = 0) out vec4 colour;

vec3 Reflections(vec4 albedo);

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 albedo = texelFetch(g_albedo, texel, 0);
    ivec2 lightTexel = ivec2(tex_coord * vec2(textureSize(light_diffuse, 0)));
    vec3 diffuse = texelFetch(light_diffuse, lightTexel, 0).rgb;
    vec3 specular = texelFetch(light_specular, lightTexel, 0).rgb;
    vec3 emissive = texelFetch(g_emissive, texel, 0).rgb;
    vec3 lit = albedo.rgb * (diffuse + vec3(base_ambient_light)) + specular * albedo.a + emissive;
    lit += Reflections(albedo);
    colour = vec4(lit, albedo.a);
}
