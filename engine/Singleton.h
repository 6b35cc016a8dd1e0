#ifndef VORN_SINGLETON_H
#define VORN_SINGLETON_H

#include <cstdint>

#include "Assert.h"

// One registered instance per class: the derived object registers itself while it is constructed.
template <typename T>
class CSingleton
{
public:
  CSingleton()
  {
    VORN_ASSERT(!ms_singleton, "a second instance of a singleton class");
    ms_singleton = reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(this) - BaseOffset());
  }

  ~CSingleton()
  {
    VORN_ASSERT(ms_singleton, "a singleton destroyed that was never registered");
    ms_singleton = nullptr;
  }

  CSingleton(const CSingleton&) = delete;
  CSingleton& operator=(const CSingleton&) = delete;

  // The registered instance; fatal when there is none.
  static T& Instance()
  {
    VORN_ASSERT(ms_singleton, "Instance called with no instance registered");
    return *ms_singleton;
  }

  // Deletes the instance if there is one; its destructor clears the registration.
  static void DestroyInstance()
  {
    if (ms_singleton)
      delete ms_singleton;
  }

  static T* ms_singleton;

private:
  // Where this base lies inside T. The derived object is still under construction, so the offset
  // is found on a stand-in address rather than by casting this.
  static std::uintptr_t BaseOffset()
  {
    const std::uintptr_t standIn = alignof(T) * 64;
    return reinterpret_cast<std::uintptr_t>(static_cast<CSingleton<T>*>(reinterpret_cast<T*>(standIn))) - standIn;
  }
};

template <typename T>
T* CSingleton<T>::ms_singleton = nullptr;

#endif
