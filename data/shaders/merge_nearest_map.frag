#version 430 core
// NearestMap() of merge_reflections.frag: the baked map whose probe lies nearest.
layout(location = 100) uniform int reflection_map_count;
layout(location = 103) uniform vec3 reflection_map_positions[16];

int NearestMap(vec3 worldPosition)
{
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
    return nearest;
}
