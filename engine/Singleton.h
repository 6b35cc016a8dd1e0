#ifndef VORN_SINGLETON_H
#define VORN_SINGLETON_H

#include "Assert.h"

// One registered instance per class: the derived object registers itself while it is constructed.
template <typename T>
class CSingleton
{
public:
  CSingleton()
  {
    VORN_ASSERT(!ms_singleton, "a second instance of a singleton class");
    ms_singleton = static_cast<T*>(this);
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
};

template <typename T>
T* CSingleton<T>::ms_singleton = nullptr;

#endif
