/*
 * Defines the type records for the four MinMax instantiations, each with ISerializable as parent.
 * Initializing each static flag queues that type's property-table registration with the
 * property-tables module. The class templates are then explicitly instantiated for the same four
 * types.
 */
#include "core/MinMax.h"

#include <functional>

#include "core/Setup.h"

// The glm names follow the type names our data and logs already carry.
template <>
const RTTI MinMax<float>::scType = RTTI::Of<MinMax<float>>("class MinMax<float>", &ISerializable::scType);
template <>
const RTTI MinMax<glm::vec2>::scType =
    RTTI::Of<MinMax<glm::vec2>>("class MinMax<struct glm::detail::tvec2<float,0> >", &ISerializable::scType);
template <>
const RTTI MinMax<glm::vec3>::scType =
    RTTI::Of<MinMax<glm::vec3>>("class MinMax<struct glm::detail::tvec3<float,0> >", &ISerializable::scType);
template <>
const RTTI MinMax<glm::vec4>::scType =
    RTTI::Of<MinMax<glm::vec4>>("class MinMax<struct glm::detail::tvec4<float,0> >", &ISerializable::scType);

namespace
{
// Returns the module's answer, which becomes the static flag, and passes an empty std::function as
// the second function.
template <typename T> bool RegisterTable()
{
    return detail::Setup::AddModuleFunctions(&MinMax<T>::_Register_Properties, std::function<void()>(),
                                             detail::Setup::PropertyTablesModule);
}
} // namespace

// _Register_Properties returns early unless NeedsPropertyTable accepts the type.
template <> const bool MinMax<float>::_scbPropertiesRegistered = RegisterTable<float>();
template <> const bool MinMax<glm::vec2>::_scbPropertiesRegistered = RegisterTable<glm::vec2>();
template <> const bool MinMax<glm::vec3>::_scbPropertiesRegistered = RegisterTable<glm::vec3>();
template <> const bool MinMax<glm::vec4>::_scbPropertiesRegistered = RegisterTable<glm::vec4>();

// Emits every member of these four types in this file.
template class MinMax<float>;
template class MinMax<glm::vec2>;
template class MinMax<glm::vec3>;
template class MinMax<glm::vec4>;
