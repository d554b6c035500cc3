#version 430 core
// The lit image: albedo x (accumulated diffuse light + base ambient) + specular light + emissive, alpha 1
// on surfaces and 0 on the background (where the sky box draws later). Reflection maps (locations
// 100-103, units 4-7) are declared for the reflection system; none is used while their count is 0.
layout(binding = 0) uniform sampler2D light_diffuse;
layout(binding = 1) uniform sampler2D light_specular;
layout(binding = 2) uniform sampler2D g_albedo;
layout(binding = 3) uniform sampler2D g_emissive;
layout(binding = 4) uniform sampler2D g_normal;
layout(binding = 5) uniform sampler2D g_position;
layout(binding = 6) uniform sampler2D g_specular;
layout(binding = 7) uniform samplerCubeArray reflection_maps;

layout(location = 100) uniform int reflection_map_count;
layout(location = 101) uniform mat4 reflection_inverse_cam_mtx;
layout(location = 102) uniform vec3 reflection_camera_position;
layout(location = 103) uniform vec3 reflection_map_positions[16];

uniform float base_ambient_light;

in vec2 tex_coord;
layout(location = 0) out vec4 colour;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 albedo = texelFetch(g_albedo, texel, 0);
    ivec2 lightTexel = ivec2(tex_coord * vec2(textureSize(light_diffuse, 0)));
    vec3 diffuse = texelFetch(light_diffuse, lightTexel, 0).rgb;
    vec3 specular = texelFetch(light_specular, lightTexel, 0).rgb;
    vec3 emissive = texelFetch(g_emissive, texel, 0).rgb;
    vec3 lit = albedo.rgb * (diffuse + vec3(base_ambient_light)) + specular * albedo.a + emissive;
    colour = vec4(lit, albedo.a);
}
