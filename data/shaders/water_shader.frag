#version 430 core
// Liquid surfaces over the lit scene. The colour mixes the scene behind the surface (refracted by the
// normal maps and tinted by the liquid colours over the liquid's depth) with a reflection: subroutine 0
// reflects the sky box only, subroutine 1 marches the reflected ray through the G-buffer's view-space
// positions (screen-space reflections) and falls back to the sky where it finds nothing. A step count
// below 1 marches nothing (the sky is reflected), so an odd configuration never divides by zero.
layout(binding = 0) uniform samplerCube sky_box;
layout(binding = 1) uniform sampler2D water_normal;
layout(binding = 2) uniform sampler2D water_displacement;
layout(binding = 3) uniform sampler2D g_position;
layout(binding = 4) uniform sampler2D scene_copy;
layout(binding = 5) uniform sampler2D water_foam;

struct LiquidLight
{
    vec3 specular;
    float max_distance_sq;
    vec3 direction;
};
layout(location = 49) uniform int num_lights;
layout(location = 50) uniform LiquidLight lights[4];

uniform mat4 proj_mtx;
uniform mat4 inverse_cam;
uniform float near_plane;
uniform float far_plane;
uniform int max_steps;
uniform float max_reflection_distance;

uniform vec2 wave_offset_1;
uniform vec2 wave_offset_2;
uniform vec3 liquid_color_0;
uniform vec3 liquid_color_1;
uniform float liquid_density;
uniform float reflection_rollof;
uniform float world_height;
uniform float surface_bumpiness;

in vec3 vViewPosition;
in vec3 vWorldPosition;
in vec2 vUV;
in vec3 vNormal;
in vec3 vTangent;
in vec3 vBitangent;

layout(location = 0) out vec4 colour;

subroutine vec3 Reflection(vec3 viewPosition, vec3 viewNormal, vec3 skyColour);
subroutine uniform Reflection reflection;

vec2 ScreenOf(vec3 viewPosition)
{
    vec4 clip = proj_mtx * vec4(viewPosition, 1.0);
    return clip.xy / clip.w * 0.5 + 0.5;
}

layout(index = 0) subroutine(Reflection) vec3 SkyReflection(vec3 viewPosition, vec3 viewNormal, vec3 skyColour)
{
    return skyColour;
}

layout(index = 1) subroutine(Reflection) vec3 ScreenSpaceReflection(vec3 viewPosition, vec3 viewNormal,
                                                                  vec3 skyColour)
{
    if (max_steps < 1 || max_reflection_distance <= 0.0)
        return skyColour;
    vec3 direction = normalize(reflect(normalize(viewPosition), viewNormal));
    float stepLength = max_reflection_distance / float(max_steps);
    vec3 point = viewPosition;
    // The march only finds the hit; the scene is read once after it (a software rasteriser would run a
    // read inside the loop on every step for every pixel).
    bool hit = false;
    vec2 hitUV = vec2(0.0);
    float weight = 0.0;
    for (int i = 0; i < max_steps; ++i)
    {
        point += direction * stepLength;
        if (-point.z < near_plane || -point.z > far_plane)
            break;
        vec2 uv = ScreenOf(point);
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
            break;
        // The position texel itself: a filtered read blends positions across silhouettes into points
        // that lie on no surface, and the march "hit" them.
        vec4 scene = texelFetch(g_position, ivec2(uv * vec2(textureSize(g_position, 0))), 0);
        // Only what stands above the surface is mirrored in it: the G-buffer under the surface holds the
        // liquid's own bed and banks, whose reads were the dark speckles of a march that passed them.
        bool aboveSurface = (inverse_cam * vec4(scene.xyz, 1.0)).y > world_height + 0.05;
        if (scene.w > 0.5 && aboveSurface && scene.z > point.z && scene.z - point.z < stepLength * 2.0)
        {
            // Hits fade out towards the screen's border and with the distance travelled.
            vec2 border = min(uv, 1.0 - uv);
            float edge = clamp(min(border.x, border.y) * 10.0, 0.0, 1.0);
            float travelled = float(i + 1) / float(max_steps);
            hit = true;
            hitUV = uv;
            weight = edge * (1.0 - travelled);
            break;
        }
    }
    if (!hit)
        return skyColour;
    return mix(skyColour, texture(scene_copy, hitUV).rgb, weight);
}

