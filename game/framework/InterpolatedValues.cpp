#include "framework/InterpolatedValues.h"

#include <functional>

#include "core/Setup.h"

// The vector tables run at most once per property system, like the engine's own.
template <>
const bool Interpolator<glm::vec3>::_scbPropertiesRegistered =
    detail::Setup::AddModuleFunctions(&Interpolator<glm::vec3>::_Register_Properties, std::function<void()>(),
                                      detail::Setup::PropertyTablesModule);
template <>
const bool Interpolator<glm::vec3>::KeyFrame::_scbPropertiesRegistered =
    detail::Setup::AddModuleFunctions(&Interpolator<glm::vec3>::KeyFrame::_Register_Properties,
                                      std::function<void()>(), detail::Setup::PropertyTablesModule);

namespace
{
// The members of the interpolator form that a multi-interpolator saves flat beside its frames.
const char* const BASE_KEYS[] = {"cuadratic_factor", "active", "loop", "interp_function"};

Json::Value BaseSettings(const Json::Value& flat)
{
    Json::Value base(Json::objectValue);
    for (const char* key : BASE_KEYS)
    {
        if (flat.isMember(key))
            base[key] = flat[key];
    }
    return base;
}
} // namespace

namespace InterpolatedValues
{
Json::Value SaveMulti(MultiInterpolator<float>& multi)
{
    return multi.Save();
}

void LoadMulti(MultiInterpolator<float>& multi, const Json::Value& value)
{
    if (!value.isObject() || value.isMember("Interpolator"))
    {
        multi.Load(value);
        return;
    }
    Json::Value nested = value;
    nested["Interpolator"] = BaseSettings(value);
    multi.Load(nested);
}
} // namespace InterpolatedValues
