/*
 * Loads a point light's document, registers it with the lighting system and culls it against the
 * frustum: the whole light first, then each pyramid from its position to one face of its range
 * cube.
 */
#include "gfx/lighting/PointLightCmp.h"

#include "gfx/Frustum.h"
#include "gfx/Graphics.h"
#include "gfx/lighting/LightingSystem.h"

RTTI_DEFINE_TYPE(PointLightCmp, "class PointLightCmp", LightCmp);
CREATOR_REGISTER(PointLightCmp);

void PointLightCmp::Load(const Json::Value& value)
{
    // A document that is not an object leaves every value as it was, including the base values.
    if (!value.isObject())
        return;
    LightCmp::Load(value);
    LoadCommon(value);
    if (value["attenuation"].isObject())
        attenuation.Load(value["attenuation"]);
}

void PointLightCmp::AddTo(Gfx::LightingSystem& system)
{
    system.AddLight(std::static_pointer_cast<PointLightCmp>(SharedFromThis()));
}

void PointLightCmp::RemoveFrom(Gfx::LightingSystem& system)
{
    system.RemoveLight(this);
}

bool PointLightCmp::CheckOutsideFrustum(const Frustum& frustum)
{
    std::array<glm::vec3, 8> c;
    getRangeCube(c);
    // Cleared first, so a light culled as a whole keeps no face flags from an earlier frame.
    shadows.culled_faces.fill(false);
    if (frustum.isOutside(c.data(), c.size()))
        return true;
    Gfx::Graphics* graphics =
        ISingleton<Gfx::Graphics>::hasInstance() ? &ISingleton<Gfx::Graphics>::getInstance() : nullptr;
    if (graphics && graphics->getNonVisibleLightCullingEnabled() && isHiddenFromCamera(frustum))
        return true;
    if (graphics && graphics->getShadowSideCullingEnabled())
    {
        // Each row holds the four corner indices that share one index bit (row 0: bit 1 clear),
        // which makes it one face of the range cube.
        static const int faces[6][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}, {0, 1, 2, 3},
                                        {4, 5, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
        const glm::vec3 position = getPosition();
        for (int f = 0; f < 6; ++f)
        {
            std::vector<glm::vec3>& points = shadows.face_points[f];
            points.clear();
            points.push_back(position);
            for (int corner : faces[f])
                points.push_back(c[corner]);
            if (frustum.isOutside(points))
            {
                shadows.culled_faces[f] = true;
                graphics->CountCulledShadowSide();
            }
        }
    }
    return false;
}
