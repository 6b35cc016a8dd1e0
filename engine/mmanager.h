#ifndef VORN_MMANAGER_H
#define VORN_MMANAGER_H

#include <cstddef>
#include <cstdint>

#include "Assert.h"

// Base of every reference-counted object. An object made by this class's operator new lives on
// the dead list until a smart pointer takes it, and on the live list while it is referenced; the
// kernel's end-of-pass sweep deletes whatever is dead. Objects made anywhere else (stack, static
// storage, members) count references but are never listed or freed here.
class IMMObject
{
public:
  virtual ~IMMObject() = default;
  virtual std::uint32_t GetObjectSize() = 0;

  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  // Takes a reference; the first brings a heap object back to the live list. Every smart pointer
  // copy comes here, so the common case is written out where it is called.
  void IncRef()
  {
    if (++referenceCount == 1 && !bIsStatic)
      Revive();
  }
  // Drops a reference; at 0 a heap object prints "object died" and waits on the dead list.
  void DecRef()
  {
    if (--referenceCount <= 0 && !bIsStatic)
      Bury();
  }

  // Deletes every dead object, including those that die while others are destroyed.
  static void SweepDeadObjects();
  // Sweeps, then writes one live-object message per remaining object when writeLog is set.
  static void ReportLiveObjects(bool writeLog);

  std::int32_t GetReferenceCount() const { return referenceCount; }
  bool IsStatic() const { return bIsStatic; }
  bool IsOnLiveList() const;
  bool IsOnDeadList() const;
  static std::int32_t GetHeapBytes() { return heapBytes; }
  // How many heap objects hold a reference.
  static int CountLiveObjects();

protected:
  IMMObject();
  IMMObject(const IMMObject&) = delete;
  IMMObject& operator=(const IMMObject&) = delete;

private:
  void Revive();
  void Bury();
  void Unlink(IMMObject*& head);
  void PushFront(IMMObject*& head);

  IMMObject* nextInList;
  IMMObject* prevInList;
  std::int32_t referenceCount;
  bool bIsStatic;
  std::uint32_t allocatedBytes;

  static IMMObject* liveListHead;
  static IMMObject* deadListHead;
  static std::int32_t heapBytes;
};

template <typename T>
class CMMSmartPtr
{
public:
  CMMSmartPtr() : obj(nullptr) {}
  CMMSmartPtr(T* o) : obj(nullptr) { *this = o; }
  CMMSmartPtr(const CMMSmartPtr<T>& p) : obj(nullptr) { *this = p; }
  ~CMMSmartPtr()
  {
    if (obj)
      obj->DecRef();
  }

  CMMSmartPtr<T>& operator=(T* o)
  {
    if (obj)
      obj->DecRef();
    obj = o;
    if (obj)
      obj->IncRef();
    return *this;
  }

  // The old object is released before the other's is read, so self-assignment of the only
  // reference passes through the dead list and back.
  CMMSmartPtr<T>& operator=(const CMMSmartPtr<T>& p)
  {
    if (obj)
      obj->DecRef();
    obj = p.obj;
    if (obj)
      obj->IncRef();
    return *this;
  }

  T& operator*() const
  {
    VORN_ASSERT_TEXT(obj != 0, "obj!=0", "Tried to * a NULL smart pointer");
    return *obj;
  }

  T* operator->() const
  {
    VORN_ASSERT_TEXT(obj != 0, "obj!=0", "Tried to -> on a NULL smart pointer");
    return obj;
  }

  T* Get() const { return obj; }
  bool IsNull() const { return obj == nullptr; }
  bool operator==(const CMMSmartPtr<T>& p) const { return obj == p.obj; }

private:
  T* obj;
};

// A reference-counted array of dataSize uninitialised elements.
template <typename T>
class CMMDynamicBlob : public IMMObject
{
public:
  explicit CMMDynamicBlob(int size) : dataSize(static_cast<std::uint32_t>(size)), elements(new T[dataSize]) {}
  ~CMMDynamicBlob() override { delete[] elements; }

  std::uint32_t GetObjectSize() override { return dataSize + 4; }

  T& operator[](unsigned index)
  {
    VORN_ASSERT_TEXT(index < dataSize, "index<dataSize", "blob index out of range");
    return elements[index];
  }

  T* GetElements() { return elements; }
  std::uint32_t GetSize() const { return dataSize; }

private:
  std::uint32_t dataSize;
  T* elements;
};

#endif