void main()
{
    // Two scrolling samples of the normal map, tiled over the surface in world units.
    vec2 tiling = vWorldPosition.xz * 0.25;
    vec3 n1 = texture(water_normal, tiling + wave_offset_1).xyz * 2.0 - 1.0;
    vec3 n2 = texture(water_normal, tiling * 1.7 + wave_offset_2).xyz * 2.0 - 1.0;
    vec3 tangentNormal = normalize(vec3((n1.xy + n2.xy) * (1.0 - surface_bumpiness + 0.1), 1.0));
    vec3 geometric = normalize(vNormal);
    vec3 normal = geometric;
    if (length(vTangent) > 0.0 && length(vBitangent) > 0.0)
    {
        mat3 tbn = mat3(normalize(vTangent), normalize(vBitangent), geometric);
        normal = normalize(tbn * tangentNormal);
    }
    normal = normalize(mix(geometric, normal, 0.5));
    if (dot(normal, -vViewPosition) < 0.0)
        normal = -normal;

    // Refraction: the scene behind, shifted by the normal, tinted over the liquid's depth.
    vec2 screen = gl_FragCoord.xy / vec2(textureSize(scene_copy, 0));
    float displacement = texture(water_displacement, tiling * 0.5 + wave_offset_2).r;
    vec2 refractedUV = clamp(screen + normal.xz * 0.02 * (0.5 + displacement), vec2(0.0), vec2(1.0));
    vec4 behind = texture(g_position, refractedUV);
    float depth = behind.w > 0.5 ? max(vViewPosition.z - behind.z, 0.0) : far_plane;
    float absorption = 1.0 - exp(-depth * max(liquid_density, 0.0001));
    vec3 liquid = mix(liquid_color_0, liquid_color_1, clamp(displacement, 0.0, 1.0));
    vec3 refracted = mix(texture(scene_copy, refractedUV).rgb, liquid, clamp(absorption, 0.35, 1.0));

    // Reflection: the sky along the reflected ray in world space, or what the screen shows there.
    vec3 viewDirection = normalize(vViewPosition);
    vec3 worldReflected = mat3(inverse_cam) * reflect(viewDirection, normal);
    vec3 skyColour = texture(sky_box, worldReflected).rgb;
    vec3 reflected = reflection(vViewPosition, normal, skyColour);
    // Schlick's approximation for water (2% head-on), held below 35% at grazing angles: seen from a bank,
    // where nearly all the surface lies at a grazing angle, the water keeps its own colour instead of
    // turning into a pale sheet of sky.
    float fresnel = 0.02 + 0.98 * pow(1.0 - clamp(dot(-viewDirection, normal), 0.0, 1.0), 5.0);
    fresnel = min(fresnel, 0.35);
    fresnel *= clamp(1.0 - reflection_rollof * abs(vWorldPosition.y - world_height), 0.0, 1.0);

    vec3 result = mix(refracted, reflected, fresnel);

    // Highlights of the directional lights.
    for (int i = 0; i < min(num_lights, 4); ++i)
    {
        vec3 toLight = normalize(-lights[i].direction);
        vec3 halfway = normalize(toLight - viewDirection);
        result += lights[i].specular * pow(max(dot(normal, halfway), 0.0), 64.0);
    }

    // Foam where the liquid is shallow.
    float foam = texture(water_foam, tiling * 2.0 + wave_offset_1).r * clamp(1.0 - depth * 2.0, 0.0, 1.0);
    result = mix(result, vec3(0.9), foam * 0.5);
    // A non-finite colour (from a degenerate normal) shows the tinted scene behind instead of a black dot.
    if (any(isnan(result)) || any(isinf(result)))
        result = refracted;
    colour = vec4(result, 1.0);
}
