/*
 * Registers the debug-interface system and its singleton record type.
 */
#include "app/IMGUISystem.h"

RTTI_DEFINE_SINGLETON_TYPE(IMGUISystem, "class ISingleton<class IMGUISystem>");
RTTI_DEFINE_TYPE(IMGUISystem, "class IMGUISystem", ISingleton<IMGUISystem>);
