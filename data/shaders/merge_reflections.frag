#version 430 core
// The reflection maps' light for merge_lighting.frag: while reflection maps are baked (count at 100 above
// 0), a surface adds the nearest probe's cube map along its reflected view ray, weighted by its specular
// colour.
layout(binding = 4) uniform sampler2D g_normal;
layout(binding = 5) uniform sampler2D g_position;
layout(binding = 6) uniform sampler2D g_specular;
layout(binding = 7) uniform samplerCubeArray reflection_maps;

layout(location = 100) uniform int reflection_map_count;
layout(location = 101) uniform mat4 reflection_inverse_cam_mtx;
layout(location = 102) uniform vec3 reflection_camera_position;
layout(location = 103) uniform vec3 reflection_map_positions[16];

vec3 Reflections(vec4 albedo)
{
    vec3 lit = vec3(0.0);
    if (reflection_map_count > 0 && albedo.a > 0.5)
    {
        // The G-buffer has the frame's size: each pixel reads its own texel.
        ivec2 texel = ivec2(gl_FragCoord.xy);
        vec3 worldPosition = (reflection_inverse_cam_mtx * vec4(texelFetch(g_position, texel, 0).xyz, 1.0)).xyz;
        vec3 worldNormal = normalize(mat3(reflection_inverse_cam_mtx) * texelFetch(g_normal, texel, 0).xyz);
        vec3 direction = reflect(normalize(worldPosition - reflection_camera_position), worldNormal);
        int nearest = 0;
        float nearestDistance = 1e30;
        for (int i = 0; i < min(reflection_map_count, 16); ++i)
        {
            float d = distance(worldPosition, reflection_map_positions[i]);
            if (d < nearestDistance)
            {
                nearestDistance = d;
                nearest = i;
            }
        }
        vec4 specularColour = texelFetch(g_specular, texel, 0);
        float roughness = clamp(6.0 - log2(max(specularColour.a, 1.0)), 0.0, 6.0);
        vec3 reflected = textureLod(reflection_maps, vec4(direction, float(nearest)), roughness).rgb;
        lit += reflected * specularColour.rgb;
    }
    return lit;
}
