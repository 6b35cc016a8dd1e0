/*
 * Keeps heap-made IMMObjects on two intrusive doubly linked lists, live and dead, and deletes the
 * dead ones in a sweep. operator new records each block and its size as pending. The base
 * constructor looks for its own address there, which is how it tells a heap object from one on the
 * stack or in static storage, and starts a heap object on the dead list. Reference counting then
 * moves objects between the lists, and heapBytes tracks bytes handed out minus bytes freed.
 */
#include "mmanager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Console.h"
#include "Log.h"

IMMObject* IMMObject::liveListHead = nullptr;
IMMObject* IMMObject::deadListHead = nullptr;
std::int32_t IMMObject::heapBytes = 0;

namespace
{
struct PendingAllocation
{
  void* address;
  std::uint32_t bytes;
};

// Blocks handed out whose IMMObject constructor has not run yet; normally one entry at most.
std::vector<PendingAllocation>& PendingAllocations()
{
  static std::vector<PendingAllocation> pending;
  return pending;
}
} // namespace

void* IMMObject::operator new(std::size_t size)
{
  void* block = std::malloc(size);
  heapBytes += static_cast<std::int32_t>(size);
  // The entry is taken back out by the constructor that runs in this block.
  PendingAllocations().push_back({block, static_cast<std::uint32_t>(size)});
  return block;
}

void IMMObject::operator delete(void* block, std::size_t size)
{
  // The sized form spares reading the destroyed object: the size is the one new handed out.
  heapBytes -= static_cast<std::int32_t>(size);
  std::free(block);
}

IMMObject::IMMObject() : nextInList(nullptr), prevInList(nullptr), referenceCount(0), bIsStatic(true), allocatedBytes(0)
{
  std::vector<PendingAllocation>& pending = PendingAllocations();
  auto it =
      std::find_if(pending.begin(), pending.end(), [this](const PendingAllocation& p) { return p.address == this; });
  // No entry means the object was not made by this operator new, so it stays static: it is counted
  // but never listed or freed.
  if (it == pending.end())
    return;
  bIsStatic = false;
  allocatedBytes = it->bytes;
  pending.erase(it);
  // A fresh heap object has no references yet, so a sweep that runs before any smart pointer takes
  // it deletes it.
  PushFront(deadListHead);
}

void IMMObject::Unlink(IMMObject*& head)
{
  // No predecessor means this object is the head, so the list's head moves on to the next one.
  if (prevInList)
    prevInList->nextInList = nextInList;
  else
    head = nextInList;
  if (nextInList)
    nextInList->prevInList = prevInList;
  nextInList = nullptr;
  prevInList = nullptr;
}

void IMMObject::PushFront(IMMObject*& head)
{
  prevInList = nullptr;
  nextInList = head;
  if (head)
    head->prevInList = this;
  head = this;
}

void IMMObject::Revive()
{
  Unlink(deadListHead);
  PushFront(liveListHead);
}

void IMMObject::Bury()
{
  Unlink(liveListHead);
  PushFront(deadListHead);
  PrintLine("object died");
}

bool IMMObject::IsOnLiveList() const
{
  for (const IMMObject* o = liveListHead; o; o = o->nextInList)
    if (o == this)
      return true;
  return false;
}

bool IMMObject::IsOnDeadList() const
{
  for (const IMMObject* o = deadListHead; o; o = o->nextInList)
    if (o == this)
      return true;
  return false;
}

int IMMObject::CountLiveObjects()
{
  int count = 0;
  for (const IMMObject* o = liveListHead; o; o = o->nextInList)
    ++count;
  return count;
}

void IMMObject::SweepDeadObjects()
{
  // Always takes the current head, so objects that a destructor pushes onto the dead list during
  // this loop are deleted too.
  while (deadListHead)
  {
    IMMObject* dead = deadListHead;
    dead->Unlink(deadListHead);
    delete dead;
  }
}

void IMMObject::ReportLiveObjects(bool writeLog)
{
  SweepDeadObjects();
  if (!writeLog)
    return;
  for (IMMObject* o = liveListHead; o; o = o->nextInList)
  {
    const std::uint32_t size = o->GetObjectSize();
    char firstBytes[11] = {};
    // At most 10 bytes are copied, so the eleventh stays zero and ends the text.
    std::memcpy(firstBytes, reinterpret_cast<const unsigned char*>(o), std::min<std::uint32_t>(size, 10));
    CLog::Instance().WriteMessage(LogToApplication, LogMsgLiveObject, o->referenceCount, static_cast<void*>(o), size,
                                  firstBytes);
  }
}
