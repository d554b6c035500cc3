#version 430 core
// The reflection maps' light for merge_lighting.frag: while reflection maps are baked (count at 100 above
// 0), a surface adds the nearest probe's cube map along its reflected view ray, weighted by its specular
// colour. NearestMap() picks the probe: merge_nearest_map.frag searches the maps, merge_first_map.frag
// (in "merge_lighting_one_map.prog", while one map is baked) takes the only one without a loop, which a
// software rasteriser pays for at every pixel.
layout(binding = 4) uniform sampler2D g_normal;
layout(binding = 5) uniform sampler2D g_position;
layout(binding = 6) uniform sampler2D g_specular;
layout(binding = 7) uniform samplerCubeArray reflection_maps;

layout(location = 100) uniform int reflection_map_count;
layout(location = 101) uniform mat4 reflection_inverse_cam_mtx;
layout(location = 102) uniform vec3 reflection_camera_position;

// The layer of the probe nearest to a world position.
int NearestMap(vec3 worldPosition);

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
        int nearest = NearestMap(worldPosition);
        vec4 specularColour = texelFetch(g_specular, texel, 0);
        float roughness = clamp(6.0 - log2(max(specularColour.a, 1.0)), 0.0, 6.0);
        vec3 reflected = textureLod(reflection_maps, vec4(direction, float(nearest)), roughness).rgb;
        lit += reflected * specularColour.rgb;
    }
    return lit;
}
