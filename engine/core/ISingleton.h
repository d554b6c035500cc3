#pragma once
// ISingleton<T>: owns the one instance of an engine system T.
//
// A system derives from ISingleton<T>, overrides the private virtual Initialize / Shutdown with its
// start and stop work, and is reached anywhere through ISingleton<T>::getInstance(). The module registry
// or the application pairs every InitializeInstance with one ShutdownInstance, on the main thread.
//
//     // Window.h
//     class Window : public ISingleton<Window>
//     {
//     public:
//         RTTI_DECLARE_TYPE;
//     private:
//         void Initialize() override;
//         void Shutdown() override;
//     };
//
//     // Window.cpp: the record of ISingleton<Window> is written out like every other record.
//     RTTI_DEFINE_SINGLETON_TYPE(Window, "class ISingleton<class Window>");
//     RTTI_DEFINE_TYPE(Window, "class Window", ISingleton<Window>);

#include <cassert>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Console.h"
#include "core/IBase.h"
#include "core/Memory.h"
#include "core/RTTI.h"

template <typename T> class ISingleton : public IBase
{
public:
    // Makes a new T, puts it in place (an earlier instance is destroyed without its Shutdown), then runs
    // its Initialize; during Initialize the new instance is already reachable through getInstance.
    static T& InitializeInstance()
    {
        mpInstance = wkz::MakeUnique<T>();
        static_cast<ISingleton&>(*mpInstance).Initialize();
        return *mpInstance;
    }

    // Runs Shutdown, empties the holder, then destroys the instance (inside T's destructor hasInstance
    // is already false). Without an instance it logs a warning and does nothing.
    static void ShutdownInstance()
    {
        if (!mpInstance)
        {
            detail::LogWarning("ISingleton::ShutdownInstance", "No instance of ", scType.name(),
                               " to shut down.");
            return;
        }
        static_cast<ISingleton&>(*mpInstance).Shutdown();
        mpInstance.reset();
    }

    // The instance. Asking without one is a programming error: it is logged as an ERROR entry, asserts in
    // debug builds and throws std::logic_error otherwise, never hands out a null reference.
    static T& getInstance()
    {
        if (!mpInstance)
        {
            detail::LogError("ISingleton::getInstance", "No instance of ", scType.name(), ".");
            assert(false && "ISingleton::getInstance without an instance");
            throw std::logic_error(std::string("ISingleton::getInstance: no instance of ") + scType.name());
        }
        return *mpInstance;
    }

    static bool hasInstance() { return static_cast<bool>(mpInstance); }

    // The record of ISingleton<T>; each T defines it with RTTI_DEFINE_SINGLETON_TYPE.
    static const RTTI scType;
    const RTTI& getRTTI() const override { return scType; }

    static std::unique_ptr<T, wkz::detail::UniquePtrDeleter<T>> mpInstance;

protected:
    ISingleton() = default;

private:
    virtual void Initialize() {}
    virtual void Shutdown() {}
};

template <typename T> std::unique_ptr<T, wkz::detail::UniquePtrDeleter<T>> ISingleton<T>::mpInstance;

// In T's source file: the record of ISingleton<T>, parent IBase.
#define RTTI_DEFINE_SINGLETON_TYPE(Class, Name)                                                              \
    template <> const ::RTTI ISingleton<Class>::scType = ::RTTI::Of<ISingleton<Class>>(Name, &::IBase::scType)
