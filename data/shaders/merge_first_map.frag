#version 430 core
// NearestMap() of merge_reflections.frag while one map is baked: that map.
int NearestMap(vec3 worldPosition)
{
    return 0;
}
