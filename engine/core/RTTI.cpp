/*
 * Implements the name and ancestry queries of RTTI records. Name trimming scans the stored name
 * string, and ancestry walks the parent chain comparing record addresses. Also defines the records
 * of IBase, IClonable and ISerializable.
 */
#include "core/RTTI.h"

#include <cstring>

#include "core/IBase.h"

const char* RTTI::pretty_name() const
{
    const char* blank = std::strchr(mpName, ' ');
    return blank ? blank + 1 : mpName;
}

const char* RTTI::very_pretty_name() const
{
    const char* rest = pretty_name();
    // For "class Gfx::Layer": pretty_name gives "Gfx::Layer", and this loop skips past each "::"
    // to leave "Layer".
    while (const char* scope = std::strstr(rest, "::"))
        rest = scope + 2;
    return rest;
}

bool RTTI::isBaseOf(const RTTI& derived) const
{
    // A record counts as its own base, so x.isBaseOf(x) is true.
    for (const RTTI* type = &derived; type; type = type->mpParent)
        if (type == this)
            return true;
    return false;
}

bool RTTI::isDerivedOf(const RTTI& base) const
{
    return base.isBaseOf(*this);
}

void RTTI::ForEachType(const std::function<void(const RTTI&)>& fn) const
{
    if (!fn)
        throw std::bad_function_call();
    for (const RTTI* type = this; type; type = type->mpParent)
        fn(*type);
}

// The root record keeps the size the type tables have always carried for it.
const RTTI IBase::scType = RTTI("class IBase", typeid(IBase), 4, nullptr);
RTTI_DEFINE_TYPE(IClonable, "struct IClonable", IBase);
RTTI_DEFINE_TYPE(ISerializable, "class ISerializable", IBase);
